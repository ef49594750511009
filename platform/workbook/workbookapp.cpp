// The spreadsheet application over the template engine.
#include "platform/workbook/workbookapp.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>

// Passed to posix_spawnp so the opener gets this process's environment.
extern char** environ;

namespace horalux::workbook {

WorkbookApp::WorkbookApp(std::filesystem::path outputPath, bool openWithDesktop)
    : m_output(std::move(outputPath)), m_openWithDesktop(openWithDesktop) {}

bool WorkbookApp::noWorkbook() {
    if (m_book) {
        return false;
    }
    // A template that could not be opened is what the user must hear about, at every later step too.
    m_error = m_openError.empty() ? "no workbook is open" : m_openError;
    return true;
}

// Every workbook step runs through here: an exception becomes false, with its message in
// lastError. Workbook operations leave the workbook as it was when they throw, so the generator
// can carry on after a failed step.
template <typename Action>
bool WorkbookApp::attempt(Action&& action) {
    if (noWorkbook()) {
        return false;
    }
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        m_error = e.what();
        return false;
    }
}

// A failing open throws before the assignment, so an earlier workbook stays open. The open error
// is kept for later steps, and a successful open clears it and copies the template's notes.
bool WorkbookApp::addWorkbook(const std::string& templatePath) {
    try {
        m_book = Workbook::open(templatePath, templateLimits());
        m_openError.clear();
        m_templateNotes = m_book->notes();
        return true;
    } catch (const std::exception& e) {
        m_error = m_openError = e.what();
        return false;
    }
}

bool WorkbookApp::setActiveSheetName(const std::string& name) {
    return attempt([&] { m_book->renameSheet(name); });
}

bool WorkbookApp::setNamedValue(const std::string& name, const host::CellValue& value) {
    return attempt([&] { m_book->setValue(m_book->namedCell(name), value); });
}

bool WorkbookApp::selectNamed(const std::string& name) {
    return attempt([&] { m_book->select(m_book->namedCell(name)); });
}

// Cells(1, 1) is the active cell itself. Example: with C5 active (row 5, column 3), (2, 0) gives
// row 6, column 2. The sums are 64-bit, so extreme int arguments cannot overflow.
std::optional<CellPos> WorkbookApp::relative(int row, int column) {
    if (noWorkbook()) {
        return std::nullopt;
    }
    const CellPos active = m_book->activeCell();
    const std::int64_t r = static_cast<std::int64_t>(active.row) + row - 1;
    const std::int64_t c = static_cast<std::int64_t>(active.col) + column - 1;
    if (r < 1 || r > kMaxRows || c < 1 || c > kMaxColumns) {
        m_error = "the cell " + std::to_string(row) + ", " + std::to_string(column) +
                  " from the active cell lies outside the sheet (rows 1 to 1048576, columns A to XFD)";
        return std::nullopt;
    }
    return CellPos{static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c)};
}

bool WorkbookApp::setValue(int row, int column, const host::CellValue& value) {
    const auto pos = relative(row, column);
    return pos && attempt([&] { m_book->setValue(*pos, value); });
}

bool WorkbookApp::setFormula(int row, int column, const std::string& formula) {
    const auto pos = relative(row, column);
    return pos && attempt([&] { m_book->setFormula(*pos, formula); });
}

std::string WorkbookApp::address(int row, int column) {
    const auto pos = relative(row, column);
    // An empty string means no workbook or a position outside the sheet.
    return pos ? cellName(*pos, true) : std::string();
}

bool WorkbookApp::insertRow(int row) {
    // Column 1 only keeps the position valid; just the row is used.
    const auto pos = relative(row, 1);
    return pos && attempt([&] { m_book->insertRow(pos->row); });
}

bool WorkbookApp::insertColumn(int column) {
    const auto pos = relative(1, column);
    return pos && attempt([&] { m_book->insertColumn(pos->col); });
}

bool WorkbookApp::setVisible(bool visible) {
    if (noWorkbook()) {
        return false;
    }
    m_visible = visible;
    return true;
}

std::vector<std::string> WorkbookApp::notes() const {
    std::vector<std::string> notes = m_templateNotes;
    // After release the workbook is gone, so the count saved there is used.
    const std::size_t cut = m_book ? m_book->textsCut() : m_textsCut;
    if (cut != 0) {
        notes.push_back(std::to_string(cut) + (cut == 1 ? " text was" : " texts were") + " longer than the " +
                        std::to_string(kMaxCellText) + " characters a cell holds and cut to that length");
    }
    return notes;
}

// Drops the workbook on every path. It is written only when it was made visible and saving
// succeeds; otherwise the result is empty with lastError set. The path is returned even if the
// opener fails.
std::string WorkbookApp::release() {
    if (!m_book) {
        if (m_error.empty()) {
            noWorkbook();
        }
        return {};
    }
    m_textsCut = m_book->textsCut();
    if (!m_visible) {
        m_error = "the workbook was never made visible, so it was not written";
        m_book.reset();
        return {};
    }
    try {
        m_book->save(m_output);
    } catch (const std::exception& e) {
        m_error = e.what();
        m_book.reset();
        return {};
    }
    m_book.reset();
    const std::string written = m_output.string();
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (m_openWithDesktop && ((display && *display) || (wayland && *wayland))) {
        // The file is handed over as one argument, never through a shell; the opener runs detached (its
        // intermediate parent exits at once), so neither its run time nor a zombie stays with us.
        std::string program = "xdg-open";
        // The arguments are built before fork, so the child only spawns and exits.
        std::string argument = written;
        char* argv[] = {program.data(), argument.data(), nullptr};
        const pid_t middle = fork();
        if (middle == 0) {
            pid_t opener = 0;
            _exit(posix_spawnp(&opener, "xdg-open", nullptr, nullptr, argv, environ) == 0 ? 0 : 1);
        }
        if (middle > 0) {
            int status = 0;
            // Reaps the intermediate child right away; the opener it spawned is never waited for.
            waitpid(middle, &status, 0);
        }
    }
    return written;
}

// Each call of the factory makes a fresh WorkbookApp with the same output path and desktop
// setting.
host::SpreadsheetFactory workbookAppFactory(std::filesystem::path outputPath, bool openWithDesktop) {
    return [outputPath = std::move(outputPath), openWithDesktop]() -> std::unique_ptr<host::SpreadsheetApp> {
        return std::make_unique<WorkbookApp>(outputPath, openWithDesktop);
    };
}

}  // namespace horalux::workbook
