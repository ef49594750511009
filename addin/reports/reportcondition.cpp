// The report condition shared by the plain and cross generators.
#include "addin/reports/reportcondition.h"

#include "addin/reports/reportrun.h"
#include "addin/reports/workingtable.h"

#include <utility>

namespace horalux::reports {

void SqlCondition::add(const std::string& term, const std::vector<host::DbValue>& termValues) {
    // The first term is taken as it is and later ones get " and " in front, so adding "(A)" and
    // then "(B)" gives "(A) and (B)". Values are appended in the same order, so each "?" meets its
    // own value.
    text += text.empty() ? term : " and " + term;
    values.insert(values.end(), termValues.begin(), termValues.end());
}

std::string SqlCondition::whereClause() const {
    return text.empty() ? std::string() : " WHERE (" + text + ")";
}

std::string columnRef(const std::string& fieldName) {
    // A name outside the catalogue throws instead of yielding a column, because no working-table
    // column could be compared.
    const WorkingColumn* column = findReportField(fieldName);
    if (column == nullptr) {
        throw ReportError("the report uses an unknown field \"" + fieldName + "\"");
    }
    return "Expenses." + std::string(column->name);
}

SqlCondition buildReportCondition(host::Connection& reportsDb, std::int64_t reportId) {
    SqlCondition condition;
    host::Recordset status = reportsDb.query(
        "SELECT ReportFields.Name, ReportFields.FieldCondition FROM ReportFields "
        "WHERE ReportFields.FieldCondition IN (1, 2) AND ReportFields.Report = ? ORDER BY ReportFields.ID",
        {reportId});
    // FieldCondition 1 tests the status column for 1 and 2 tests it for 0. The digit is written
    // into the text, so these terms carry no bound values.
    for (; !status.eof(); status.moveNext()) {
        const std::string name = host::toText(status.field("Name"));
        const WorkingColumn* statusColumn = findStatusColumn(name);
        if (statusColumn == nullptr) {
            throw ReportError("the field \"" + name + "\" has no status to test");
        }
        const bool active = host::toNumber(status.field("FieldCondition")) == 1;
        condition.add("(Expenses." + std::string(statusColumn->name) + " = " + (active ? "1" : "0") + ")");
    }

    // Values of one field are alternatives; fields keep the order in which their first value arrives.
    std::vector<std::pair<std::string, std::vector<host::DbValue>>> groups;
    host::Recordset values = reportsDb.query(
        "SELECT ReportFields.Name, ReportConditions.Name AS FCond FROM ReportFields "
        "INNER JOIN ReportConditions ON ReportFields.ID = ReportConditions.IDField "
        "WHERE ReportFields.Report = ? AND ReportFields.FieldCondition = 3 "
        "ORDER BY ReportFields.ID, ReportConditions.rowid",
        {reportId});
    for (; !values.eof(); values.moveNext()) {
        const std::string column = columnRef(host::toText(values.field("Name")));
        // The linear search keeps fields in the order of their first value. Groups are keyed by
        // the resolved column, so two report fields naming the same working column share one group
        // of alternatives.
        auto group = groups.begin();
        while (group != groups.end() && group->first != column) {
            ++group;
        }
        if (group == groups.end()) {
            groups.emplace_back(column, std::vector<host::DbValue>{});
            group = groups.end() - 1;
        }
        group->second.push_back(values.field("FCond"));
    }
    for (const auto& [column, accepted] : groups) {
        std::string term;
        for (std::size_t i = 0; i < accepted.size(); ++i) {
            // Two accepted values build "(Expenses.X = ?) or (Expenses.X = ?)", which is then
            // wrapped in parentheses so the "or" stays inside the surrounding " and ". A single
            // value stays "(Expenses.X = ?)".
            term += (i == 0 ? "" : " or ") + std::string("(") + column + " = ?)";
        }
        condition.add(accepted.size() > 1 ? "(" + term + ")" : term, accepted);
    }
    return condition;
}

}  // namespace horalux::reports
