// The columns of the working table that report definitions may name, with the kind of value each holds.
// Every field name that goes into report SQL is looked up here first and spelled as found here.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace horalux::reports {

enum class ColumnKind { Text, Integer, Number, Date, Duration };

struct WorkingColumn {
    std::string_view name;
    ColumnKind kind;
};

// The column a report field names (case does not matter), or null when the name is not a report field.
const WorkingColumn* findReportField(std::string_view name);
// The status column ("ProjectStatus"...) of a reference field, or null for fields that have none.
const WorkingColumn* findStatusColumn(std::string_view fieldName);

// "reports.mdb" and "temp.mdb" in the installation folder.
std::filesystem::path reportsDatabasePath(std::string_view appPath);
std::filesystem::path tempDatabasePath(std::string_view appPath);

}  // namespace horalux::reports
