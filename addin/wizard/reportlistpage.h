// Page 0 of the Report Wizard without its window: the stored reports in their stored order followed by
// "New report", and the moves, deletes and renames, each written to "reports.mdb" at once.
#pragma once

#include "addin/wizard/wizardstate.h"

#include <functional>
#include <string>
#include <vector>

namespace horalux::wizard {

class ReportListPage {
  public:
    // `appPath` is read at each operation, as settings always are.
    ReportListPage(WizardState& state, std::function<std::string()> appPath);

    // Refills the lines and the report entries from the database and selects "New report". A database that
    // cannot be read lists "New report" alone and says why in lastError().
    void updateListWizardReports();

    const std::vector<std::string>& lines() const { return m_lines; }
    int selected() const { return m_selected; }
    // A click on a line: the next entry into the report page reloads that report's fields.
    void select(int line);
    // The selection is a stored report (not "New report", not nothing).
    bool storedReportSelected() const;

    // Both moved reports' positions are written in one transaction; false (and nothing changed) when the
    // move is not possible or the write failed (lastError() says why then).
    bool moveUp();
    bool moveDown();

    // The question asked before a delete.
    std::string deleteQuestion() const;
    // Removes the selected report with its fields and conditions and closes the gap in the positions, in
    // one transaction; then the state is cleared and the list read anew.
    bool deleteSelected();
    // Gives the selected report a new name; an empty answer or the current name changes nothing.
    bool renameSelected(const std::string& answer);

    const std::string& lastError() const { return m_error; }

  private:
    bool move(int from, int to);

    WizardState& m_state;
    std::function<std::string()> m_appPath;
    std::vector<std::string> m_lines;
    int m_selected = -1;
    std::string m_error;
};

}  // namespace horalux::wizard
