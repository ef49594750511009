// Conditions over the working table: terms joined with " and ", each value bound rather than written into
// the statement, so codes and group values with quotes or of numeric columns compare as they are.
#pragma once

#include "addin/host/database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace horalux::reports {

struct SqlCondition {
    std::string text;  // empty: no condition
    std::vector<host::DbValue> values;

    void add(const std::string& term, const std::vector<host::DbValue>& termValues = {});
    // " WHERE (...)" or empty.
    std::string whereClause() const;
};

// The report's own condition: active/inactive status terms first, then per field its accepted values.
// Throws ReportError for a condition on a field without a status column or outside the catalogue.
SqlCondition buildReportCondition(host::Connection& reportsDb, std::int64_t reportId);

// "Expenses.<column>" for a report field, spelled as the working table spells it; throws ReportError for
// names outside the field catalogue.
std::string columnRef(const std::string& fieldName);

}  // namespace horalux::reports
