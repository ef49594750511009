// What a report run is given (the Create Report dialog's "Ok" as a plain value), what it reports back, and
// the services it reaches the world through, so each can be replaced on its own.
#pragma once

#include "addin/host/spreadsheet.h"
#include "addin/reports/workingdatabase.h"
#include "base/datetime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::reports {

struct ReportRequest {
    base::DateTime dateBegin{};
    base::DateTime dateEnd{};
    std::int64_t id = 0;
    std::string name;
    int estimate = 0;
    std::string templateField;
    int selectedField = 0;
    std::string selectedText;  // "All", "CODE (Name)" or empty
};

// How a run ended. The dialog shows none of it; the command line tells the user.
struct ReportOutcome {
    bool finished = false;             // the body was written to the end
    std::string error;                 // why the report ended early
    std::string writtenFile;           // the workbook file, when one was written
    std::vector<std::string> skipped;  // steps that failed and were passed over
    long rowsWritten = 0;
};

struct ReportServices {
    // Creates the spreadsheet application (may give null).
    host::SpreadsheetFactory spreadsheet;
    // Machine- and user-scope settings by value name ("AppPath", "Name_Template", "Company_Name"...).
    std::function<std::string(std::string_view)> machineSetting;
    std::function<std::string(std::string_view)> userSetting;
    // Workbook from the template, sheet name, header cells, anchor selected. Failing steps are skipped
    // and named in the returned list.
    std::function<std::vector<std::string>(host::SpreadsheetApp&, const ReportRequest&)> prepare;
    // Reserves the working database for the run, from extraction to the end of the body, and gives its
    // file. Without it the run uses the installation's "temp.mdb".
    std::function<WorkingDatabase()> workingDatabase;
    // Refills the working table of the reserved working database with the items of the period; throws
    // when rows that belong in the report could not be copied.
    std::function<void(const ReportRequest&)> extract;
    // Wait cursor while items are extracted (on: true, off: false).
    std::function<void(bool)> busy;
};

}  // namespace horalux::reports
