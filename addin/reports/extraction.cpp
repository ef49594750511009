// Item extraction. Every failing step is passed over and the work goes on; the working table is refilled
// in one transaction, in which a row the engine rejects is lost alone. Values are bound, so a purpose or a
// name with quotes is stored whole.
#include "addin/reports/extraction.h"

#include "addin/host/filtertext.h"

#include "addin/host/database.h"
#include "addin/host/text.h"
#include "addin/reports/extractionrules.h"
#include "addin/reports/reportperiod.h"
#include "addin/reports/workingtable.h"
#include "addin/reports/workingtablewriter.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>

namespace horalux::reports {

namespace {

constexpr long kProgressEvery = 2000;

std::shared_ptr<host::UserProperty> findProperty(host::Item& item, std::string_view name) {
    const auto properties = item.UserProperties();
    return properties ? properties->Find(name) : nullptr;
}

host::PropertyValue propertyValue(host::Item& item, std::string_view name) {
    try {
        const auto property = findProperty(item, name);
        return property ? property->Value() : host::PropertyValue{};
    } catch (const std::exception&) {
        return host::PropertyValue{};
    }
}

host::DateTime dateOnly(host::DateTime value) {
    return std::chrono::floor<std::chrono::days>(value);
}

}  // namespace

// ---- user properties

namespace {

std::string textOf(const host::PropertyValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return host::toText(host::DbValue{*number});
    }
    if (const auto* yesNo = std::get_if<bool>(&value)) {
        return *yesNo ? "True" : "False";
    }
    if (const auto* date = std::get_if<host::DateTime>(&value)) {
        return formatIsoDate(*date);
    }
    return {};
}

double numberOf(const host::PropertyValue& value) {
    if (const auto* number = std::get_if<double>(&value)) {
        return std::isfinite(*number) ? *number : 0.0;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string normal = *text;
        for (char& ch : normal) {
            ch = ch == ',' ? '.' : ch;
        }
        double parsed = 0.0;
        const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), parsed);
        return result.ec == std::errc() && std::isfinite(parsed) ? parsed : 0.0;
    }
    if (const auto* yesNo = std::get_if<bool>(&value)) {
        return *yesNo ? 1.0 : 0.0;
    }
    return 0.0;
}

bool yesNoOf(const host::PropertyValue& value) {
    if (const auto* yesNo = std::get_if<bool>(&value)) {
        return *yesNo;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        return *number != 0.0;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text == "True" || *text == "true" || *text == "1";
    }
    return false;
}

std::optional<host::DateTime> dateOf(const host::PropertyValue& value) {
    if (const auto* date = std::get_if<host::DateTime>(&value)) {
        return *date;
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (auto iso = parseIsoDate(*text)) {
            return iso;
        }
        return registry::parseShortDate(*text, registry::currentRegionalSettings());
    }
    return std::nullopt;
}

}  // namespace

std::string propertyText(host::Item& item, std::string_view name) {
    return textOf(propertyValue(item, name));
}
double propertyNumber(host::Item& item, std::string_view name) {
    return numberOf(propertyValue(item, name));
}
bool propertyYesNo(host::Item& item, std::string_view name) {
    return yesNoOf(propertyValue(item, name));
}
std::optional<host::DateTime> propertyDate(host::Item& item, std::string_view name) {
    return dateOf(propertyValue(item, name));
}

namespace {

// The user fields of one item, looked up by folded name: an expense asks for some thirty names, most of
// them absent, and folding each field's name once answers them all. Names compare without regard to case.
// The buffers are kept from item to item.
class ItemFields {
  public:
    void load(const std::vector<host::ItemField>& fields) {
        m_fields = &fields;
        m_folded.resize(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string& folded = m_folded[i];
            folded.assign(fields[i].name);
            for (char& c : folded) {
                c = host::foldChar(c);
            }
        }
    }
    // `foldedName` is already folded (see FieldNames).
    std::string text(std::string_view foldedName) const { return textOf(value(foldedName)); }
    double number(std::string_view foldedName) const { return numberOf(value(foldedName)); }
    bool yesNo(std::string_view foldedName) const { return yesNoOf(value(foldedName)); }

