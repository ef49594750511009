// Product wiring of a report run. Settings are read at the moment of use, as everywhere else.
#include "addin/reports/reportservices.h"

#include "addin/reports/crossreport.h"
#include "addin/reports/plainreport.h"
#include "addin/reports/reportcodes.h"
#include "addin/reports/reportrun.h"
#include "addin/reports/spreadsheetoutput.h"
#include "addin/settings/settingsstore.h"

namespace horalux::reports {

// Every callback captures `options` by value and shares only the working-file path, so the
// returned services do not refer to the caller's `options` once this returns.
ReportServices productReportServices(const ReportRunOptions& options) {
    using Scope = host::SettingsScope;
    ReportServices services;
    services.spreadsheet = options.spreadsheet;
    services.machineSetting = [](std::string_view name) {
        return settings::ReadSetting(Scope::Machine, name);
    };
    // The user-scope reader differs from the machine-scope reader only in the scope it passes to
    // ReadSetting.
    services.userSetting = [](std::string_view name) { return settings::ReadSetting(Scope::User, name); };
    // Returns only the list of failed steps; the two success flags are used here and then dropped.
    services.prepare = [](host::SpreadsheetApp& app, const ReportRequest& request) {
        WorkbookHeading heading;
        heading.reportName = request.name;
        heading.dateBegin = request.dateBegin;
        heading.dateEnd = request.dateEnd;
        heading.companyName = settings::ReadSetting(Scope::User, "Company_Name");
        heading.address = settings::ReadSetting(Scope::User, "Street_Address");
        heading.phoneFax = settings::ReadSetting(Scope::User, "Phone_Fax");
        heading.webEmail = settings::ReadSetting(Scope::User, "Web_Email");
        heading.selected = request.selectedText;
        const std::string appPath = settings::ReadSetting(Scope::Machine, "AppPath");
        // The heading takes four user settings and the request's dates and selection, and the
        // template is looked up under the machine AppPath.
        PreparationResult prepared = prepareWorkbook(app, request.templateField, appPath, heading);
        // Without the anchor the body has no place; a workbook that could not be made fails later, when
        // it is to be shown.
        if (prepared.workbookCreated && !prepared.anchorSelected) {
            // The message names the template path worked out again from the same field and
            // AppPath.
            throw ReportError("the template " + templatePath(request.templateField, appPath) +
                              " has no cell named \"Report\" to place the report body at");
        }
        return prepared.skipped;
    };
    // The file the reservation gives is the one extraction fills; only the path is shared, so the lock
    // ends with the run rather than with these services.
    auto workingFile = std::make_shared<std::filesystem::path>();
    // Must run before `extract`, which reads the path stored here; before that the shared path is
    // empty. Each call reserves again and overwrites the path, and the caller must keep the
    // returned reservation alive while extraction fills the file.
    services.workingDatabase = [options, workingFile] {
        WorkingDatabase working = reserveWorkingDatabase(
            settings::ReadSetting(Scope::Machine, "AppPath"),
            options.waitWhenBusy ? WhenBusy::Wait : WhenBusy::Refuse, options.waitingForWorkingTable);
        *workingFile = working.file;
        return working;
    };
    services.extract = [options, workingFile](const ReportRequest& request) {
        ExtractionContext context;
        context.getFolder = options.getFolder;
        context.appPath = settings::ReadSetting(Scope::Machine, "AppPath");
        context.workingDatabase = *workingFile;
        context.nameTemplate = settings::ReadSetting(Scope::User, "Name_Template");
        context.regional = host::settingsService()->regionalSettings();
        context.progress = options.progress;
        const ExtractionSummary summary = ExtractItems(request.dateBegin, request.dateEnd, request.estimate,
                                                       request.selectedField, request.selectedText, context);
        // The summary is stored before the shortfall check, so callers can tell the user what
        // extraction did even when the run then ends with a ReportError.
        if (options.extractionSummary) {
            *options.extractionSummary = summary;
        }
        // The run ends here only when extractionShortfall gives a non-empty text.
        if (const std::string shortfall = extractionShortfall(summary); !shortfall.empty()) {
            throw ReportError(shortfall);
        }
    };
    return services;
}

ReportOutcome runReportDefinition(int typeReport, const ReportRequest& request,
                                  const ReportServices& services) {
    // Any TypeReport other than the plain report's code, unknown values included, runs the cross
    // generator.
    return typeReport == codeOf(ReportType::Plain) ? MakePlainReport(request, services)
                                                   : MakeCrossReport(request, services);
}

}  // namespace horalux::reports
