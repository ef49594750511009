// The SQL scripts an installation is made with: the two database schemas and the starter definitions.
#pragma once

#include <filesystem>

namespace horalux::reports {

const char* reportsSchemaScript();
const char* tempSchemaScript();
const char* starterReportsScript();

// Makes "reports.mdb" (schema and, when asked, the starter definitions) and "temp.mdb" in `folder`.
// Existing files are left as they are: an installation never loses its definitions. Throws DatabaseError.
void createReportDatabases(const std::filesystem::path& folder, bool withStarterReports);

}  // namespace horalux::reports
