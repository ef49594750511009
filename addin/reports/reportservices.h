// The services a report run uses in the product: the spreadsheet the program supplies, the settings
// store, the workbook preparation and item extraction from the profile's folders.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/reports/extraction.h"
#include "addin/reports/reportrequest.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace horalux::reports {

struct ReportRunOptions {
    // Creates the spreadsheet the report is written into. The program wires it (the .xlsx engine of
    // platform/workbook in the command line and the desktop); the report engine never names an engine.
    host::SpreadsheetFactory spreadsheet;
    // Resolves a folder key to the folder items are read from.
    std::function<std::shared_ptr<host::MAPIFolder>(std::string_view folderKey)> getFolder;
    // Progress of a long extraction (the dialog's wait cursor; a line on stderr in the CLI).
    std::function<void(long itemsRead, std::string_view folderKey)> progress;
    // What extraction did, for callers that tell the user.
    std::shared_ptr<ExtractionSummary> extractionSummary;
    // Another run of the same user holds the working table: wait for it (after calling
    // waitingForWorkingTable once) or end the run saying so.
    bool waitWhenBusy = true;
    std::function<void()> waitingForWorkingTable;
};

ReportServices productReportServices(const ReportRunOptions& options);

// Runs the plain or the cross generator as the report's TypeReport says.
ReportOutcome runReportDefinition(int typeReport, const ReportRequest& request,
                                  const ReportServices& services);

}  // namespace horalux::reports
