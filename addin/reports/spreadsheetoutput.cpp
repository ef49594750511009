// Preparing a report's workbook.
#include "addin/reports/spreadsheetoutput.h"

#include "base/text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace horalux::reports {

namespace {

using base::equalsIgnoreCase;

// The entry of `folder` whose name equals `name` regardless of case; `name` itself when there is none.
std::string entryIgnoringCase(const std::filesystem::path& folder, const std::string& name) {
    // The error_code overloads keep filesystem failures from throwing: an unreadable folder ends
    // the scan and `name` comes back unchanged.
    std::error_code ec;
    // The exact spelling is tried first, so the common case needs no scan of the folder.
    if (std::filesystem::exists(folder / name, ec)) {
        return name;
    }
    // When several entries differ from `name` only in case, the first one the directory listing
    // yields wins.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (equalsIgnoreCase(entry, name)) {
            return entry;
        }
    }
    return name;
}

}  // namespace

// For example, "C:\t\a.xlt" gives {"C:\t\", "a.xlt"}, "/x/" gives {"/x/", ""} and "a.xlt" gives
// two empty strings.
std::pair<std::string, std::string> SplitPath(std::string_view path) {
    const auto at = path.find_last_of("\\/");
    if (at == std::string_view::npos) {
        return {};
    }
    return {std::string(path.substr(0, at + 1)), std::string(path.substr(at + 1))};
}

std::string templatePath(std::string_view templateField, std::string_view appPath) {
    // A field with any separator is treated as a path; a bare file name is looked up in the
    // installation's templates folder.
    if (const auto [folderPart, filePart] = SplitPath(templateField); !folderPart.empty()) {
        // A path into an installation's templates folder spelled in the other case still finds it.
        std::error_code ec;
        const std::filesystem::path given{std::string(templateField)};
        const std::filesystem::path parent = given.parent_path();
        // The given path is kept when it exists, or when its folder is not named "templates" in
        // any case.
        if (std::filesystem::exists(given, ec) ||
            !equalsIgnoreCase(parent.filename().string(), "templates")) {
            return std::string(templateField);
        }
        // For "Templates/A.xlt" the grandparent is empty, so "." is scanned for the folder. If
        // "templates" is found there, the result is "templates/" plus the entry matching "A.xlt".
        const std::filesystem::path base = parent.parent_path().empty() ? "." : parent.parent_path();
        const std::string templates = entryIgnoringCase(base, parent.filename().string());
        const std::filesystem::path folder = parent.parent_path() / templates;
        return (folder / entryIgnoringCase(folder.empty() ? "." : folder, filePart)).string();
    }
    // For example, appPath "/opt/h" becomes "/opt/h/". An empty appPath leaves the folder empty,
    // so the result is relative to the working directory.
    std::string folder(appPath);
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    // "templates" and "Templates" name the one folder of the installation; so do its files' names.
    const std::string templates = entryIgnoringCase(folder.empty() ? "." : folder, "templates");
    const std::string file = entryIgnoringCase(folder + templates, std::string(templateField));
    return folder + templates + "/" + file;
}

PreparationResult prepareWorkbook(host::SpreadsheetApp& app, std::string_view templateField,
                                  std::string_view appPath, const WorkbookHeading& heading) {
    PreparationResult result;
    // A failed step is recorded with the host's lastError text, read right after the call, and the
    // step's result is passed back to the caller.
    auto step = [&](bool ok, const std::string& what) {
        if (!ok) {
            result.skipped.push_back(what + ": " + app.lastError());
        }
        return ok;
    };
    const std::string path = templatePath(templateField, appPath);
    result.workbookCreated = step(app.addWorkbook(path), "workbook from " + path);
    if (!result.workbookCreated) {
        return result;  // every further step would only repeat that there is no workbook
    }
    // A failed sheet rename is only recorded; the heading cells are still filled.
    step(app.setActiveSheetName("Horalux"), "sheet name");
    const std::pair<const char*, host::CellValue> cells[] = {
        {"ReportName", heading.reportName}, {"DateBegin", heading.dateBegin},
        {"DateEnd", heading.dateEnd},       {"CompanyName", heading.companyName},
        {"Address", heading.address},       {"PhoneFax", heading.phoneFax},
        {"WebEmail", heading.webEmail},     {"Selected", heading.selected}};
    // Each named cell is set on its own. A template that lacks one of the names only adds an entry
    // named after that cell.
    for (const auto& [name, value] : cells) {
        step(app.setNamedValue(name, value), name);
    }
    // Only this flag decides whether the run can go on: the service's prepare throws when a
    // created workbook has no anchor.
    result.anchorSelected = step(app.selectNamed("Report"), "Report");
    return result;
}

}  // namespace horalux::reports
