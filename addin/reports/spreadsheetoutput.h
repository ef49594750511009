// Preparing a report's workbook: where its template lies, the sheet name, the heading cells the template
// names, and the anchor cell the generators write below.
#pragma once

#include "addin/host/spreadsheet.h"
#include "base/datetime.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace horalux::reports {

// Folder part (up to and including the last "\" or "/") and file part; both empty without a separator.
std::pair<std::string, std::string> SplitPath(std::string_view path);

// The template file a report definition's `Template` field names: the field itself when it carries a
// folder, otherwise the file in the installation's templates folder (found whatever the case of its name).
std::string templatePath(std::string_view templateField, std::string_view appPath);

struct WorkbookHeading {
    std::string reportName;
    base::DateTime dateBegin;
    base::DateTime dateEnd;
    std::string companyName;
    std::string address;
    std::string phoneFax;
    std::string webEmail;
    std::string selected;
};

struct PreparationResult {
    bool workbookCreated = false;
    bool anchorSelected = false;
    std::vector<std::string> skipped;  // each step that failed, with the reason
};

// Opens the workbook from the template, names the sheet "Horalux", fills the heading cells in their fixed
// order and selects "Report". A failing step is skipped and recorded; the next one still runs.
PreparationResult prepareWorkbook(host::SpreadsheetApp& app, std::string_view templateField,
                                  std::string_view appPath, const WorkbookHeading& heading);

}  // namespace horalux::reports
