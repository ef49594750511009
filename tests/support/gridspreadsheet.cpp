// The grid spreadsheet of the report tests.
#include "tests/support/gridspreadsheet.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace horalux::testsupport {

// `sheet` is shared with the test, which reads it after the application is gone; `templateExists`
// alone decides whether addWorkbook succeeds.
GridSpreadsheet::GridSpreadsheet(std::shared_ptr<Sheet> sheet, bool templateExists)
    : m_sheet(std::move(sheet)), m_templateExists(templateExists) {}

// Stores the message for lastError() and returns false, so each failing path can end with `return
// fail(...)`.
bool GridSpreadsheet::fail(std::string message) {
    m_lastError = std::move(message);
    return false;
}

// Turns a position relative to the active cell (set by selectNamed, else A1) into an absolute one:
// with the active cell at (5, 3), row 2 column 3 gives (6, 5).
std::pair<int, int> GridSpreadsheet::absolute(int row, int column) const {
    return {m_active.first + row - 1, m_active.second + column - 1};
}

// The path is recorded before the check, so a test also sees which template a failed call asked
// for.
bool GridSpreadsheet::addWorkbook(const std::string& templatePath) {
    m_sheet->templatePath = templatePath;
    if (!m_templateExists) {
        return fail("no template " + templatePath);
    }
    m_haveWorkbook = true;
    return true;
}

bool GridSpreadsheet::setActiveSheetName(const std::string& name) {
    if (!m_haveWorkbook) {
        return fail("no workbook");
    }
    m_sheet->sheetName = name;
    return true;
}

// Writing a value replaces the whole cell, so any formula the template had there is dropped.
bool GridSpreadsheet::setNamedValue(const std::string& name, const host::CellValue& value) {
    const auto found = m_sheet->names.find(name);
    if (!m_haveWorkbook || found == m_sheet->names.end()) {
        return fail("no name " + name);
    }
    m_sheet->cells[found->second] = Cell{value, {}};
    return true;
}

// Moves the anchor that every later relative setValue, setFormula, address and insert works from.
bool GridSpreadsheet::selectNamed(const std::string& name) {
    const auto found = m_sheet->names.find(name);
    if (!m_haveWorkbook || found == m_sheet->names.end()) {
        return fail("no name " + name);
    }
    m_active = found->second;
    return true;
}

// A relative position that lands left of column A or above row 1 is rejected rather than stored.
bool GridSpreadsheet::setValue(int row, int column, const host::CellValue& value) {
    const auto at = absolute(row, column);
    if (!m_haveWorkbook || at.first < 1 || at.second < 1) {
        return fail("no cell");
    }
    m_sheet->cells[at] = Cell{value, {}};
    return true;
}

bool GridSpreadsheet::setFormula(int row, int column, const std::string& formula) {
    const auto at = absolute(row, column);
    if (!m_haveWorkbook || at.first < 1 || at.second < 1) {
        return fail("no cell");
    }
    m_sheet->cells[at] = Cell{std::monostate{}, formula};
    return true;
}

// An off-sheet position gives "" without recording an error, and this works even before a workbook
// exists.
std::string GridSpreadsheet::address(int row, int column) {
    const auto at = absolute(row, column);
    if (at.first < 1 || at.second < 1) {
        return {};
    }
    return a1(at.first, at.second);
}

// The map is rebuilt because the keys themselves change. With the active cell at (5, 3),
// insertRow(2) gives at = 6: a cell at (6, 1) moves to (7, 1), and one at (5, 1) stays. m_active
// is not moved.
bool GridSpreadsheet::insertRow(int row) {
    if (!m_haveWorkbook) {
        return fail("no workbook");
    }
    const int at = absolute(row, 1).first;
    std::map<std::pair<int, int>, Cell> moved;
    for (auto& [position, cell] : m_sheet->cells) {
        moved[{position.first >= at ? position.first + 1 : position.first, position.second}] =
            std::move(cell);
    }
    m_sheet->cells = std::move(moved);
    for (auto& [name, position] : m_sheet->names) {
        if (position.first >= at) {
            ++position.first;
        }
    }
    ++m_sheet->rowInserts;
    return true;
}

