// The Create Report dialog's state and the dialog's report run. Unlike the command line, the dialog has no
// output option: every report becomes a new file in the documents folder, so no earlier report is lost.
#include "addin/reports/createreportdialog.h"

#include "addin/reports/reportcodes.h"
#include "addin/reports/reportperiod.h"
#include "addin/reports/reportservices.h"
#include "addin/reports/workingtable.h"

#include <system_error>

namespace horalux::reports {

namespace {

// What the dialog's narrowing list is captioned for a SelectedField, and the folder it lists.
struct Narrowing {
    // Matched against the stored report's selectedField code in reportChanged.
    int selectedField;
    // Handed to getFolder to fetch the items the narrowing list shows.
    std::string_view folderKey;
    std::string_view caption;
};

// reportChanged scans every entry, so a SelectedField code with no entry here leaves the list and
// caption as they were.
constexpr Narrowing kNarrowings[] = {
    {codeOf(SelectedField::Projects), "Projects", "Project:"},
    {codeOf(SelectedField::Activities), "Activities", "Activity:"},
    {codeOf(SelectedField::Employees), "Employees", "Employee:"},
    {codeOf(SelectedField::ExpenseTypes), "ExpenseTypes", "Expense Type:"},
};

// Thrown from the progress callback to unwind out of extraction; makeDialogReport tells a cancel
// apart by the cancelled flag set just before the throw.
class CancelledByUser : public std::runtime_error {
  public:
    CancelledByUser() : std::runtime_error("cancelled") {}
};

}  // namespace

CreateReportDialogState::CreateReportDialogState(Environment environment) : m_env(std::move(environment)) {
    // Selecting a report in the list calls reportChanged with its position; the callback captures
    // this, so the state must stay at the address it was built at while the list can still fire
    // it.
    m_reports.onSelectionChanged = [this](int position) { reportChanged(position); };
}

void CreateReportDialogState::load() {
    // appPath and clock may be empty functions; the fallbacks are an empty path and the system
    // time.
    m_reports.FillReportList(m_env.appPath ? m_env.appPath() : std::string());
    const base::DateTime today = m_env.clock ? m_env.clock() : base::systemNow();
    // The proposed period is the month that contains today.
    std::tie(dateFrom, dateTo) = currentMonthPeriod(today);
}

void CreateReportDialogState::reportChanged(int position) {
    const std::optional<ReportDefinition> report =
        readReportAt(m_env.appPath ? m_env.appPath() : std::string(), position);
    if (!report) {
        return;
    }
    // Only a positive code enables narrowing; zero or a negative code clears and disables the list
    // below.
    if (report->selectedField > 0) {
        m_selectableEnabled = true;
        for (const Narrowing& narrowing : kNarrowings) {
            if (narrowing.selectedField == report->selectedField) {
                m_selectableCaption = narrowing.caption;
                // Filling starts again from "All", so no item of the previous report's folder
                // remains.
                FillSelectableList(narrowing.folderKey);
            }
        }
        // Any other value keeps the list and its caption as they were.
        return;
    }
    // With no narrowing, the index -1 makes choice() send an empty selectedText.
    m_selectable.clear();
    m_selectableIndex = -1;
    m_selectableEnabled = false;
    m_selectableCaption.clear();
}

void CreateReportDialogState::FillSelectableList(std::string_view folderKey) {
    // "All" is entry 0 and stays selected even when the folder read fails partway.
    m_selectable.assign(1, "All");
    m_selectableIndex = 0;
    try {
        const auto folder = m_env.getFolder ? m_env.getFolder(folderKey) : nullptr;
        if (!folder) {
            return;
        }
        auto items = folder->Items();
        // Items are sorted ascending on Mileage, which supplies the code part of each "CODE
        // (Subject)" entry.
        items->Sort("[Mileage]", false);
        const std::int32_t count = items->Count();
        // The collection is indexed from 1 to Count inclusive; with 3 items the list becomes "All"
        // plus 3 entries at indices 0 to 3.
        for (std::int32_t i = 1; i <= count; ++i) {
            const auto item = items->Item(i);
            m_selectable.push_back(item->Mileage() + " (" + item->Subject() + ")");
        }
    } catch (const std::exception&) {
        // What was listed stays; the report can still run for "All".
    }
}

void CreateReportDialogState::selectSelectable(int index) {
    // Out-of-range indices, -1 included, are ignored and the previous selection stays.
    if (index >= 0 && index < static_cast<int>(m_selectable.size())) {
        m_selectableIndex = index;
    }
}

CreateReportChoice CreateReportDialogState::choice() const {
    CreateReportChoice made;
    made.position = m_reports.selected();
    made.dateBegin = dateFrom;
    made.dateEnd = dateTo;
    // Without a valid selection, selectedText stays empty.
    if (m_selectableIndex >= 0 && m_selectableIndex < static_cast<int>(m_selectable.size())) {
        made.selectedText = m_selectable[static_cast<std::size_t>(m_selectableIndex)];
    }
    return made;
}

// Example: with home "/home/u", a named "/home/u" or "/home/u/" counts as no documents folder and
// gives "/home/u/Documents"; both spellings are compared because the paths differ by the trailing
// separator. An empty home gives "./Documents".
std::filesystem::path documentsFolderOr(const std::string& named, const std::string& home) {
    // xdg-user-dir answers the home folder itself when no documents folder is configured.
    const std::filesystem::path homePath =
        home.empty() ? std::filesystem::path(".") : std::filesystem::path(home);
    if (!named.empty() && std::filesystem::path(named).lexically_normal() != homePath.lexically_normal() &&
        std::filesystem::path(named).lexically_normal() != (homePath / "").lexically_normal()) {
        return named;
    }
    return homePath / "Documents";
}

std::filesystem::path unusedReportFile(const std::filesystem::path& folder, std::string_view reportName,
                                       base::DateTime begin, base::DateTime end) {
    const std::filesystem::path first = folder / reportFileName(reportName, begin, end);
    std::error_code error;
    // An error from exists counts as the file not existing.
    if (!std::filesystem::exists(first, error)) {
        return first;
    }
    const std::string stem = first.stem().string();
    const std::string extension = first.extension().string();
    // Example: when "R_A_B.xlsx" exists, the loop tries "R_A_B (2).xlsx", then "R_A_B (3).xlsx",
    // with no upper bound.
    for (int n = 2;; ++n) {
        std::filesystem::path candidate = folder / (stem + " (" + std::to_string(n) + ")" + extension);
        if (!std::filesystem::exists(candidate, error)) {
            return candidate;
        }
    }
}

DialogReportResult makeDialogReport(const CreateReportChoice& choice, const DialogReportServices& services) {
    DialogReportResult result;
    const std::string appPath = services.appPath ? services.appPath() : std::string();
    std::optional<ReportDefinition> report;
    try {
        // Any exception while checking, opening or reading the reports database becomes the user's
        // error, and nothing is written.
        checkReportsDatabase(appPath);
        host::Connection db = host::Connection::open(reportsDatabasePath(appPath));
        report = readReportAt(db, choice.position);
    } catch (const std::exception& e) {
        result.error = e.what();
        return result;
    }
    // No report at the position: made, cancelled and error all stay unset.
    if (!report) {
        return result;
    }
    const std::string named = "the report \"" + report->name + "\" could not be made: ";
    // The period is checked before any folder or file is made.
    if (choice.dateEnd < choice.dateBegin) {
        result.error = named + "the period ends before it begins";
        return result;
    }
    const std::filesystem::path folder = services.documentsFolder / "Horalux";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The is_directory check also refuses a path that exists but is not a folder.
    if (error || !std::filesystem::is_directory(folder)) {
        result.error = named + "the folder " + folder.string() +
                       " cannot be made: " + (error ? error.message() : std::string("it is not a folder"));
        return result;
    }
    // The name is taken before the run, so earlier reports for the same report and period are kept
    // under their own names.
    const std::filesystem::path file =
        unusedReportFile(folder, report->name, choice.dateBegin, choice.dateEnd);

    ReportRunOptions options;
    options.spreadsheet =
        services.spreadsheetFor ? services.spreadsheetFor(file) : host::SpreadsheetFactory();
    options.getFolder = services.getFolder;
    // A window must not hang waiting for another run; the user can try again.
    options.waitWhenBusy = false;
    bool cancelled = false;
    ReportProgress* progress = services.progress;
    // cancelled is captured by reference and read once runReportDefinition returns, so this
    // callback must not be called after this function ends.
    options.progress = [progress, &cancelled](long itemsRead, std::string_view folderKey) {
        if (progress != nullptr && !progress->keepGoing(itemsRead, folderKey)) {
            cancelled = true;
            throw CancelledByUser();
        }
    };
    // Shared so that the notes collected during extraction can be read from options after the run.
    options.extractionSummary = std::make_shared<ExtractionSummary>();
    ReportServices reportServices = productReportServices(options);
    // busy is set after productReportServices, so the dialog's busy callback replaces whatever
    // that call set.
    reportServices.busy = services.busy;
    // The user may cancel before the first item is read, too.
    auto extract = reportServices.extract;
    // Wraps extraction so that progress is asked once with zero items and no folder key before
    // anything is read.
    reportServices.extract = [extract, progress = options.progress](const ReportRequest& request) {
        progress(0, {});
        extract(request);
    };
    const ReportOutcome outcome =
        runReportDefinition(report->typeReport, requestFor(*report, choice), reportServices);
    result.warnings = outcome.skipped;
    // A cancelled run removes any partly written workbook, ignoring a failed removal, and reports
    // neither an error nor a file.
    if (cancelled) {
        if (!outcome.writtenFile.empty()) {
            std::filesystem::remove(outcome.writtenFile, error);
        }
        result.cancelled = true;
        return result;
    }
    if (!outcome.finished) {
        // Example: "the report \"X\" could not be made: E; S1; S2 (what was written is in F)" for
        // error E, skipped steps S1 and S2 and the partial file F.
        result.error = named + outcome.error;
        // The steps passed over say what went wrong first (a template that could not be opened).
        for (const std::string& step : outcome.skipped) {
            result.error += "; " + step;
        }
        if (!outcome.writtenFile.empty()) {
            result.error += " (what was written is in " + outcome.writtenFile + ")";
        }
        return result;
    }
    result.made = true;
    result.file = outcome.writtenFile;
    // The run's notes reach the user only when the report was made.
    result.notes = options.extractionSummary->notes;
    return result;
}

}  // namespace horalux::reports
