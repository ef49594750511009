// Creating the report databases of an installation from the compiled-in scripts.
#include "addin/reports/installscripts.h"

#include "addin/host/database.h"
#include "addin/reports/reportdefinition.h"
#include "addin/reports/workingtable.h"
#include "base/atomicfile.h"
#include "base/text.h"

namespace horalux::reports {

namespace {

// A database written whole (base/atomicfile.h): a setup killed half-way leaves the old file or none, never
// a half-made one that would pass for an installed one next time.
void writeDatabase(const std::filesystem::path& file, mode_t mode, const std::string& schema,
                   const char* content, int version) {
    base::AtomicFile whole(file, mode);
    {
        // SQLite takes the empty temporary file for a new database.
        host::Connection db = host::Connection::open(whole.temporaryPath());
        host::Transaction transaction(db);
        db.executeScript(schema);
        db.executeScript(content);
        db.execute("PRAGMA user_version = " + std::to_string(version));
        transaction.commit();
    }
    whole.commit();
}

// Every page readable and every index consistent: a file cut short or overwritten in part fails here even
// where its schema still reads.
bool passesIntegrityCheck(host::Connection& db) {
    host::Recordset check = db.query("PRAGMA quick_check");
    return !check.eof() && host::toText(check.field(0)) == "ok";
}

// The damaged file moved to "NAME.damaged" (or "NAME.damaged-2", ...) beside it, for whoever wants to
// rescue what it held. An empty file holds nothing and is simply replaced.
std::optional<std::filesystem::path> keepDamagedDatabase(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) == 0 && !ec) {
        return std::nullopt;
    }
    std::filesystem::path kept = file.string() + ".damaged";
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(kept, ec)); ++n) {
        kept = file.string() + ".damaged-" + std::to_string(n);
    }
    std::filesystem::rename(file, kept);  // throws filesystem_error: the setup then says why
    return kept;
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
        return passesIntegrityCheck(db);
    } catch (const host::DatabaseError&) {
        return false;
    }
}

void writeWorkingDatabase(const std::filesystem::path& file, mode_t mode) {
    writeDatabase(file, mode, tempSchemaScript(), "", kWorkingTableVersion);
}

std::vector<DatabaseRepair> createReportDatabases(const std::filesystem::path& folder,
                                                  bool withStarterReports) {
    std::vector<DatabaseRepair> repaired;
    const std::filesystem::path reports = reportsDatabasePath(folder.string());
    std::error_code ec;
    const bool hadReports = std::filesystem::exists(std::filesystem::symlink_status(reports, ec));
    std::string problem;
    if (hadReports) {
        try {
            checkReportsDatabase(folder.string());
        } catch (const host::DatabaseError& e) {
            problem = e.what();
        }
    }
    if (!hadReports || !problem.empty()) {
        const std::optional<std::filesystem::path> keptAs =
            hadReports ? keepDamagedDatabase(reports) : std::nullopt;
        writeDatabase(reports, base::userFileMode(), reportsSchemaScript(),
                      withStarterReports ? starterReportsScript() : "", kReportsDatabaseVersion);
        if (hadReports) {
            repaired.push_back({reports, keptAs, problem});
        }
    }
    // The installation's working table holds no data of its own: one that does not fit is made again.
    const std::filesystem::path temp = tempDatabasePath(folder.string());
    const bool hadTemp = std::filesystem::exists(std::filesystem::symlink_status(temp, ec));
    if (!hadTemp || !isCurrentWorkingDatabase(temp)) {
        writeWorkingDatabase(temp, base::userFileMode());
        if (hadTemp) {
            repaired.push_back({temp, std::nullopt,
                                "the working table " + temp.string() +
                                    " was damaged or of another version; it was made again"});
        }
    }
    return repaired;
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
