// `horalux setup [--app-path DIR] [--addin FILE]`: an installation folder with the report databases,
// templates, help file and add-in library, and the add-in registered; `horalux setup --unregister`.
#include "cli/commands/setup.h"

#include "addin/core/addinregistration.h"
#include "addin/host/database.h"
#include "addin/host/plugin.h"
#include "addin/host/registration.h"
#include "addin/reports/installscripts.h"
#include "addin/reports/reportdefinition.h"
#include "addin/settings/settingsstore.h"
#include "addin/settings/tipofday.h"
#include "base/atomicfile.h"
#include "cli/command.h"
#include "platform/registry/registry.h"

#include <dlfcn.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

// The installation's databases, each checked when it is there already and made again when broken.
void installDatabases(InstallationReport& report) {
    const auto reportsDb = report.appPath / "reports.mdb";
    const auto tempDb = report.appPath / "temp.mdb";
    const bool hadReports = std::filesystem::exists(reportsDb);
    const bool hadTemp = std::filesystem::exists(tempDb);
    const std::vector<reports::DatabaseRepair> repairs = reports::createReportDatabases(report.appPath, true);
    const auto wasRepaired = [&repairs](const std::filesystem::path& file) {
        return std::any_of(repairs.begin(), repairs.end(),
                           [&file](const reports::DatabaseRepair& repair) { return repair.file == file; });
    };
    for (const auto& [file, existed] : {std::pair{reportsDb, hadReports}, std::pair{tempDb, hadTemp}}) {
        if (!wasRepaired(file)) {
            noteFile(report, file, existed);
        }
    }
    for (const reports::DatabaseRepair& repair : repairs) {
        std::string line = repair.file.string() + " (" + repair.problem + ")";
        if (repair.keptAs) {
            line += "; the damaged file was kept as " + repair.keptAs->string();
        }
        report.repaired.push_back(std::move(line));
    }
}

// The Tip of the Day's file, and the language that names it when none was chosen before.
void installTips(InstallationReport& report) {
    const auto [file, written] = settings::installShippedTips(report.appPath);
    noteFile(report, file, !written);
    if (settings::ReadSetting(registry::Scope::Machine, "Language").empty()) {
        settings::WriteSetting(registry::Scope::Machine, "Language", "en");
    }
}

constexpr const char* kAddInLibrary = "libhoralux.so";
constexpr const char* kHelpFile = "horalux.chm";

// The add-in library that comes with this horalux: beside it (an installed bin folder holding both), in
// the installation its programs live in (AppPath/bin), in the build tree (cli/ and addin/plugin/ side by
// side), or in ../lib/horalux of an installation prefix.
std::optional<std::filesystem::path> bundledAddIn() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate : {folder / kAddInLibrary, folder / ".." / kAddInLibrary,
                                                   folder / ".." / "addin" / "plugin" / kAddInLibrary,
                                                   folder / ".." / "lib" / "horalux" / kAddInLibrary}) {
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate.lexically_normal();
        }
    }
    return std::nullopt;
}

// Copies a file whole, so that a host that has the old library loaded keeps running on it.
void copyWhole(const std::filesystem::path& from, const std::filesystem::path& to) {
    try {
        base::copyFileAtomically(from, to);
    } catch (const base::FileWriteError& e) {
        throw CommandError(fmt::format("cannot copy {}: {}", from.string(), e.what()));
    }
}

// Loads the library and calls one of its entry points, as a host would.
template <typename Entry, typename... Args>
std::int32_t callEntryPoint(const std::filesystem::path& library, const char* name, Args... args) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        throw CommandError(fmt::format("cannot load the add-in {}: {}", library.string(), why ? why : "?"));
    }
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, name));
    const std::int32_t result = entry != nullptr ? entry(args...) : host::kPluginFailed;
    dlclose(handle);
    if (entry == nullptr) {
        throw CommandError(fmt::format("{} is not a Horalux add-in: it has no {}", library.string(), name));
    }
    return result;
}

// Copies the add-in library and the help file that lies beside it into the installation and registers
// the installed copy, so the installation keeps working when the build or package folder goes away.
// Returns the files it replaced; new ones join the report's created files.
std::vector<std::string> installAddIn(const std::filesystem::path& library, InstallationReport& report) {
    std::vector<std::string> replaced;
    const auto install = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
        const bool existed = std::filesystem::exists(to);
        copyWhole(from, to);
        (existed ? replaced : report.created).push_back(to.string());
    };
    const std::filesystem::path installed = report.appPath / kAddInLibrary;
    install(library, installed);
    if (const auto help = library.parent_path() / kHelpFile; std::filesystem::exists(help)) {
        install(help, report.appPath / kHelpFile);
    }
    if (callEntryPoint<::HoraluxDllRegisterServer>(installed, "DllRegisterServer", installed.c_str()) !=
        host::kPluginOk) {
        throw CommandError(fmt::format("the add-in {} could not be registered in {}", installed.string(),
                                       registry::registryFile(registry::Scope::User).string()));
    }
    return replaced;
}

// The library the registration names, else the installation's copy; none when neither is there.
std::optional<std::filesystem::path> registeredAddIn() {
    const auto clsid = registry::readRegistryValue(registry::Scope::User,
                                                   host::registration::progIdKey(core::kConnectProgId),
                                                   host::registration::kClsidValue);
    if (clsid && std::holds_alternative<std::string>(*clsid)) {
        const auto library = registry::readRegistryValue(
            registry::Scope::User, host::registration::classKey(std::get<std::string>(*clsid)),
            host::registration::kLibraryValue);
        if (library && std::holds_alternative<std::string>(*library) &&
            std::filesystem::is_regular_file(std::get<std::string>(*library))) {
            return std::get<std::string>(*library);
        }
    }
    const std::string appPath = settings::ReadSetting(registry::Scope::Machine, "AppPath");
    if (!appPath.empty() && std::filesystem::is_regular_file(appPath + kAddInLibrary)) {
        return appPath + kAddInLibrary;
    }
    return std::nullopt;
}