  private:
    const host::PropertyValue& value(std::string_view foldedName) const {
        static const host::PropertyValue kMissing;
        for (std::size_t i = 0; i < m_folded.size(); ++i) {
            if (m_folded[i] == foldedName) {
                return (*m_fields)[i].value;
            }
        }
        return kMissing;
    }
    const std::vector<host::ItemField>* m_fields = nullptr;
    std::vector<std::string> m_folded;
};

// The user field names extraction reads, folded once per extraction.
struct FieldNames {
    FieldNames() {
        for (int n = 0; n <= 9; ++n) {
            const std::string digit = std::to_string(n);
            amount[n] = host::foldCase("Amount" + digit);
            count[n] = host::foldCase("Count" + digit);
            expenseType[n] = host::foldCase("ExpenseType" + digit);
            billableLine[n] = host::foldCase("Billable" + digit);
            billPurpose[n] = host::foldCase("BillPurpose" + digit);
        }
    }
    std::string project = host::foldCase("Project");
    std::string activity = host::foldCase("Activity");
    std::string employee = host::foldCase("Employee");
    std::string billable = host::foldCase("Billable");
    std::string purpose = host::foldCase("Purpose");
    std::array<std::string, 10> amount, count, expenseType, billableLine, billPurpose;
};

}  // namespace

// ---- lookups

ReferenceLookups::ReferenceLookups(const ExtractionContext& context) : m_context(context) {}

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

std::optional<ReferenceLookups::Reference> ReferenceLookups::LookupReference(std::string_view folderKey,
                                                                             const std::string& code) {
    if (folderKey != "Projects" && folderKey != "Employees" && folderKey != "Activities" &&
        folderKey != "ExpenseTypes") {
        return std::nullopt;
    }
    auto folderReferences = m_references.find(folderKey);
    if (folderReferences == m_references.end()) {
        folderReferences = m_references.try_emplace(std::string(folderKey)).first;
    }
    auto& known = folderReferences->second;
    if (const auto found = known.find(code); found != known.end()) {
        return found->second;
    }
    Reference reference;
    try {
        const auto items = folderItems(folderKey);
        const auto item = items ? items->Find("[Mileage]=" + host::filterQuoted(code) + " ") : nullptr;
        if (item) {
            reference.status = item->Role() == "Active" ? 1 : 0;
            reference.name = applyNameTemplate(m_context.nameTemplate, code, item->Subject());
        }
    } catch (const std::exception&) {
        reference = Reference{};
    }
    known.emplace(code, reference);
    return reference;
}

std::string ReferenceLookups::LookupProjectRate(const std::string& projectCode) {
    if (projectCode.empty()) {
        return {};
    }
    if (const auto known = m_projectRates.find(projectCode); known != m_projectRates.end()) {
        return known->second;
    }
    std::string rate;
    try {
        const auto items = folderItems("Projects");
        const auto item = items ? items->Find("[Mileage]= " + host::filterQuoted(projectCode)) : nullptr;
        rate = item ? propertyText(*item, "Rate") : std::string();
    } catch (const std::exception&) {
        rate.clear();
    }
    m_projectRates.emplace(projectCode, rate);
    return rate;
}

std::shared_ptr<host::Items> ReferenceLookups::sortedRates() {
    if (!m_ratesResolved) {
        m_ratesResolved = true;
        try {
            m_rates = folderItems("RatesData");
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

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// A text field as the folder's filter reads it: missing is empty; nothing for a field of another type.
std::optional<std::string> plainText(host::Item& item, std::string_view name) {
    const auto property = findProperty(item, name);
    if (!property) {
        return std::string();
    }
    const host::PropertyValue value = property->Value();
    if (std::holds_alternative<std::monostate>(value)) {
        return std::string();
    }
    if (const auto* text = std::get_if<std::string>(&value); text != nullptr && isAscii(*text)) {
        return lowerAscii(*text);
    }
    return std::nullopt;
}

}  // namespace

// The four candidate filters compare text without regard to case and a missing field as empty text;
// a missing "Begin" is no date, which is neither before nor after any date. The table answers exactly
// as the folder's Find would, without parsing a filter per time entry.
void ReferenceLookups::buildRateTable() {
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
            if (!rate || !activity || !employee) {
                return;
            }
            entry.rate = *rate;
            entry.activity = *activity;
            entry.employee = *employee;
            if (const auto property = findProperty(*entry.item, "Begin")) {
                const host::PropertyValue begin = property->Value();
                if (const auto* date = std::get_if<host::DateTime>(&begin)) {
                    entry.begin = *date;
                } else if (!std::holds_alternative<std::monostate>(begin)) {
                    return;
                }
            }
            entry.amount = propertyNumber(*entry.item, "Amount");
            table.push_back(std::move(entry));
        }
        m_rateTable = std::move(table);
        for (const RateEntry& entry : *m_rateTable) {
            m_ratesByCode[entry.rate].push_back(&entry);
        }
    } catch (const std::exception&) {
        m_rateTable.reset();
        m_ratesByCode.clear();
    }
}

