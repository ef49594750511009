// Copying the items of a period into the working table of "temp.mdb": one row per time entry and one per
// used expense line, with names, statuses and rates looked up in the reference folders.
#pragma once

#include "addin/host/datetime.h"
#include "addin/host/outlook.h"
#include "addin/reports/extractionrules.h"
#include "platform/registry/regional.h"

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
    registry::RegionalSettings regional;
    // Called now and then with the number of items read so far and the folder key being read.
    std::function<void(long itemsRead, std::string_view folderKey)> progress;
};

struct ExtractionSummary {
    long timeEntryRows = 0;
    long expenseLineRows = 0;
    long rowsLost = 0;         // rows the engine rejected
    long itemsUnreadable = 0;  // items that could not be read at all
    bool tableOpened = false;
    std::string
        failure;  // why the table could not be refilled or a folder not read; empty when all went well
};

// Why the working table lacks rows that belong in the report, for the report to fail with; empty text when
// nothing was lost.
std::string extractionShortfall(const ExtractionSummary& summary);

// Empties the working table and refills it in one transaction; never throws.
ExtractionSummary ExtractItems(host::DateTime dateBegin, host::DateTime dateEnd, int estimate,
                               int selectedField, std::string_view selectedText,
                               const ExtractionContext& context);

// The lookups, with their folders resolved once and their answers kept for one extraction: the
// reference folders, the projects' rate codes and the rate items do not change while a report runs.
class ReferenceLookups {
  public:
    explicit ReferenceLookups(const ExtractionContext& context);

    struct Reference {
        std::string name;
        int status = 0;
    };
    // Only "Projects", "Employees", "Activities" and "ExpenseTypes" are served; nothing for other keys.
    std::optional<Reference> LookupReference(std::string_view folderKey, const std::string& code);
    std::string LookupProjectRate(const std::string& projectCode);
    double LookupRate(host::DateTime date, const std::string& rateCode, const std::string& activity,
                      const std::string& employee);

  private:
    // A rate item as the lookup compares it, in lookup order (latest DateCompleted first).
    struct RateEntry {
        std::string rate, activity, employee;  // ASCII, lower case
        std::optional<host::DateTime> begin;
        double amount = 0.0;  // the "Amount" field as a number
        std::shared_ptr<host::Item> item;
    };

    std::shared_ptr<host::Items> folderItems(std::string_view folderKey);
    std::shared_ptr<host::Items> sortedRates();
    // Reads the rate items once. Stays unset when one holds a field that is not plain text or a date
    // (the folder's own filter then answers every lookup).
    void buildRateTable();
    const ExtractionContext& m_context;
    std::map<std::string, std::shared_ptr<host::Items>, std::less<>> m_items;
    std::shared_ptr<host::Items> m_rates;
    bool m_ratesResolved = false;
    // By folder key, then code: looking up a code builds no key.
    std::map<std::string, std::unordered_map<std::string, std::optional<Reference>>, std::less<>>
        m_references;
    std::map<std::string, std::string> m_projectRates;
    std::map<std::tuple<std::string, std::string, std::string, long>, double> m_rateAnswers;
    std::optional<std::vector<RateEntry>> m_rateTable;
    // The table's entries by rate code (lower case), in table order.
    std::unordered_map<std::string, std::vector<const RateEntry*>> m_ratesByCode;
    bool m_rateTableBuilt = false;
};

// User property values of an item as extraction reads them: a missing property is empty, 0 or false.
std::string propertyText(host::Item& item, std::string_view name);
double propertyNumber(host::Item& item, std::string_view name);
bool propertyYesNo(host::Item& item, std::string_view name);
std::optional<host::DateTime> propertyDate(host::Item& item, std::string_view name);

}  // namespace horalux::reports
