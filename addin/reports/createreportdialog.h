// The Create Report dialog without its window: the period it proposes, the report list, the narrowing list
// with its caption, and making the chosen report into a workbook in the user's documents folder.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/host/spreadsheet.h"
#include "addin/reports/createreport.h"
#include "addin/reports/reportdefinition.h"
#include "base/clock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::reports {

using FolderSource = std::function<std::shared_ptr<host::MAPIFolder>(std::string_view folderKey)>;

class CreateReportDialogState {
  public:
    struct Environment {
        std::function<std::string()> appPath;  // read at each use
        FolderSource getFolder;
        base::Clock clock;
    };

    explicit CreateReportDialogState(Environment environment);

    // The dialog loads: the report list (its first report selected) and the current month.
    void load();
    // The report at `position` was selected: the narrowing list and its caption follow its SelectedField.
    void reportChanged(int position);
    // "All" and the reference items of the folder as "CODE (Name)", sorted by code, "All" selected. A
    // folder that cannot be read leaves "All" alone.
    void FillSelectableList(std::string_view folderKey);

    ReportList& reportList() { return m_reports; }
    const std::vector<std::string>& selectableEntries() const { return m_selectable; }
    int selectableIndex() const { return m_selectableIndex; }
    void selectSelectable(int index);
    bool selectableEnabled() const { return m_selectableEnabled; }
    const std::string& selectableCaption() const { return m_selectableCaption; }

    base::DateTime dateFrom{};
    base::DateTime dateTo{};

    // What "Ok" hands the engine.
    CreateReportChoice choice() const;

  private:
    Environment m_env;
    ReportList m_reports;
    std::vector<std::string> m_selectable;
    int m_selectableIndex = -1;
    bool m_selectableEnabled = true;
    std::string m_selectableCaption = "Select:";
};

// Asked at the start of extraction and as items are read; false stops the report (the user cancelled).
class ReportProgress {
  public:
    virtual ~ReportProgress() = default;
    virtual bool keepGoing(long itemsRead, std::string_view folderKey) = 0;
};

struct DialogReportServices {
    std::function<std::string()> appPath;
    FolderSource getFolder;
    // The documents folder; reports go into its "Horalux" folder.
    std::filesystem::path documentsFolder;
    // The spreadsheet that writes a workbook to the given file (the program wires the .xlsx engine).
    std::function<host::SpreadsheetFactory(const std::filesystem::path&)> spreadsheetFor;
    ReportProgress* progress = nullptr;
    std::function<void(bool)> busy;
};

struct DialogReportResult {
    bool made = false;
    bool cancelled = false;
    std::string file;                   // the workbook written
    std::string error;                  // why no report was made, for the user
    std::vector<std::string> warnings;  // steps that failed and were passed over
    std::vector<std::string> notes;     // entries left out on purpose (a timer still running)
};

// The documents folder the desktop names (`xdg-user-dir DOCUMENTS` as given), else ~/Documents.
std::filesystem::path documentsFolderOr(const std::string& named, const std::string& home);

// A file in `folder` named after the report and period that does not exist yet: "NAME_FROM_TO.xlsx",
// then "NAME_FROM_TO (2).xlsx" and so on.
std::filesystem::path unusedReportFile(const std::filesystem::path& folder, std::string_view reportName,
                                       base::DateTime begin, base::DateTime end);

// Makes the report of the dialog's choice into a new workbook under the documents folder. No report at
// the chosen position makes nothing and says nothing; a cancelled run writes no workbook.
DialogReportResult makeDialogReport(const CreateReportChoice& choice, const DialogReportServices& services);

}  // namespace horalux::reports
