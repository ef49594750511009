// "Ok" of the Create Report dialog: TypeReport 0 is a plain report, any other value a cross report.
#include "addin/reports/createreport.h"

#include "addin/reports/crossreport.h"
#include "addin/reports/plainreport.h"

namespace horalux::reports {

// Takes the report's identity, template and field codes from the stored definition and only the
// period and narrowing text from the dialog, so the dialog cannot change which fields a report
// uses.
ReportRequest requestFor(const ReportDefinition& report, const CreateReportChoice& choice) {
    ReportRequest request;
    request.dateBegin = choice.dateBegin;
    request.dateEnd = choice.dateEnd;
    request.id = report.id;
    request.name = report.name;
    request.estimate = report.estimate;
    request.templateField = report.templateField;
    request.selectedField = report.selectedField;
    request.selectedText = choice.selectedText;
    return request;
}

std::optional<ReportOutcome> createReportOk(std::string_view appPath, const CreateReportChoice& choice,
                                            const ReportServices& services) {
    // The report is looked up by its list position under appPath; when no report is stored there,
    // no generator runs.
    const std::optional<ReportDefinition> report = readReportAt(appPath, choice.position);
    if (!report) {
        return std::nullopt;
    }
    const ReportRequest request = requestFor(*report, choice);
    // Only typeReport 0 goes to the plain generator; every other value, negative ones included,
    // goes to the cross generator.
    return report->typeReport == 0 ? MakePlainReport(request, services) : MakeCrossReport(request, services);
}

}  // namespace horalux::reports
