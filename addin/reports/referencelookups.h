// The reference and rate lookups of one extraction: names and statuses of reference items, the projects'
// rate codes and the rate in force for a time entry.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/items/itemschema.h"
#include "addin/reports/extraction.h"
#include "base/datetime.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace horalux::reports {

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
    // The same by kind, for a lookup per item: null for a kind without a status (a code not found has an
    // empty name and status 0, as above). Valid while the lookups live.
    const Reference* findReference(items::ItemKind kind, const std::string& code);
    std::string LookupProjectRate(const std::string& projectCode);
    double LookupRate(base::DateTime date, const std::string& rateCode, const std::string& activity,
                      const std::string& employee);

  private:
    // A rate item as the lookup compares it, in lookup order (latest DateCompleted first).
    struct RateEntry {
        std::string rate, activity, employee;  // ASCII, lower case
        std::optional<base::DateTime> begin;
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
    // The answers of one kind by code, and the last one asked: entries of one project or employee often
    // come one after another, and then the code is compared rather than hashed.
    struct KnownReferences {
        std::unordered_map<std::string, Reference> byCode;
        const std::pair<const std::string, Reference>* last = nullptr;  // elements stay where they are
    };
    std::array<KnownReferences, items::kItemKindCount> m_references;
    std::map<std::string, std::string> m_projectRates;
    std::map<std::tuple<std::string, std::string, std::string, long>, double> m_rateAnswers;
    std::optional<std::vector<RateEntry>> m_rateTable;
    // The table's entries by rate code (lower case), in table order.
    std::unordered_map<std::string, std::vector<const RateEntry*>> m_ratesByCode;
    bool m_rateTableBuilt = false;
};

}  // namespace horalux::reports
