// `horalux setup [--app-path DIR]`: an installation folder with the report databases and templates.
#include "cli/commands/setup.h"

#include "addin/host/database.h"
#include "addin/reports/installscripts.h"
#include "addin/reports/reportdefinition.h"
#include "addin/settings/settingsstore.h"
#include "cli/command.h"
#include "platform/registry/registry.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace horalux::cli {

namespace {

std::string withTrailingSlash(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') {
        text += '/';
    }
    return text;
}

void noteFile(InstallationReport& report, const std::filesystem::path& file, bool existedBefore) {
    (existedBefore ? report.kept : report.created).push_back(file.string());
}

}  // namespace

std::filesystem::path defaultAppPath() {
    if (geteuid() == 0) {
        return "/opt/horalux";
    }
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && *dataHome != '\0') {
        return std::filesystem::path(dataHome) / "horalux";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        throw CommandError("no installation folder: neither XDG_DATA_HOME nor HOME is set; use --app-path");
    }
    return std::filesystem::path(home) / ".local" / "share" / "horalux";
}

InstallationReport installApplication(const std::filesystem::path& folder) {
    InstallationReport report;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw CommandError(
            fmt::format("cannot create the installation folder {}: {}", folder.string(), ec.message()));
    }
    report.appPath = std::filesystem::absolute(folder).lexically_normal();
    const auto reportsDb = report.appPath / "reports.mdb";
    const auto tempDb = report.appPath / "temp.mdb";
    const bool hadReports = std::filesystem::exists(reportsDb);
    const bool hadTemp = std::filesystem::exists(tempDb);
    try {
        reports::createReportDatabases(report.appPath, true);
        noteFile(report, reportsDb, hadReports);
        noteFile(report, tempDb, hadTemp);
        const auto templates = report.appPath / "templates";
        const auto written = reports::installStarterTemplates(templates);
        for (const reports::StarterTemplate& entry : reports::starterTemplates()) {
            const bool isNew = std::find(written.begin(), written.end(), entry.name) != written.end();
            noteFile(report, templates / entry.name, !isNew);
        }
    } catch (const std::exception& e) {
        throw CommandError(fmt::format("cannot set up {}: {}", report.appPath.string(), e.what()));
    }

    const std::string appPath = withTrailingSlash(report.appPath);
    settings::WriteSetting(registry::Scope::Machine, "AppPath", appPath);
    if (settings::ReadSetting(registry::Scope::Machine, "AppPath") != appPath) {
        throw CommandError(
            fmt::format("the installation is in {} but \"AppPath\" could not be recorded in {}", appPath,
                        registry::registryFile(registry::Scope::Machine).string()));
    }
    return report;
}

std::string requireAppPath() {
    const std::string appPath = settings::ReadSetting(registry::Scope::Machine, "AppPath");
    if (appPath.empty()) {
        throw CommandError("Horalux is not set up here (no \"AppPath\" setting): run `horalux setup` first");
    }
    return appPath;
}

void readableDefinitions(const std::string& appPath) {
    try {
        reports::checkReportsDatabase(appPath);
    } catch (const host::DatabaseError& e) {
        throw CommandError(e.what());
    }
}

void registerSetupCommand(CLI::App& app) {
    auto* command = app.add_subcommand("setup", "Create an installation folder and record it as \"AppPath\"");
    auto folder = std::make_shared<std::string>();
    command->add_option("--app-path", *folder, "Installation folder (default: per-user data folder)");
    command->callback([folder] {
        const InstallationReport report =
            installApplication(folder->empty() ? defaultAppPath() : std::filesystem::path(*folder));
        for (const std::string& file : report.created) {
            std::cout << "created " << file << '\n';
        }
        for (const std::string& file : report.kept) {
            std::cout << "kept    " << file << '\n';
        }
        std::cout << "AppPath " << report.appPath.string() << "/\n";
    });
}

}  // namespace horalux::cli
