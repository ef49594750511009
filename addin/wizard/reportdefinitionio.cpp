// Loading and saving a definition. Every value goes in as a bound parameter, so a title or template with
// quotes is stored as typed; field names come from the catalogue only.
#include "addin/wizard/reportdefinitionio.h"

#include "addin/reports/reportcodes.h"
#include "addin/reports/reportdefinition.h"
#include "addin/reports/workingtable.h"

#include <map>

namespace horalux::wizard {

namespace {

using reports::smallInt;

// "Row" and "Grouping" are quoted so the database reads them as column names. Rows come in Num
// order, so fields load in their report positions.
constexpr const char* kFieldsOfReport =
    "SELECT ID, Name, \"Row\", Num, \"Grouping\", NumGrouping, FieldCondition, FieldSorting, NumSorting "
    "FROM ReportFields WHERE ReportFields.Report = ? ORDER BY ReportFields.Num";

// Each overload that takes an application path opens its own connection here, for that one call.
host::Connection openReports(std::string_view appPath) {
    return host::Connection::open(reports::reportsDatabasePath(appPath));
}

// The cast truncates a fractional value toward zero.
std::int64_t keyOf(const host::DbValue& value) {
    return static_cast<std::int64_t>(host::toNumber(value));
}

// The condition field whose conditions a stored field carries; -1 for a field that carries none.
int conditionPositionOf(std::string_view fieldName) {
    // Activity and ExpenseType share the third condition field. carriesCondition decides which of
    // them applies to it.
    if (fieldName == "Project") {
        return static_cast<int>(kProjectCondition);
    }
    if (fieldName == "Employee") {
        return static_cast<int>(kEmployeeCondition);
    }
    if (fieldName == "Activity" || fieldName == "ExpenseType") {
        return static_cast<int>(kThirdCondition);
    }
    return -1;
}

// A stored activity condition is not an expense type condition: the third condition field takes the
// stored row only when it is the list the row was made on.
bool carriesCondition(const WizardState& state, int position, std::string_view fieldName) {
    // The project and employee fields take their stored rows unconditionally.
    if (position != static_cast<int>(kThirdCondition)) {
        return true;
    }
    const std::string& title = state.ConditionFields[kThirdCondition].Title;
    // The title is compared exactly. A stored ExpenseType condition is skipped while the third
    // list is titled "Activity".
    return (fieldName == "Activity" && title == "Activity") ||
           (fieldName == "ExpenseType" && title == "Expense Type");
}

// A row is stored for a field on the report, or for one carrying a sort, a condition or a role
// other than 0, so off-report sort and condition fields survive a save.
bool writesRow(const CatalogueField& field) {
    return field.OnReport || field.FieldSorting > 0 || field.FieldCondition > 0 || field.Row > 0;
}

}  // namespace

// Nothing is read for a definition not yet stored. Rows whose Name is not in the catalogue are
// skipped. FieldCondition is left to LoadReportConditions.
void LoadReportFields(WizardState& state, const WizardReport& entry, host::Connection& reportsDb) {
    if (entry.ID <= 0) {
        return;
    }
    using reports::codeOf;
    using reports::FieldRole;
    for (host::Recordset rs = reportsDb.query(kFieldsOfReport, {entry.ID}); !rs.eof(); rs.moveNext()) {
        CatalogueField* field = fieldByName(state.FieldCatalogue, host::toText(rs.field("Name")));
        if (field == nullptr) {
            continue;
        }
        field->Row = smallInt(rs.field("Row"));
        if (field->Row == codeOf(FieldRole::Ordinary)) {
            // A row kept only for a sort or condition has Num 0 and stays off the report.
            field->OnReport = smallInt(rs.field("Num")) > 0;
        } else if (field->Row == codeOf(FieldRole::ColumnHeading)) {
            // Column-heading and value rows set only the state's caption here. Their Num and the
            // other columns are still copied below.
            state.ColumnFieldCaption = field->FieldCaption;
        } else if (field->Row == codeOf(FieldRole::Value)) {
            state.ValueFieldCaption = field->FieldCaption;
        }
        field->Num = smallInt(rs.field("Num"));
        field->Grouping = smallInt(rs.field("Grouping"));
        field->NumGrouping = smallInt(rs.field("NumGrouping"));
        field->FieldSorting = smallInt(rs.field("FieldSorting"));
        field->NumSorting = smallInt(rs.field("NumSorting"));
    }
}

void LoadReportFields(WizardState& state, const WizardReport& entry, std::string_view appPath) {
    if (entry.ID > 0) {
        host::Connection db = openReports(appPath);
        LoadReportFields(state, entry, db);
    }
}

// The condition fields' value lists must already be filled: marks go to existing positions and
// codes. An empty list marks nothing but still turns the field's condition on.
void LoadReportConditions(WizardState& state, const WizardReport& entry, host::Connection& reportsDb) {
    if (entry.ID <= 0) {
        return;
    }
    for (host::Recordset rs = reportsDb.query(kFieldsOfReport, {entry.ID}); !rs.eof(); rs.moveNext()) {
        const int condition = smallInt(rs.field("FieldCondition"));
        const int position = conditionPositionOf(host::toText(rs.field("Name")));
        if (condition <= 0 || position < 0 ||
            !carriesCondition(state, position, host::toText(rs.field("Name")))) {
            continue;
        }
        ConditionField& field = state.ConditionFields[static_cast<std::size_t>(position)];
        field.InUse = true;
        // The bounds guard keeps a short list from being indexed at a fixed line it lacks.
        const auto mark = [&field](std::size_t i) {
            if (i < field.Values.size()) {
                field.Values[i].Marked = true;
            }
        };
        if (condition == 1) {
            mark(kActiveValue);
        } else if (condition == 2) {
            mark(kInactiveValue);
        } else if (condition == 3) {
            // Items are matched by ValueCode from kFirstItemValue on. A stored code absent from
            // the current list marks nothing.
            host::Recordset values = reportsDb.query(
                "SELECT Name, IDField FROM ReportConditions WHERE ReportConditions.IDField = ?",
                {keyOf(rs.field("ID"))});
            for (; !values.eof(); values.moveNext()) {
                const std::string code = host::toText(values.field("Name"));
                for (std::size_t i = kFirstItemValue; i < field.Values.size(); ++i) {
                    if (field.Values[i].ValueCode == code) {
                        field.Values[i].Marked = true;
                    }
                }
            }
        }
    }
}

void LoadReportConditions(WizardState& state, const WizardReport& entry, std::string_view appPath) {
    if (entry.ID > 0) {
        host::Connection db = openReports(appPath);
        LoadReportConditions(state, entry, db);
    }
}

void SaveReportDefinition(WizardState& state, host::Connection& reportsDb) {
    const WizardReport& entry = state.currentEntry();
    const std::int64_t k = state.CurrentReport;
    std::int64_t reportId = entry.ID;
    std::map<std::size_t, std::int64_t> fieldIds;

    // Every write below happens within this one transaction.
    host::Transaction transaction(reportsDb);
    if (reportId != 0) {
        // The current report's index is stored as Reports.Num.
        reportsDb.execute(
            "UPDATE Reports SET Name = ?, Estimate = ?, TypeReport = ?, Template = ?, Num = ?, "
            "SelectedField = ? WHERE Reports.ID = ?",
            {entry.Name, std::int64_t{entry.Estimate}, std::int64_t{entry.TypeReport}, entry.Template, k,
             std::int64_t{entry.SelectedField}, reportId});
        // Conditions are deleted before fields because the subquery finds them through the
        // report's ReportFields rows.
        reportsDb.execute(
            "DELETE FROM ReportConditions WHERE IDField IN "
            "(SELECT ID FROM ReportFields WHERE ReportFields.Report = ?)",
            {reportId});
        // All field rows are then rewritten from the catalogue below rather than updated one by
        // one.
        reportsDb.execute("DELETE FROM ReportFields WHERE ReportFields.Report = ?", {reportId});
    } else {
        reportsDb.execute(
            "INSERT INTO Reports (Name, Estimate, TypeReport, Template, Num, SelectedField) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {entry.Name, std::int64_t{entry.Estimate}, std::int64_t{entry.TypeReport}, entry.Template, k,
             std::int64_t{entry.SelectedField}});
        // A new definition takes the key the insert just made. Field rows need it as their Report.
        reportId = reportsDb.lastInsertId();
    }
    for (std::size_t i = 0; i < state.FieldCatalogue.size(); ++i) {
        const CatalogueField& field = state.FieldCatalogue[i];
        if (!writesRow(field)) {
            continue;
        }
        reportsDb.execute(
            "INSERT INTO ReportFields (Name, Report, \"Row\", Num, \"Grouping\", NumGrouping, "
            "FieldCondition, "
            "FieldSorting, NumSorting) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {field.Name, reportId, std::int64_t{field.Row}, std::int64_t{field.Num},
             std::int64_t{field.Grouping}, std::int64_t{field.NumGrouping},
             std::int64_t{field.FieldCondition}, std::int64_t{field.FieldSorting},
             std::int64_t{field.NumSorting}});
        const std::int64_t fieldId = reportsDb.lastInsertId();
        // New field IDs are only collected here. They reach the catalogue after commit.
        fieldIds[i] = fieldId;
        // Only condition 3 has item rows. Active and Inactive are stored in FieldCondition alone.
        if (field.FieldCondition != 3) {
            continue;
        }
        // A negative ConditionIndex becomes a huge size here, so it is skipped like any index past
        // the condition fields.
        const auto position = static_cast<std::size_t>(field.ConditionIndex);
        if (position >= state.ConditionFields.size()) {
            continue;
        }
        const std::vector<ConditionValue>& values = state.ConditionFields[position].Values;
        // The fixed Active and Inactive lines are never written as ReportConditions.
        for (std::size_t v = kFirstItemValue; v < values.size(); ++v) {
            if (values[v].Marked) {
                reportsDb.execute("INSERT INTO ReportConditions (Name, IDField) VALUES (?, ?)",
                                  {values[v].ValueCode, fieldId});
            }
        }
    }
    transaction.commit();

    // The state's IDs change only once commit has returned. A later save of the same report then
    // updates rather than inserts.
    state.currentEntry().ID = reportId;
    for (const auto& [index, id] : fieldIds) {
        state.FieldCatalogue[index].ID = id;
    }
}

void SaveReportDefinition(WizardState& state, std::string_view appPath) {
    // This connection is opened for the one save and closed when it goes out of scope.
    host::Connection db = openReports(appPath);
    SaveReportDefinition(state, db);
}

}  // namespace horalux::wizard
