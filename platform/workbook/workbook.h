// The template engine: a workbook package opened from an .xltx/.xlsx file, its first active sheet edited
// (values, formulas, row and column inserts, sheet name) and written out as a normal .xlsx workbook.
#pragma once

#include "addin/host/spreadsheet.h"
#include "platform/workbook/cellref.h"
#include "platform/workbook/package.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace horalux::workbook {

// A cell as read back: the formula text is without its leading "=".
struct CellView {
    enum class Kind { Empty, Number, Text, Boolean, Formula, Error };
    Kind kind = Kind::Empty;
    double number = 0.0;
    std::string text;
    int style = -1;  // index into the cell formats, -1 when the cell names none
};

struct NumberFormat {
    int id = 0;
    std::string code;  // custom formats only; built-in ones leave it empty
};

// Every operation throws WorkbookError with a message for the user when it cannot be done; the
// workbook is left as it was before that operation.
// The most characters (UTF-16 code units, as spreadsheet programs count them) a cell's text may have.
inline constexpr std::size_t kMaxCellText = 32767;

// The longest start of a UTF-8 text that has at most kMaxCellText characters, ending on a character
// boundary.
std::string_view cellTextPrefix(std::string_view text);

class Workbook {
  public:
    static std::unique_ptr<Workbook> open(const std::filesystem::path& path,
                                          const PackageLimits& limits = {});
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    std::string sheetName() const;
    void renameSheet(const std::string& name);

    // The current position of a name that refers to one cell of the edited sheet.
    CellPos namedCell(std::string_view name) const;
    // The cell the workbook opened with as active; selecting a name makes that cell active.
    CellPos activeCell() const;
    void select(CellPos pos);

    // A text longer than a cell holds (kMaxCellText) is cut there, on a character boundary, and counted.
    void setValue(CellPos pos, const host::CellValue& value);
    // How many texts setValue has cut to fit a cell.
    std::size_t textsCut() const;
    // What was left out of the template when it was opened, for the user.
    const std::vector<std::string>& notes() const;
    // A formula as typed, with or without its leading "=". References are bound to the cells they name now.
    void setFormula(CellPos pos, std::string_view formula);
    void insertRow(std::uint32_t row);
    void insertColumn(std::uint32_t col);

    CellView cell(CellPos pos) const;
    NumberFormat numberFormat(int style) const;
    bool date1904() const;

    // Writes the .xlsx through a temporary file in the target's folder.
    void save(const std::filesystem::path& path);

  private:
    Workbook();
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace horalux::workbook