double ReferenceLookups::LookupRate(host::DateTime date, const std::string& rateCode,
                                    const std::string& activity, const std::string& employee) {
    if (rateCode.empty()) {
        return 0.0;
    }
    const host::DateTime day = dateOnly(date);
    if (!m_rateTableBuilt) {
        buildRateTable();
    }
    const bool wanted[4] = {!activity.empty() && !employee.empty(), !activity.empty(), !employee.empty(),
                            true};
    std::array<RateCandidate, 4> candidates{};
    if (m_rateTable && isAscii(rateCode) && isAscii(activity) && isAscii(employee)) {
        // The rate code's entries are in lookup order: for each candidate filter, the first entry that
        // matches it and has begun is what Find would return.
        const auto sameRate = m_ratesByCode.find(lowerAscii(rateCode));
        if (sameRate == m_ratesByCode.end()) {
            return chooseRate(candidates);
        }
        const std::string a = lowerAscii(activity);
        const std::string m = lowerAscii(employee);
        bool found[4] = {!wanted[0], !wanted[1], !wanted[2], !wanted[3]};
        for (const RateEntry* entry : sameRate->second) {
            if (!entry->begin || *entry->begin > day) {
                continue;
            }
            const bool matches[4] = {entry->activity == a && entry->employee == m,
                                     entry->activity == a && entry->employee.empty(),
                                     entry->employee == m && entry->activity.empty(),
                                     entry->activity.empty() && entry->employee.empty()};
            for (std::size_t i = 0; i < 4; ++i) {
                if (!found[i] && matches[i]) {
                    found[i] = true;
                    candidates[i].begin = *entry->begin;
                    candidates[i].rate = rateFromAmount(entry->amount);
                }
            }
            if (found[0] && found[1] && found[2] && found[3]) {
                break;
            }
        }
        return chooseRate(candidates);
    }
    const auto cacheKey = std::make_tuple(rateCode, activity, employee,
                                          static_cast<long>((day - host::kDayZero).count() / 86400));
    if (const auto known = m_rateAnswers.find(cacheKey); known != m_rateAnswers.end()) {
        return known->second;
    }
    {
        const auto rates = sortedRates();
        const std::string shortDate = registry::formatShortDate(day, m_context.regional);
        const std::string base =
            "[Begin] <= " + host::filterQuoted(shortDate) + " and [Rate]=" + host::filterQuoted(rateCode);
        const std::string a = " and [Activity]=" + host::filterQuoted(activity) + " ";
        const std::string m = " and [Employee]=" + host::filterQuoted(employee) + " ";
        const std::string filters[4] = {
            base + a + m,
            base + a + " and [Employee]=\"\" ",
            base + m + " and [Activity]=\"\" ",
            base + " and [Activity]=\"\" " + " and [Employee]=\"\" ",
        };
        for (std::size_t i = 0; i < 4; ++i) {
            if (!wanted[i] || !rates) {
                continue;
            }
            try {
                const auto item = rates->Find(filters[i]);
                if (item) {
                    candidates[i].begin = propertyDate(*item, "Begin").value_or(host::kDayZero);
                    candidates[i].rate = rateFromAmount(propertyNumber(*item, "Amount"));
                }
            } catch (const std::exception&) {
                candidates[i] = RateCandidate{};
            }
        }
    }
    const double rate = chooseRate(candidates);
    m_rateAnswers.emplace(cacheKey, rate);
    return rate;
}

// ---- extraction

namespace {

class Extraction {
  public:
    Extraction(const ExtractionContext& context, host::Connection& db, ExtractionSummary& summary)
        : m_context(context), m_writer(db), m_lookups(context), m_summary(summary) {}

    void clear() { m_writer.clear(); }

