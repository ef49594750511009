// The period and output file of a report run from the command line: the current month by default, dates
// written YYYY-MM-DD (base/isodate.h), and a file name made from the report name and period that any file
// system accepts.
#pragma once

#include "base/datetime.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace horalux::reports {

// The first and the last day of the month `today` falls in (midnight each).
std::pair<base::DateTime, base::DateTime> currentMonthPeriod(base::DateTime today);
// The first and last day of the month before the one `today` falls in.
std::pair<base::DateTime, base::DateTime> lastFullMonthPeriod(base::DateTime today);

// "Time_by_project_2004-03-01_2004-03-31.xlsx": separators, control and reserved characters and blanks
// become "_", no leading dot or dash, at most 120 bytes before the extension (cut between characters).
std::string reportFileName(std::string_view reportName, base::DateTime begin, base::DateTime end);

}  // namespace horalux::reports
