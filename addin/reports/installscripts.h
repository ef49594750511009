// The SQL scripts an installation is made with: the two database schemas and the starter definitions.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace horalux::reports {

const char* reportsSchemaScript();
const char* tempSchemaScript();
const char* starterReportsScript();

// A template file that comes with the product.
struct StarterTemplate {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};
std::vector<StarterTemplate> starterTemplates();

// Writes the starter templates into `templatesFolder`, keeping files that exist (a user may have edited
// them). Returns the names written. Throws std::runtime_error when a file cannot be written.
std::vector<std::string> installStarterTemplates(const std::filesystem::path& templatesFolder);

// Makes "reports.mdb" (schema and, when asked, the starter definitions) and "temp.mdb" in `folder`.
// Existing files are left as they are: an installation never loses its definitions. Throws DatabaseError.
void createReportDatabases(const std::filesystem::path& folder, bool withStarterReports);

}  // namespace horalux::reports
