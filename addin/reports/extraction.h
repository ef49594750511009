// Copying the items of a period into the working table of "temp.mdb": one row per time entry and one per
// used expense line, with names, statuses and rates looked up in the reference folders.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/reports/extractionrules.h"
#include "base/datetime.h"
#include "base/regional.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace horalux::reports {

// What extraction reaches the world through. Folders are looked up by folder key ("TimeEntries"...).
struct ExtractionContext {
    std::function<std::shared_ptr<host::MAPIFolder>(std::string_view folderKey)> getFolder;
    std::string appPath;
    // The database whose working table is refilled; empty: the installation's "temp.mdb".
    std::filesystem::path workingDatabase;
    std::string nameTemplate;  // the "Name_Template" setting, read once per extraction
    base::RegionalSettings regional;
    // Called now and then with the number of items read so far and the folder key being read.
    std::function<void(long itemsRead, std::string_view folderKey)> progress;
};

struct ExtractionSummary {
    long timeEntryRows = 0;
    long expenseLineRows = 0;
    long rowsLost = 0;         // rows the engine rejected
    long itemsUnreadable = 0;  // items that could not be read at all
    // Items left out because a stored value is outside what the item can hold (written by another tool),
    // one line each naming the item and the value.
    std::vector<std::string> itemsLeftOut;
    // Items left out on purpose that the user should hear of (a timer still running), one line each.
    std::vector<std::string> notes;
    bool tableOpened = false;
    std::string
        failure;  // why the table could not be refilled or a folder not read; empty when all went well
};

// Why the working table lacks rows that belong in the report, for the report to fail with; empty text when
// nothing was lost.
std::string extractionShortfall(const ExtractionSummary& summary);

// Empties the working table and refills it in one transaction; never throws.
ExtractionSummary ExtractItems(base::DateTime dateBegin, base::DateTime dateEnd, int estimate,
                               int selectedField, std::string_view selectedText,
                               const ExtractionContext& context);

}  // namespace horalux::reports
