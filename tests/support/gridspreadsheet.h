// A spreadsheet application for tests: one sheet as a grid of cells that applies row and column inserts
// the way a spreadsheet does (cells and names at or past the insert point move), so tests read the
// finished sheet cell by cell.
#pragma once

#include "addin/host/spreadsheet.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace horalux::testsupport {

class GridSpreadsheet : public host::SpreadsheetApp {
  public:
    struct Cell {
        host::CellValue value;
        std::string formula;
    };
    // Shared with the test after the generator has taken the application.
    struct Sheet {
        std::map<std::pair<int, int>, Cell> cells;  // (row, column), both from 1
        std::map<std::string, std::pair<int, int>> names;
        std::string sheetName;
        std::string templatePath;
        bool visible = false;
        bool released = false;
        int rowInserts = 0;
        int columnInserts = 0;
    };

    // `sheet` holds the template: its cells and names. Workbooks.Add fails when `templateExists` is false.
    explicit GridSpreadsheet(std::shared_ptr<Sheet> sheet, bool templateExists = true);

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
    std::string lastError() const override { return m_lastError; }

    // "$C$7" <-> (7, 3).
    static std::string a1(int row, int column);
    static std::pair<int, int> parseA1(const std::string& reference);
    // A cell as text: numbers shortest, dates "yyyy-mm-dd", durations "h:mm", formulas as written, empty "".
    static std::string text(const Sheet& sheet, const std::string& reference);
    // The texts of one row from column `first` to `last` (letters).
    static std::vector<std::string> rowTexts(const Sheet& sheet, int row, char first, char last);

  private:
    bool fail(std::string message);
    std::pair<int, int> absolute(int row, int column) const;

    std::shared_ptr<Sheet> m_sheet;
    bool m_templateExists;
    bool m_haveWorkbook = false;
    std::pair<int, int> m_active{1, 1};
    std::string m_lastError;
};

}  // namespace horalux::testsupport