// Same as insertRow, along columns: cells and names at or right of the absolute column shift one
// column right.
bool GridSpreadsheet::insertColumn(int column) {
    if (!m_haveWorkbook) {
        return fail("no workbook");
    }
    const int at = absolute(1, column).second;
    std::map<std::pair<int, int>, Cell> moved;
    for (auto& [position, cell] : m_sheet->cells) {
        moved[{position.first, position.second >= at ? position.second + 1 : position.second}] =
            std::move(cell);
    }
    m_sheet->cells = std::move(moved);
    for (auto& [name, position] : m_sheet->names) {
        if (position.second >= at) {
            ++position.second;
        }
    }
    ++m_sheet->columnInserts;
    return true;
}

bool GridSpreadsheet::setVisible(bool visible) {
    if (!m_haveWorkbook) {
        return fail("no workbook");
    }
    m_sheet->visible = visible;
    return true;
}

// The returned file name is "" unless a workbook was added and made visible.
std::string GridSpreadsheet::release() {
    m_sheet->released = true;
    return m_haveWorkbook && m_sheet->visible ? "grid.xlsx" : std::string();
}

// Bijective base 26 with no zero digit. For column 28, (28 - 1) % 26 = 1 gives "B", then c = 27 /
// 26 = 1 gives "A", so a1(7, 28) is "$AB$7".
std::string GridSpreadsheet::a1(int row, int column) {
    std::string letters;
    for (int c = column; c > 0; c = (c - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return "$" + letters + "$" + std::to_string(row);
}

// Skips '$' and any other character, so "$C$7" and "C7" both give (7, 3). Only capital letters
// count as column letters.
std::pair<int, int> GridSpreadsheet::parseA1(const std::string& reference) {
    int column = 0;
    int row = 0;
    for (char ch : reference) {
        if (ch >= 'A' && ch <= 'Z') {
            column = column * 26 + (ch - 'A' + 1);
        } else if (ch >= '0' && ch <= '9') {
            row = row * 10 + (ch - '0');
        }
    }
    return {row, column};
}

// A cell missing from the map reads as "". A formula, when present, wins over the stored value.
std::string GridSpreadsheet::text(const Sheet& sheet, const std::string& reference) {
    const auto found = sheet.cells.find(parseA1(reference));
    if (found == sheet.cells.end()) {
        return {};
    }
    const Cell& cell = found->second;
    if (!cell.formula.empty()) {
        return cell.formula;
    }
    if (const auto* s = std::get_if<std::string>(&cell.value)) {
        return *s;
    }
    if (const auto* d = std::get_if<double>(&cell.value)) {
        char buffer[64];
        // to_chars without a precision writes the shortest text that reads back to the same
        // double: 2.5 gives "2.5" and 3.0 gives "3".
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
        return std::string(buffer, result.ptr);
    }
    if (const auto* b = std::get_if<bool>(&cell.value)) {
        return *b ? "TRUE" : "FALSE";
    }
    if (const auto* t = std::get_if<base::DateTime>(&cell.value)) {
        // Floor, not truncation, takes the calendar day, so a time before the epoch still lands on
        // its own date.
        const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(*t)};
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(day.year()),
                      static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
        return buffer;
    }
    if (const auto* f = std::get_if<base::DayFraction>(&cell.value)) {
        // Rounds to whole minutes, and the hours do not wrap at 24: 0.3125 days gives 450 minutes,
        // "7:30", and 1.5 days gives "36:00".
        const long minutes = std::lround(f->days * 1440.0);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%ld:%02ld", minutes / 60, minutes % 60);
        return buffer;
    }
    return {};
}

// Steps through the columns as single characters, so only columns A to Z can be named here.
std::vector<std::string> GridSpreadsheet::rowTexts(const Sheet& sheet, int row, char first, char last) {
    std::vector<std::string> texts;
    for (char column = first; column <= last; ++column) {
        texts.push_back(text(sheet, std::string(1, column) + std::to_string(row)));
    }
    return texts;
}

}  // namespace horalux::testsupport
