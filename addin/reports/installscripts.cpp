// Creating the report databases of an installation from the compiled-in scripts.
#include "addin/reports/installscripts.h"

#include "addin/host/database.h"
#include "addin/reports/workingtable.h"

#include <fstream>
#include <stdexcept>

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

std::vector<std::string> installStarterTemplates(const std::filesystem::path& templatesFolder) {
    std::filesystem::create_directories(templatesFolder);
    std::vector<std::string> written;
    for (const StarterTemplate& entry : starterTemplates()) {
        const std::filesystem::path target = templatesFolder / entry.name;
        if (std::filesystem::exists(target)) {
            continue;
        }
        // Written whole under a temporary name, then renamed into place.
        const std::filesystem::path partial = target.string() + ".part";
        {
            std::ofstream out(partial, std::ios::binary);
            out.write(reinterpret_cast<const char*>(entry.data), static_cast<std::streamsize>(entry.size));
            out.flush();
            if (!out) {
                throw std::runtime_error("cannot write " + partial.string());
            }
        }
        std::filesystem::rename(partial, target);
        written.emplace_back(entry.name);
    }
    return written;
}

}  // namespace horalux::reports