    void copyFolder(std::string_view folderKey, host::DateTime begin, host::DateTime end, int selectedField,
                    std::string_view selectedText) {
        std::shared_ptr<host::Items> items;
        try {
            const auto folder = m_context.getFolder ? m_context.getFolder(folderKey) : nullptr;
            items = folder ? folder->Items() : nullptr;
        } catch (const std::exception& e) {
            noteUnreadFolder(folderKey, e);
            return;
        }
        if (!items) {
            return;
        }
        const host::DateTime afterEnd = end + std::chrono::days{1};
        const std::string filter =
            "([Start] < \"" + registry::formatShortDate(afterEnd, m_context.regional) +
            "\") and ([Start] > \"" +
            registry::formatShortDate(begin - std::chrono::days{1}, m_context.regional) + "\")" +
            BuildSelectableFilter(selectedField, selectedText);
        try {
            items = items->Restrict(filter);
        } catch (const std::exception&) {
            // All items are walked; the date test below still applies.
        }
        const Walk walk{folderKey == "Expenses", chosenExpenseTypeCode(selectedField, selectedText),
                        folderKey, begin, afterEnd};
        // What the walk itself throws (a progress callback) ends the extraction as it would item by item;
        // a failing read ends this folder only.
        std::exception_ptr walkFailure;
        try {
            const bool read = items->ReadAll([&](const host::ItemData& data) {
                try {
                    copyItem(walk, data);
                } catch (...) {
                    walkFailure = std::current_exception();
                    throw;
                }
            });
            if (read) {
                return;
            }
        } catch (const std::exception& e) {
            if (walkFailure) {
                std::rethrow_exception(walkFailure);
            }
            noteUnreadFolder(folderKey, e);
            return;
        }
        std::int32_t count = 0;
        try {
            count = items->Count();
        } catch (const std::exception& e) {
            noteUnreadFolder(folderKey, e);
            return;
        }
        for (std::int32_t i = 1; i <= count; ++i) {
            copyItem(walk, *items, i);
        }
    }

  private:
    void noteUnreadFolder(std::string_view folderKey, const std::exception& e) {
        if (m_summary.failure.empty()) {
            m_summary.failure = "the items of " + std::string(folderKey) + " could not be read: " + e.what();
        }
    }

    struct Walk {
        bool expenses = false;
        std::string chosenType;
        std::string_view folderKey;
        host::DateTime begin;
        host::DateTime afterEnd;
    };

    void countRead(const Walk& walk) {
        if (m_context.progress && ++m_read % kProgressEvery == 0) {
            m_context.progress(m_read, walk.folderKey);
        }
    }

    bool inPeriod(const Walk& walk, const std::optional<host::DateTime>& start) const {
        return start && *start >= walk.begin && *start < walk.afterEnd;
    }

    // From a bulk read: everything is at hand.
    void copyItem(const Walk& walk, const host::ItemData& data) {
        countRead(walk);
        if (!inPeriod(walk, data.start)) {
            return;
        }
        try {
            m_fields.load(data.fields);
            if (walk.expenses) {
                copyExpense(*data.start, walk.chosenType);
            } else {
                copyTimeEntry(*data.start, data.duration);
            }
        } catch (const std::exception&) {
            ++m_summary.itemsUnreadable;
        }
    }

    // Item by item: an item, its start or its duration that cannot be read makes the item unreadable;
    // user fields that cannot be read are taken as missing.
    void copyItem(const Walk& walk, host::Items& items, std::int32_t index) {
        countRead(walk);
        try {
            const auto item = items.Item(index);
            const std::optional<host::DateTime> start = item ? item->Start() : std::nullopt;
            if (!inPeriod(walk, start)) {
                return;
            }
            readFields(*item, m_itemFields);
            m_fields.load(m_itemFields);
            if (walk.expenses) {
                copyExpense(*start, walk.chosenType);
            } else {
                copyTimeEntry(*start, item->Duration());
            }
        } catch (const std::exception&) {
            ++m_summary.itemsUnreadable;
        }
    }

    static void readFields(host::Item& item, std::vector<host::ItemField>& fields) {
        fields.clear();
        try {
            const auto properties = item.UserProperties();
            const std::int32_t count = properties ? properties->Count() : 0;
            fields.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 1; i <= count; ++i) {
                const auto property = properties->Item(i);
                host::ItemField field;
                field.name = property->Name();
                field.value = property->Value();
                fields.push_back(std::move(field));
            }
        } catch (const std::exception&) {
            fields.clear();
        }
    }

    ReferenceField reference(std::string_view folderKey, const std::string& code) {
        ReferenceField field;
        field.code = code;
        if (!code.empty()) {
            if (const auto found = m_lookups.LookupReference(folderKey, code)) {
                field.name = found->name;
                field.status = found->status;
            }
        }
        return field;
    }

