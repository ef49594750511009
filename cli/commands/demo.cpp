// `horalux demo [DIR] [--no-pdf]`: an installation with the add-in registered, a demo store with three months
// of data and every stored report of the last full month, as workbooks and, where LibreOffice is installed,
// as PDFs, all inside DIR (both registry files too, so the user's own settings are never touched).
#include "addin/core/addinregistration.h"
#include "addin/reports/reportdefinition.h"
#include "addin/reports/reportperiod.h"
#include "addin/settings/settingsstore.h"
#include "base/isodate.h"
#include "cli/command.h"
#include "cli/commands/demodata.h"
#include "cli/commands/pdfexport.h"
#include "cli/commands/reportrun.h"
#include "cli/commands/setup.h"
#include "cli/commands/storesession.h"
#include "hosts/headless/registryprofile.h"
#include "platform/store/blankstore.h"

#include <fmt/format.h>

#include <cstdlib>
#include <iostream>

namespace horalux::cli {

namespace {

void keepRegistryInside(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "registry");
    setenv("HORALUX_USER_REGISTRY", (folder / "registry" / "user.json").c_str(), 1);
    setenv("HORALUX_MACHINE_REGISTRY", (folder / "registry" / "machine.json").c_str(), 1);
}

void writeCompanySettings() {
    using Scope = host::SettingsScope;
    settings::WriteSetting(Scope::User, "Company_Name", "Velbrook Demo Consulting");
    settings::WriteSetting(Scope::User, "Street_Address", "12 Harbour Lane, Seaford");
    settings::WriteSetting(Scope::User, "Phone_Fax", "+1 555 0100 / +1 555 0101");
    settings::WriteSetting(Scope::User, "Web_Email", "www.example.com / office@example.com");
}

// The demo's own store, made afresh on every run; it is the only store of the demo's profile.
void makeDemoStore(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        std::filesystem::remove(file.string() + suffix, ignored);
    }
    const base::RegionalSettings regional = host::settingsService()->regionalSettings();
    const store::StoreOptions options = store::optionsFor(regional);
    store::createBlankStore(file, options);
    auto storage = std::make_shared<desktop::RegistryProfileStorage>();
    storage->save({});
    store::StoreNameSpace profile(storage, options);
    profile.AddStore(file.string());
}

std::vector<reports::ReportDefinition> storedReports(const std::string& appPath) {
    reports::ReportList list;
    list.FillReportList(appPath);
    std::vector<reports::ReportDefinition> result;
    for (std::size_t i = 0; i < list.names().size(); ++i) {
        if (auto report = reports::readReportAt(appPath, static_cast<int>(i))) {
            result.push_back(*report);
        }
    }
    if (result.empty()) {
        throw CommandError("the demo installation has no reports");
    }
    return result;
}

// The PDFs of the written workbooks, one LibreOffice run for all; without LibreOffice the demo says how
// to get it and is done all the same.
void writePdfs(const std::vector<std::filesystem::path>& workbooks) {
    if (findLibreOffice().empty()) {
        std::cerr << "horalux: note: " << kLibreOfficeMissing << '\n';
        return;
    }
    try {
        for (const std::filesystem::path& pdf : convertToPdf(workbooks)) {
            std::cout << pdf.string() << '\n';
        }
    } catch (const std::runtime_error& e) {
        std::cerr << "horalux: warning: " << e.what() << '\n';
    }
}

// A text as one word for a POSIX shell.
std::string shellWord(const std::string& text) {
    if (!text.empty() &&
        text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=:,") ==
            std::string::npos) {
        return text;
    }
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The commands that run the demo's reports again, with its settings and its own month spelled out, so
// they can be copied as they stand whatever month it is later (on stderr: stdout lists the files made).
void printReportCommands(const std::filesystem::path& root,
                         const std::vector<reports::ReportDefinition>& stored, base::DateTime begin,
                         base::DateTime end) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string horalux = ec || self.filename() != "horalux" ? "horalux" : shellWord(self.string());
    const std::string period =
        fmt::format("--from {} --to {}", base::formatIsoDate(begin), base::formatIsoDate(end));
    std::cerr << "\nTo run the demo's reports yourself, with its settings and its month:\n"
              << "  export HORALUX_USER_REGISTRY=" << shellWord((root / "registry" / "user.json").string())
              << " HORALUX_MACHINE_REGISTRY=" << shellWord((root / "registry" / "machine.json").string())
              << '\n'
              << "  " << horalux << " reports\n";
    for (const reports::ReportDefinition& report : stored) {
        std::cerr << "  " << horalux << " report " << shellWord(report.name) << ' ' << period << '\n';
    }
    if (!stored.empty()) {
        std::cerr << "  " << horalux << " report " << shellWord(stored.front().name) << ' ' << period
                  << " -o report.pdf --open\n";
    }
}

}  // namespace

void registerDemoCommand(CLI::App& app) {
    auto* command = app.add_subcommand(
        "demo", "Make a demo installation with data and run every stored report of the last full month");
    auto folder = std::make_shared<std::string>("demo");
    auto noPdf = std::make_shared<bool>(false);
    command->add_option("dir", *folder, "Folder for everything the demo makes (default: ./demo)");
    command->add_flag("--no-pdf", *noPdf, "Write the workbooks only, no PDFs");
    command->callback([folder, noPdf] {
        const std::filesystem::path root = std::filesystem::absolute(*folder).lexically_normal();
        keepRegistryInside(root);
        InstallationReport installation = installApplication(root / "app");
        // Registered in the demo's own settings, so the desktop on the demo shows the add-in's menu.
        if (const auto addIn = installBundledAddIn(installation)) {
            std::cout << "registered " << core::kConnectProgId << ' ' << addIn->string() << '\n';
        } else {
            std::cerr << "horalux: note: no add-in library (libhoralux.so) comes with this horalux, so the "
                         "desktop on the demo gets no Horalux menu\n";
        }
        writeCompanySettings();
        makeDemoStore(root / "horalux.pst");
        const base::DateTime today = localNow();
        DemoCounts counts;
        {
            StoreSession session;
            auto transaction = session.nameSpace().stores().front()->transaction();
            counts = fillDemoStore(today);
            transaction.commit();
        }
        std::cout << fmt::format(
            "demo store {}: {} projects, {} activities, {} employees, {} rates, {} expense type amounts, "
            "{} time entries, {} expenses\n",
            (root / "horalux.pst").string(), counts.projects, counts.activities, counts.employees,
            counts.rateItems, counts.expenseTypeAmounts, counts.timeEntries, counts.expenses);

        const std::string appPath = requireAppPath();
        const auto [begin, end] = reports::lastFullMonthPeriod(today);
        std::filesystem::create_directories(root / "reports");
        std::vector<std::filesystem::path> workbooks;
        const std::vector<reports::ReportDefinition> stored = storedReports(appPath);
        for (const reports::ReportDefinition& report : stored) {
            ReportRun run;
            run.report = report;
            run.begin = begin;
            run.end = end;
            run.output = (root / "reports" / reports::reportFileName(run.report.name, begin, end)).string();
            workbooks.emplace_back(runReportForUser(run));
            std::cout << workbooks.back().string() << '\n';
        }
        if (!*noPdf) {
            writePdfs(workbooks);
        }
        printReportCommands(root, stored, begin, end);
    });
}

}  // namespace horalux::cli
