// The spreadsheet application of the report generators, over the template engine: a workbook made from
// a template, written to a chosen .xlsx file when the generator lets go of a visible workbook.
#pragma once

#include "addin/host/spreadsheet.h"
#include "platform/workbook/workbook.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace horalux::workbook {

class WorkbookApp : public host::SpreadsheetApp {
  public:
    // `openWithDesktop`: hand the written file to the desktop's default application (xdg-open) when a
    // display is available.
    explicit WorkbookApp(std::filesystem::path outputPath, bool openWithDesktop = false);

    bool addWorkbook(const std::string& templatePath) override;
    bool setActiveSheetName(const std::string& name) override;
    bool setNamedValue(const std::string& name, const host::CellValue& value) override;
    bool selectNamed(const std::string& name) override;
    bool setValue(int row, int column, const host::CellValue& value) override;
    bool setFormula(int row, int column, const std::string& formula) override;
    std::string address(int row, int column) override;
    bool insertRow(int row) override;
    bool insertColumn(int column) override;
    bool setVisible(bool visible) override;
    std::string release() override;
    std::string lastError() const override { return m_error; }
    std::vector<std::string> notes() const override;

    // The workbook being edited (null before addWorkbook succeeds), for callers that read it back.
    Workbook* workbook() { return m_book.get(); }

  private:
    // True, with lastError saying why, when no workbook is open.
    bool noWorkbook();
    template <typename Action>
    bool attempt(Action&& action);
    // ActiveCell.Cells(row, column) as a sheet position; nullopt (with lastError) outside the sheet.
    std::optional<CellPos> relative(int row, int column);

    std::filesystem::path m_output;
    bool m_openWithDesktop;
    bool m_visible = false;
    std::unique_ptr<Workbook> m_book;
    std::string m_error;
    std::string m_openError;                   // why the last template could not be opened
    std::vector<std::string> m_templateNotes;  // what was left out of the template
    std::size_t m_textsCut = 0;                // what the released workbook had cut
};

// What programs hand the report engine: a new WorkbookApp writing `outputPath` each time it is called.
host::SpreadsheetFactory workbookAppFactory(std::filesystem::path outputPath, bool openWithDesktop = false);

}  // namespace horalux::workbook