void unregisterAddIn() {
    // The library removes its own entries; without a loadable library the same list is removed from here.
    bool removed = false;
    if (const auto library = registeredAddIn()) {
        try {
            removed = callEntryPoint<::HoraluxDllUnregisterServer>(*library, "DllUnregisterServer") ==
                      host::kPluginOk;
        } catch (const CommandError&) {
            removed = false;
        }
    }
    if (!removed && !core::unregisterAddIn()) {
        throw CommandError(fmt::format("the add-in's registration could not be removed from {}",
                                       registry::registryFile(registry::Scope::User).string()));
    }
}

// The shipped files the store installer reads from the installation: the empty store and the home page
// shown on its root folder.
constexpr std::array<const char*, 2> kProductFiles = {"blank.pst", "horalux.html"};

// A product file that comes with this horalux: beside it, in the installation its programs live in
// (AppPath/bin), in the build tree (made beside storeprep), or in ../lib/horalux of an installation prefix.
std::optional<std::filesystem::path> bundledProductFile(const std::string& name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::nullopt;
    }
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / name, folder / ".." / name, folder / ".." / "setup" / "storeprep" / name,
          folder / ".." / "lib" / "horalux" / name}) {
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate.lexically_normal();
        }
    }
    return std::nullopt;
}

// Copies the product files into the installation, replacing older copies; returns the files it replaced
// and the names it found nowhere.
struct ProductFilesReport {
    std::vector<std::string> replaced;
    std::vector<std::string> missing;
};
ProductFilesReport installProductFiles(InstallationReport& report) {
    ProductFilesReport result;
    for (const char* name : kProductFiles) {
        const auto from = bundledProductFile(name);
        const std::filesystem::path to = report.appPath / name;
        std::error_code ec;
        if (!from) {
            result.missing.emplace_back(name);
            continue;
        }
        if (std::filesystem::equivalent(*from, to, ec)) {
            report.kept.push_back(to.string());
            continue;
        }
        const bool existed = std::filesystem::exists(to, ec);
        copyWhole(*from, to);
        (existed ? result.replaced : report.created).push_back(to.string());
    }
    return result;
}

}  // namespace

std::optional<std::filesystem::path> installBundledAddIn(InstallationReport& report) {
    const auto library = bundledAddIn();
    if (!library) {
        return std::nullopt;
    }
    installAddIn(*library, report);
    return report.appPath / kAddInLibrary;
}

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
    try {
        installDatabases(report);
        const auto templates = report.appPath / "templates";
        const auto written = reports::installStarterTemplates(templates);
        for (const reports::StarterTemplate& entry : reports::starterTemplates()) {
            const bool isNew = std::find(written.begin(), written.end(), entry.name) != written.end();
            noteFile(report, templates / entry.name, !isNew);
        }
        installTips(report);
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
    auto* command = app.add_subcommand(
        "setup", "Create an installation folder, record it as \"AppPath\" and register the add-in");
    struct Options {
        std::string folder;
        std::string addIn;
        bool unregister = false;
    };
    auto options = std::make_shared<Options>();
    command->add_option("--app-path", options->folder, "Installation folder (default: per-user data folder)");
    command->add_option("--addin", options->addIn,
                        "Add-in library to install (default: the libhoralux.so that comes with horalux)");
    command->add_flag("--unregister", options->unregister,
                      "Remove the add-in's registration (the installation folder stays)");
    command->callback([options] {
        if (options->unregister) {
            unregisterAddIn();
            std::cout << "unregistered " << core::kConnectProgId << '\n';
            return;
        }
        InstallationReport report = installApplication(
            options->folder.empty() ? defaultAppPath() : std::filesystem::path(options->folder));
        const std::optional<std::filesystem::path> library =
            options->addIn.empty() ? bundledAddIn() : std::optional(std::filesystem::path(options->addIn));
        std::vector<std::string> replaced;
        if (library) {
            replaced = installAddIn(*library, report);
        }
        const ProductFilesReport productFiles = installProductFiles(report);
        replaced.insert(replaced.end(), productFiles.replaced.begin(), productFiles.replaced.end());
        for (const std::string& file : report.created) {
            std::cout << "created " << file << '\n';
        }
        for (const std::string& file : replaced) {
            std::cout << "updated " << file << '\n';
        }
        for (const std::string& file : report.kept) {
            std::cout << "kept    " << file << '\n';
        }
        for (const std::string& file : report.repaired) {
            std::cout << "repaired " << file << '\n';
        }
        std::cout << "AppPath " << report.appPath.string() << "/\n";
        for (const std::string& name : productFiles.missing) {
            std::cerr << "note: no " << name
                      << " was found beside horalux, so storeprep cannot install a store "
                         "from this installation\n";
        }
        if (library) {
            std::cout << "registered " << core::kConnectProgId << ' '
                      << (report.appPath / kAddInLibrary).string() << '\n';
        } else {
            std::cerr
                << "note: no add-in library (" << kAddInLibrary
                << ") was found beside horalux, so the desktop gets no Horalux menu; use --addin FILE\n";
        }
    });
}

}  // namespace horalux::cli
