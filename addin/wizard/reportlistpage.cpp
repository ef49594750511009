// The stored positions (Reports.Num) must stay 0 to n-1 without gaps: the Create Report dialog finds a
// report by its line. Each change therefore runs in one transaction, so a failure leaves the old order.
#include "addin/wizard/reportlistpage.h"

#include "addin/host/database.h"
#include "addin/reports/reportdefinition.h"
#include "addin/reports/workingtable.h"

namespace horalux::wizard {

namespace {

// Each operation opens its own connection through this, so the path function is called anew every
// time; with no function set, an empty application path is handed to reportsDatabasePath.
host::Connection openReports(const std::function<std::string()>& appPath) {
    return host::Connection::open(reports::reportsDatabasePath(appPath ? appPath() : std::string()));
}

}  // namespace

ReportListPage::ReportListPage(WizardState& state, std::function<std::string()> appPath)
    : m_state(state), m_appPath(std::move(appPath)) {}

void ReportListPage::updateListWizardReports() {
    m_lines.clear();
    m_state.WizardReports.clear();
    m_error.clear();
    try {
        host::Connection db = openReports(m_appPath);
        host::Recordset rs = db.query(
            "SELECT ID, Name, Estimate, TypeReport, Template, Num, SelectedField FROM Reports "
            "ORDER BY Reports.Num");
        for (; !rs.eof(); rs.moveNext()) {
            // A report whose position is beyond the end of the list cannot be placed; it stays out, as
            // the Create Report dialog leaves it out.
            const auto num = static_cast<std::int64_t>(host::toNumber(rs.field("Num")));
            if (num < 0 || num > static_cast<std::int64_t>(m_lines.size())) {
                continue;
            }
            WizardReport entry;
            entry.ID = static_cast<std::int64_t>(host::toNumber(rs.field("ID")));
            entry.Name = host::toText(rs.field("Name"));
            entry.Estimate = reports::smallInt(rs.field("Estimate"));
            entry.TypeReport = reports::smallInt(rs.field("TypeReport"));
            entry.Template = host::toText(rs.field("Template"));
            entry.SelectedField = reports::smallInt(rs.field("SelectedField"));
            // Rows arrive in Num order, so with gapless positions `at` equals the current size and
            // each entry appends; with Nums 0, 1, 3 the third row finds two lines and is skipped
            // above, and a repeated Num is inserted before the earlier row carrying it.
            const auto at = static_cast<std::ptrdiff_t>(num);
            m_lines.insert(m_lines.begin() + at, entry.Name);
            m_state.WizardReports.insert(m_state.WizardReports.begin() + at, std::move(entry));
        }
    } catch (const std::exception& e) {
        // A failure part way keeps the entries already read, and the list still gets its "New
        // report" line below.
        m_error = e.what();
    }
    // NewReportIndex is the count of stored entries, so every index below it is a stored report;
    // the new-report entry goes last and is selected, which also sets ReloadFields.
    m_state.NewReportIndex = static_cast<int>(m_lines.size());
    WizardReport fresh;
    fresh.Name = kNewReportName;
    m_state.WizardReports.push_back(fresh);
    m_lines.emplace_back(kNewReportName);
    select(m_state.NewReportIndex);
}

void ReportListPage::select(int line) {
    // Out-of-range lines leave the selection as it was; any valid click, even on the line already
    // selected, sets ReloadFields.
    if (line < 0 || line >= static_cast<int>(m_lines.size())) {
        return;
    }
    m_selected = line;
    m_state.ReloadFields = true;
}

bool ReportListPage::storedReportSelected() const {
    return m_selected >= 0 && m_selected < m_state.NewReportIndex;
}

bool ReportListPage::move(int from, int to) {
    const int stored = m_state.NewReportIndex;
    if (from < 0 || to < 0 || from >= stored || to >= stored) {
        return false;
    }
    auto& entries = m_state.WizardReports;
    const auto a = static_cast<std::size_t>(from);
    const auto b = static_cast<std::size_t>(to);
    m_error.clear();
    try {
        host::Connection db = openReports(m_appPath);
        host::Transaction transaction(db);
        // The two reports exchange positions: the one at `from` takes `to` and the other takes
        // `from`, so Num stays gapless.
        db.execute("UPDATE Reports SET Num = ? WHERE Reports.ID = ?", {std::int64_t{to}, entries[a].ID});
        db.execute("UPDATE Reports SET Num = ? WHERE Reports.ID = ?", {std::int64_t{from}, entries[b].ID});
        transaction.commit();
    } catch (const std::exception& e) {
        m_error = e.what();
        return false;
    }
    // The in-memory lists are swapped only after the commit, so a failed write leaves them
    // matching the database.
    std::swap(entries[a], entries[b]);
    std::swap(m_lines[a], m_lines[b]);
    select(to);
    return true;
}

bool ReportListPage::moveUp() {
    return m_selected > 0 && move(m_selected, m_selected - 1);
}

bool ReportListPage::moveDown() {
    return m_selected >= 0 && move(m_selected, m_selected + 1);
}

std::string ReportListPage::deleteQuestion() const {
    const std::string name =
        storedReportSelected() ? m_state.WizardReports[static_cast<std::size_t>(m_selected)].Name : "";
    return "Do you want to delete the report '" + name + "' ?";
}

bool ReportListPage::deleteSelected() {
    if (!storedReportSelected()) {
        return false;
    }
    const std::int64_t id = m_state.WizardReports[static_cast<std::size_t>(m_selected)].ID;
    m_error.clear();
    try {
        host::Connection db = openReports(m_appPath);
        host::Transaction transaction(db);
        db.execute("DELETE FROM Reports WHERE Reports.ID = ?", {id});
        // Conditions go before the field rows because their subquery finds the report's field IDs
        // through ReportFields.
        db.execute(
            "DELETE FROM ReportConditions WHERE IDField IN "
            "(SELECT ID FROM ReportFields WHERE ReportFields.Report = ?)",
            {id});
        db.execute("DELETE FROM ReportFields WHERE ReportFields.Report = ?", {id});
        // Later reports move up one to close the gap: deleting position 1 of 0 to 3 turns 2 and 3
        // into 1 and 2.
        db.execute("UPDATE Reports SET Num = Num - 1 WHERE Reports.Num > ?", {std::int64_t{m_selected}});
        transaction.commit();
    } catch (const std::exception& e) {
        m_error = e.what();
        return false;
    }
    // Only after the commit are the wizard state cleared, the list reread (which selects "New
    // report") and the field catalogue rebuilt.
    m_state.ResetWizardState();
    updateListWizardReports();
    BuildFieldCatalogue(m_state.FieldCatalogue);
    return true;
}

bool ReportListPage::renameSelected(const std::string& answer) {
    if (!storedReportSelected()) {
        return false;
    }
    WizardReport& entry = m_state.WizardReports[static_cast<std::size_t>(m_selected)];
    if (answer.empty() || answer == entry.Name) {
        return false;
    }
    m_error.clear();
    try {
        host::Connection db = openReports(m_appPath);
        // A single statement needs no transaction; the entry and its line change only once it has
        // succeeded.
        db.execute("UPDATE Reports SET Name = ? WHERE Reports.ID = ?", {answer, entry.ID});
    } catch (const std::exception& e) {
        m_error = e.what();
        return false;
    }
    entry.Name = answer;
    m_lines[static_cast<std::size_t>(m_selected)] = answer;
    return true;
}

}  // namespace horalux::wizard
