// The SQL scripts an installation is made with: the two database schemas and the starter definitions.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace horalux::reports {

// The schema version of "reports.mdb" (its PRAGMA user_version), set when setup makes the file; 0 is a
// file made before versions were kept. Raise it with every change of data/schema/reports.sql.
inline constexpr int kReportsDatabaseVersion = 1;

const char* reportsSchemaScript();
// The working table's schema, made from its column list (workingtable.h), with its version.
std::string tempSchemaScript();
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

// A database of an installation that setup found broken and made again.
struct DatabaseRepair {
    std::filesystem::path file;
    std::optional<std::filesystem::path> keptAs;  // where the damaged file went, when it held anything
    std::string problem;                          // what was wrong with it
};

// Makes "reports.mdb" (schema and, when asked, the starter definitions) and "temp.mdb" in `folder`, each
// with its schema version, each written whole. A sound "reports.mdb" is left as it is: an installation
// never loses its definitions; one that cannot be read whole (a setup killed half-way, a damaged disk) is
// kept aside as "reports.mdb.damaged" and made again. An existing "temp.mdb" that is damaged or of another
// version is made again: it holds no data of its own. Returns what was made again. Throws DatabaseError,
// base::FileWriteError or std::filesystem::filesystem_error.
std::vector<DatabaseRepair> createReportDatabases(const std::filesystem::path& folder,
                                                  bool withStarterReports);

// Whether `file` is a working database of this program's version with every column of the list, every page
// of it readable. False for a file that cannot be opened or read.
bool isCurrentWorkingDatabase(const std::filesystem::path& file);

// Writes a new working database, empty, as `file` from the column list, whole (base/atomicfile.h): an
// existing file is replaced only once the new one is complete. Throws DatabaseError or
// base::FileWriteError.
void writeWorkingDatabase(const std::filesystem::path& file, mode_t mode);

}  // namespace horalux::reports
