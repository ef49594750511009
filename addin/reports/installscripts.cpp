// Creating the report databases of an installation from the compiled-in scripts.
#include "addin/reports/installscripts.h"

#include "addin/host/database.h"
#include "addin/reports/workingtable.h"

namespace horalux::reports {

namespace {

// A half-made file would pass for an installed one next time: it goes again when a script fails.
void createFrom(const std::filesystem::path& file, const char* schema, const char* content) {
    try {
        host::Connection db = host::Connection::create(file);
        host::Transaction transaction(db);
        db.executeScript(schema);
        db.executeScript(content);
        transaction.commit();
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        throw;
    }
}

}  // namespace

void createReportDatabases(const std::filesystem::path& folder, bool withStarterReports) {
    const std::filesystem::path reports = reportsDatabasePath(folder.string());
    if (!std::filesystem::exists(reports)) {
        createFrom(reports, reportsSchemaScript(), withStarterReports ? starterReportsScript() : "");
    }
    const std::filesystem::path temp = tempDatabasePath(folder.string());
    if (!std::filesystem::exists(temp)) {
        createFrom(temp, tempSchemaScript(), "");
    }
}

}  // namespace horalux::reports
