// The spreadsheet application as the report generators drive it: a workbook made from a template, named
// cells, and reads and writes relative to the active cell. Implemented by the .xlsx template engine;
// tests may substitute their own. Add new members at the end only.
#pragma once

#include "base/datetime.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace horalux::host {

// Empty, text (always written as text, never as a formula), number, yes/no, date-time, duration.
using CellValue = std::variant<std::monostate, std::string, double, bool, base::DateTime, base::DayFraction>;

class SpreadsheetApp {
  public:
    virtual ~SpreadsheetApp() = default;

    // Workbooks.Add: a new workbook from the template file. False when it cannot be opened.
    virtual bool addWorkbook(const std::string& templatePath) = 0;
    // ActiveSheet.Name.
    virtual bool setActiveSheetName(const std::string& name) = 0;
    // Range(name).Value: false when the workbook has no such name or it is not one cell.
    virtual bool setNamedValue(const std::string& name, const CellValue& value) = 0;
    // Range(name).Select: makes the named cell the active cell.
    virtual bool selectNamed(const std::string& name) = 0;

    // ActiveCell.Cells(row, column): row 1, column 1 is the active cell itself.
    virtual bool setValue(int row, int column, const CellValue& value) = 0;
    virtual bool setFormula(int row, int column, const std::string& formula) = 0;
    // "$B$3"; empty text when the position lies outside the sheet.
    virtual std::string address(int row, int column) = 0;
    // EntireRow.Insert above relative row `row`; EntireColumn.Insert left of relative column `column`.
    virtual bool insertRow(int row) = 0;
    virtual bool insertColumn(int column) = 0;

    // Application.Visible: from now on the workbook belongs to the user. Our stand-in writes the finished
    // workbook when the generator lets go of the application (release) and then shows or reports it.
    virtual bool setVisible(bool visible) = 0;
    // The generator drops its reference: a visible workbook is written out. Returns the written file's
    // path, or empty text when nothing was written (lastError says why).
    virtual std::string release() = 0;

    // What the last failing operation failed on, for callers that report it (the CLI).
    virtual std::string lastError() const = 0;

    // What the application had to change in the values it was given (texts cut to what a cell holds),
    // one sentence each, for the user to be told.
    virtual std::vector<std::string> notes() const { return {}; }
};

// Creates the application object ("Excel.Application"); may return null when none can be made.
using SpreadsheetFactory = std::function<std::unique_ptr<SpreadsheetApp>()>;

}  // namespace horalux::host