    void copyTimeEntry(host::DateTime start, std::int32_t durationMinutes) {
        const ItemFields& fields = m_fields;
        TimeEntryRow row;
        row.start = start;
        row.project = reference("Projects", fields.text(m_names.project));
        row.activity = reference("Activities", fields.text(m_names.activity));
        row.employee = reference("Employees", fields.text(m_names.employee));
        row.billable = fields.yesNo(m_names.billable);
        row.durationMinutes = durationMinutes;
        const double rate = m_lookups.LookupRate(start, m_lookups.LookupProjectRate(row.project.code),
                                                 row.activity.code, row.employee.code);
        row.amount = roundToCents(row.durationMinutes * rate / 60.0);
        row.purpose = fields.text(m_names.purpose);
        try {
            m_writer.insert(row);
            ++m_summary.timeEntryRows;
        } catch (const host::DatabaseError&) {
            ++m_summary.rowsLost;
        }
    }

    void copyExpense(host::DateTime start, const std::string& chosenType) {
        const ItemFields& fields = m_fields;
        ExpenseLineRow row;
        row.start = start;
        row.project = reference("Projects", fields.text(m_names.project));
        row.employee = reference("Employees", fields.text(m_names.employee));
        for (std::size_t n = 0; n <= 9; ++n) {
            const double amount = fields.number(m_names.amount[n]);
            const double count = fields.number(m_names.count[n]);
            if (!(amount > 0 || count > 0)) {
                continue;
            }
            const std::string type = fields.text(m_names.expenseType[n]);
            if (!chosenType.empty() && chosenType != type) {
                continue;
            }
            row.billable = fields.yesNo(m_names.billableLine[n]);
            row.expenseType = reference("ExpenseTypes", type);
            row.quantity = count > 0 ? roundToCents(count) : 0.0;
            row.amount = amount > 0 ? roundToCents(amount) : 0.0;
            row.purpose = fields.text(m_names.billPurpose[n]);
            try {
                m_writer.insert(row);
                ++m_summary.expenseLineRows;
            } catch (const host::DatabaseError&) {
                ++m_summary.rowsLost;
            }
        }
    }

    const ExtractionContext& m_context;
    WorkingTableWriter m_writer;
    ReferenceLookups m_lookups;
    ExtractionSummary& m_summary;
    long m_read = 0;
    const FieldNames m_names;
    ItemFields m_fields;
    std::vector<host::ItemField> m_itemFields;
};

}  // namespace

std::string extractionShortfall(const ExtractionSummary& summary) {
    if (!summary.failure.empty()) {
        return summary.failure;
    }
    if (summary.rowsLost > 0) {
        return std::to_string(summary.rowsLost) + " items could not be copied into the working table";
    }
    if (summary.itemsUnreadable > 0) {
        return std::to_string(summary.itemsUnreadable) + " items could not be read from the store";
    }
    return {};
}

ExtractionSummary ExtractItems(host::DateTime dateBegin, host::DateTime dateEnd, int estimate,
                               int selectedField, std::string_view selectedText,
                               const ExtractionContext& context) {
    ExtractionSummary summary;
    const std::filesystem::path file =
        context.workingDatabase.empty() ? tempDatabasePath(context.appPath) : context.workingDatabase;
    try {
        host::Connection db = host::Connection::open(file);
        summary.tableOpened = true;
        host::Transaction transaction(db);
        Extraction extraction(context, db, summary);
        try {
            extraction.clear();
        } catch (const host::DatabaseError& e) {
            // New rows added to the last report's would make a wrong report: nothing is copied.
            summary.failure = "the working table in " + file.string() + " cannot be emptied: " + e.what();
            return summary;
        }
        if (estimate == 1 || estimate == 3) {
            extraction.copyFolder("TimeEntries", dateBegin, dateEnd, selectedField, selectedText);
        }
        if (estimate == 2 || estimate == 3) {
            extraction.copyFolder("Expenses", dateBegin, dateEnd, selectedField, selectedText);
        }
        transaction.commit();
    } catch (const std::exception& e) {
        // Nothing copied; the generator then fails on the same file.
        if (summary.failure.empty()) {
            summary.failure = "the working table in " + file.string() + " cannot be refilled: " + e.what();
        }
    }
    return summary;
}

}  // namespace horalux::reports
