// The Create Report dialog's "Ok" without its window: the report at the chosen list position runs through
// the plain or the cross generator with the chosen period and narrowing.
#pragma once

#include "addin/reports/reportdefinition.h"
#include "addin/reports/reportrequest.h"

#include <optional>
#include <string>
#include <string_view>

namespace horalux::reports {

// What the dialog hands the engine when the user confirms.
struct CreateReportChoice {
    int position = -1;  // the report list's selection
    base::DateTime dateBegin{};
    base::DateTime dateEnd{};
    std::string selectedText;  // the narrowing list's text: "All", "CODE (Name)" or empty
};

// The request the generators receive for a stored report and the dialog's choice.
ReportRequest requestFor(const ReportDefinition& report, const CreateReportChoice& choice);

// Nothing when no report is stored at the position (the dialog then closes without a report).
std::optional<ReportOutcome> createReportOk(std::string_view appPath, const CreateReportChoice& choice,
                                            const ReportServices& services);

}  // namespace horalux::reports
