// The reference and rate lookups of one extraction, with their folders resolved once and their answers
// kept: the reference folders, the projects' rate codes and the rate items do not change while a report runs.
#include "addin/reports/referencelookups.h"

#include "addin/items/itemschema.h"
#include "addin/reports/extractionrules.h"
#include "addin/reports/itemvalues.h"
#include "base/filtertext.h"
#include "base/text.h"

#include <exception>

namespace horalux::reports {

namespace {

// Floors to the start of the day, so a time of 14:30 and one of 00:00 on the same day give the
// same day for the rate lookups and their cache key.
base::DateTime dateOnly(base::DateTime value) {
    return std::chrono::floor<std::chrono::days>(value);
}

}  // namespace

ReferenceLookups::ReferenceLookups(const ExtractionContext& context) : m_context(context) {}

// The answer for a folder key is kept even when it is nullptr, so a folder that is missing or
// whose lookup throws is asked for only once per run.
std::shared_ptr<host::Items> ReferenceLookups::folderItems(std::string_view folderKey) {
    const auto found = m_items.find(folderKey);
    if (found != m_items.end()) {
        return found->second;
    }
    std::shared_ptr<host::Items> items;
    try {
        const auto folder = m_context.getFolder ? m_context.getFolder(folderKey) : nullptr;
        items = folder ? folder->Items() : nullptr;
    } catch (const std::exception&) {
        items = nullptr;
    }
    m_items.emplace(std::string(folderKey), items);
    return items;
}

// A folder key that names no item kind gives nullopt without a search; a found reference is
// returned as a copy of the kept entry.
std::optional<ReferenceLookups::Reference> ReferenceLookups::LookupReference(std::string_view folderKey,
                                                                             const std::string& code) {
    const auto kind = items::kindOfFolderKey(folderKey);
    if (!kind) {
        return std::nullopt;
    }
    const Reference* found = findReference(*kind, code);
    return found ? std::optional<Reference>(*found) : std::nullopt;
}

// Each kind keeps its own answers by code, and `last` remembers the latest one, so a run of
// entries with the same code skips the map search. A code not found, or one whose lookup threw, is
// kept as an empty Reference and never searched again.
const ReferenceLookups::Reference* ReferenceLookups::findReference(items::ItemKind kind, const std::string& code) {
    // The kinds with a status are the lists entries point to by code; rates are looked up on their own.
    if (!items::kindDef(kind).hasStatus) {
        return nullptr;
    }
    KnownReferences& known = m_references[static_cast<std::size_t>(kind)];
    if (known.last != nullptr && known.last->first == code) {
        return &known.last->second;
    }
    auto found = known.byCode.find(code);
    if (found == known.byCode.end()) {
        Reference reference;
        try {
            const auto items = folderItems(items::folderKeyOf(kind));
            const auto item = items ? items->Find("[Mileage]=" + base::filterQuoted(code) + " ") : nullptr;
            if (item) {
                // Status is 1 only for an item whose role is kActiveRole, 0 for any other found
                // item.
                reference.status = item->Role() == items::kActiveRole ? 1 : 0;
                reference.name = applyNameTemplate(m_context.nameTemplate, code, item->Subject());
            }
        } catch (const std::exception&) {
            reference = Reference{};
        }
        found = known.byCode.emplace(code, reference).first;
    }
    known.last = &*found;
    return &found->second;
}

// An empty code gives empty text without a search; every answer, an empty one included, is kept
// per code for the rest of the run.
std::string ReferenceLookups::LookupProjectRate(const std::string& projectCode) {
    if (projectCode.empty()) {
        return {};
    }
    if (const auto known = m_projectRates.find(projectCode); known != m_projectRates.end()) {
        return known->second;
    }
    std::string rate;
    try {
        const auto items = folderItems(items::folderKeyOf(items::ItemKind::Project));
        const auto item = items ? items->Find("[Mileage]= " + base::filterQuoted(projectCode)) : nullptr;
        rate = item ? propertyText(*item, "Rate") : std::string();
    } catch (const std::exception&) {
        rate.clear();
    }
    m_projectRates.emplace(projectCode, rate);
    return rate;
}

// The flag is set before the attempt, so a folder that is missing or fails to sort leaves m_rates
// null for the whole run instead of being retried on each lookup.
std::shared_ptr<host::Items> ReferenceLookups::sortedRates() {
    if (!m_ratesResolved) {
        m_ratesResolved = true;
        try {
            m_rates = folderItems(items::folderKeyOf(items::ItemKind::RatesData));
            if (m_rates) {
                m_rates->Sort("[DateCompleted]", true);
            }
        } catch (const std::exception&) {
            m_rates = nullptr;
        }
    }
    return m_rates;
}

namespace {

// Any byte of 0x80 or above makes the text non-ASCII; LookupRate uses the rate table only when all
// texts it compares are ASCII.
bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// A text field as the folder's filter reads it: missing is empty; nothing for a field of another type.
std::optional<std::string> plainText(host::Item& item, std::string_view name) {
    // Missing and empty give empty text, ASCII text gives its folded form, and anything else (a
    // number, a date, non-ASCII text) gives nullopt, which makes buildRateTable give up the table.
    const auto property = findProperty(item, name);
    if (!property) {
        return std::string();
    }
    const host::PropertyValue value = property->Value();
    if (std::holds_alternative<std::monostate>(value)) {
        return std::string();
    }
    if (const auto* text = std::get_if<std::string>(&value); text != nullptr && isAscii(*text)) {
        return base::foldCase(*text);
    }
    return std::nullopt;
}

}  // namespace

// The four candidate filters compare text without regard to case and a missing field as empty text;
// a missing "Begin" is no date, which is neither before nor after any date. The table answers exactly
// as the folder's Find would, without parsing a filter per time entry.
void ReferenceLookups::buildRateTable() {
    // Set first so the table is built at most once; every early return leaves m_rateTable empty,
    // and LookupRate then asks the folder's Find instead.
    m_rateTableBuilt = true;
    const auto rates = sortedRates();
    if (!rates) {
        return;
    }
    try {
        std::vector<RateEntry> table;
        const std::int32_t count = rates->Count();
        for (std::int32_t i = 1; i <= count; ++i) {
            RateEntry entry;
            entry.item = rates->Item(i);
            const auto rate = plainText(*entry.item, "Rate");
            const auto activity = plainText(*entry.item, "Activity");
            const auto employee = plainText(*entry.item, "Employee");
            // One entry the table cannot compare as the filter would makes the whole table
            // unusable rather than answering for part of the rates.
            if (!rate || !activity || !employee) {
                return;
            }
            entry.rate = *rate;
            entry.activity = *activity;
            entry.employee = *employee;
            // A missing or empty "Begin" leaves entry.begin empty (never matched); a value of any
            // other type than a date gives up the table.
            if (const auto property = findProperty(*entry.item, "Begin")) {
                const host::PropertyValue begin = property->Value();
                if (const auto* date = std::get_if<base::DateTime>(&begin)) {
                    entry.begin = *date;
                } else if (!std::holds_alternative<std::monostate>(begin)) {
                    return;
                }
            }
            entry.amount = propertyNumber(*entry.item, "Amount", m_context.regional);
            table.push_back(std::move(entry));
        }
        // The index points at the entries in m_rateTable, only after they are moved there, so each
        // code's list keeps the sorted order of the rates folder.
        m_rateTable = std::move(table);
        for (const RateEntry& entry : *m_rateTable) {
            m_ratesByCode[entry.rate].push_back(&entry);
        }
    } catch (const std::exception&) {
        // A failure anywhere clears both, so a partly built index is never used.
        m_rateTable.reset();
        m_ratesByCode.clear();
    }
}

double ReferenceLookups::LookupRate(base::DateTime date, const std::string& rateCode,
                                    const std::string& activity, const std::string& employee) {
    if (rateCode.empty()) {
        return 0.0;
    }
    const base::DateTime day = dateOnly(date);
    if (!m_rateTableBuilt) {
        buildRateTable();
    }
    // Candidate 0 needs both activity and employee, 1 the activity, 2 the employee, 3 neither:
    // activity "A" with an empty employee gives {false, true, false, true}.
    const bool wanted[4] = {!activity.empty() && !employee.empty(), !activity.empty(), !employee.empty(),
                            true};
    std::array<RateCandidate, 4> candidates{};
    if (m_rateTable && isAscii(rateCode) && isAscii(activity) && isAscii(employee)) {
        // The rate code's entries are in lookup order: for each candidate filter, the first entry that
        // matches it and has begun is what Find would return.
        const auto sameRate = m_ratesByCode.find(base::foldCase(rateCode));
        // No entry has this rate code: the four candidates stay empty.
        if (sameRate == m_ratesByCode.end()) {
            return core::chooseLatestBegin(candidates);
        }
        const std::string a = base::foldCase(activity);
        const std::string m = base::foldCase(employee);
        // Unwanted candidates start as found, so they are never filled and the loop can stop as
        // soon as every wanted one is.
        bool found[4] = {!wanted[0], !wanted[1], !wanted[2], !wanted[3]};
        for (const RateEntry* entry : sameRate->second) {
            // An entry that begins on the looked-up day counts; one with no date or a later one is
            // skipped.
            if (!entry->begin || *entry->begin > day) {
                continue;
            }
            // E.g. an entry with activity "a" and no employee, looked up for "A" and "M", matches
            // only candidate 1 and fills it if no earlier entry did.
            const bool matches[4] = {entry->activity == a && entry->employee == m,
                                     entry->activity == a && entry->employee.empty(),
                                     entry->employee == m && entry->activity.empty(),
                                     entry->activity.empty() && entry->employee.empty()};
            for (std::size_t i = 0; i < 4; ++i) {
                if (!found[i] && matches[i]) {
                    found[i] = true;
                    candidates[i].begin = *entry->begin;
                    candidates[i].value = rateFromAmount(entry->amount);
                }
            }
            if (found[0] && found[1] && found[2] && found[3]) {
                break;
            }
        }
        return core::chooseLatestBegin(candidates);
    }
    // The slower path keys its answers by the three texts as given and by the day, so the same
    // question on the same day reaches the folder once.
    const auto cacheKey = std::make_tuple(rateCode, activity, employee,
                                          static_cast<long>((day - base::kDayZero).count() / 86400));
    if (const auto known = m_rateAnswers.find(cacheKey); known != m_rateAnswers.end()) {
        return known->second;
    }
    {
        const auto rates = sortedRates();
        const std::string shortDate = base::formatShortDate(day, m_context.regional);
        const std::string common =
            "[Begin] <= " + base::filterQuoted(shortDate) + " and [Rate]=" + base::filterQuoted(rateCode);
        const std::string a = " and [Activity]=" + base::filterQuoted(activity) + " ";
        const std::string m = " and [Employee]=" + base::filterQuoted(employee) + " ";
        // The same four candidates as the table's matches, with the day written in the regional
        // short date format the folder's filter reads.
        const std::string filters[4] = {
            common + a + m,
            common + a + " and [Employee]=\"\" ",
            common + m + " and [Activity]=\"\" ",
            common + " and [Activity]=\"\" " + " and [Employee]=\"\" ",
        };
        for (std::size_t i = 0; i < 4; ++i) {
            if (!wanted[i] || !rates) {
                continue;
            }
            try {
                const auto item = rates->Find(filters[i]);
                if (item) {
                    // A found item without a readable "Begin" counts from base::kDayZero.
                    candidates[i].begin =
                        propertyDate(*item, "Begin", m_context.regional).value_or(base::kDayZero);
                    candidates[i].value = rateFromAmount(propertyNumber(*item, "Amount", m_context.regional));
                }
            } catch (const std::exception&) {
                // A Find that throws leaves only this candidate empty; the others are still asked.
                candidates[i] = RateCandidate{};
            }
        }
    }
    const double rate = core::chooseLatestBegin(candidates);
    // The answer is kept even when it is 0.
    m_rateAnswers.emplace(cacheKey, rate);
    return rate;
}

}  // namespace horalux::reports
