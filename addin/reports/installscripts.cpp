// Creating the report databases of an installation from the compiled-in scripts.
#include "addin/reports/installscripts.h"

#include "addin/host/database.h"
#include "addin/reports/workingtable.h"
#include "base/atomicfile.h"
#include "base/text.h"

namespace horalux::reports {

namespace {

// A half-made file would pass for an installed one next time: it goes again when a script fails.
void createFrom(const std::filesystem::path& file, const char* schema, const char* content, int version) {
    try {
        host::Connection db = host::Connection::create(file);
        host::Transaction transaction(db);
        db.executeScript(schema);
        db.executeScript(content);
        db.execute("PRAGMA user_version = " + std::to_string(version));
        transaction.commit();
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        throw;
    }
}

}  // namespace

std::string tempSchemaScript() {
    return "-- The working table (\"temp.mdb\"): emptied and refilled from the items of a period before "
           "every\n"
           "-- report. Start holds the day count (days since 1899-12-30, whole days), Duration a fraction of "
           "a day.\n" +
           workingTableSchema() + "PRAGMA user_version = " + std::to_string(kWorkingTableVersion) + ";\n";
}

bool isCurrentWorkingDatabase(const std::filesystem::path& file) {
    try {
        host::Connection db = host::Connection::open(file);
        host::Recordset version = db.query("PRAGMA user_version");
        if (version.eof() || host::toText(version.field(0)) != std::to_string(kWorkingTableVersion)) {
            return false;
        }
        host::Recordset columns =
            db.query("SELECT name FROM pragma_table_info(?)", {std::string(kWorkingTableName)});
        std::vector<std::string> found;
        for (; !columns.eof(); columns.moveNext()) {
            found.push_back(host::toText(columns.field(0)));
        }
        if (found.size() != kWorkingColumns.size()) {
            return false;
        }
        for (std::size_t i = 0; i < found.size(); ++i) {
            if (!base::equalsIgnoreCase(found[i], kWorkingColumns[i].name)) {
                return false;
            }
        }
        return true;
    } catch (const host::DatabaseError&) {
        return false;
    }
}

void writeWorkingDatabase(const std::filesystem::path& file, mode_t mode) {
    base::AtomicFile whole(file, mode);
    {
        // SQLite takes the empty temporary file for a new database.
        host::Connection db = host::Connection::open(whole.temporaryPath());
        host::Transaction transaction(db);
        db.executeScript(tempSchemaScript());
        transaction.commit();
    }
    whole.commit();
}

void createReportDatabases(const std::filesystem::path& folder, bool withStarterReports) {
    const std::filesystem::path reports = reportsDatabasePath(folder.string());
    if (!std::filesystem::exists(reports)) {
        createFrom(reports, reportsSchemaScript(), withStarterReports ? starterReportsScript() : "",
                   kReportsDatabaseVersion);
    }
    const std::filesystem::path temp = tempDatabasePath(folder.string());
    if (!std::filesystem::exists(temp) || !isCurrentWorkingDatabase(temp)) {
        writeWorkingDatabase(temp, base::userFileMode());
    }
}

std::vector<std::string> installStarterTemplates(const std::filesystem::path& templatesFolder) {
    std::filesystem::create_directories(templatesFolder);
    std::vector<std::string> written;
    for (const StarterTemplate& entry : starterTemplates()) {
        const std::filesystem::path target = templatesFolder / entry.name;
        if (std::filesystem::exists(target)) {
            continue;
        }
        base::writeFileAtomically(target,
                                  std::string_view(reinterpret_cast<const char*>(entry.data), entry.size),
                                  base::userFileMode());
        written.emplace_back(entry.name);
    }
    return written;
}

}  // namespace horalux::reports
