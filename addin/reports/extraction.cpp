// Item extraction. Every failing step is passed over and the work goes on; the working table is refilled
// in one transaction, in which a row the engine rejects is lost alone. Values are bound, so a purpose or a
// name with quotes is stored whole.
#include "addin/reports/extraction.h"

#include "addin/host/database.h"
#include "addin/reports/extractionrules.h"
#include "addin/reports/reportperiod.h"
#include "addin/reports/workingtable.h"
#include "addin/reports/workingtablewriter.h"

#include <charconv>
#include <cmath>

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

// A value for a filter between double quotes, a quote inside doubled: a code with a quote would
// otherwise end its literal early and the lookup would fail.
std::string quoted(const std::string& value) {
    std::string result = "\"";
    for (const char c : value) {
        result += c;
        if (c == '"') {
            result += '"';
        }
    }
    return result + "\"";
}

host::DateTime dateOnly(host::DateTime value) {
    return std::chrono::floor<std::chrono::days>(value);
}

}  // namespace

// ---- user properties

std::string propertyText(host::Item& item, std::string_view name) {
    const host::PropertyValue value = propertyValue(item, name);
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

double propertyNumber(host::Item& item, std::string_view name) {
    const host::PropertyValue value = propertyValue(item, name);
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

bool propertyYesNo(host::Item& item, std::string_view name) {
    const host::PropertyValue value = propertyValue(item, name);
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

std::optional<host::DateTime> propertyDate(host::Item& item, std::string_view name) {
    const host::PropertyValue value = propertyValue(item, name);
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
    const auto key = std::make_pair(std::string(folderKey), code);
    if (const auto known = m_references.find(key); known != m_references.end()) {
        return known->second;
    }
    Reference reference;
    try {
        const auto items = folderItems(folderKey);
        const auto item = items ? items->Find("[Mileage]=" + quoted(code) + " ") : nullptr;
        if (item) {
            reference.status = item->Role() == "Active" ? 1 : 0;
            reference.name = applyNameTemplate(m_context.nameTemplate, code, item->Subject());
        }
    } catch (const std::exception&) {
        reference = Reference{};
    }
    m_references.emplace(key, reference);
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
        const auto item = items ? items->Find("[Mileage]= " + quoted(projectCode)) : nullptr;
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

double ReferenceLookups::LookupRate(host::DateTime date, const std::string& rateCode,
                                    const std::string& activity, const std::string& employee) {
    if (rateCode.empty()) {
        return 0.0;
    }
    const std::string day = registry::formatShortDate(dateOnly(date), m_context.regional);
    const std::string cacheKey = rateCode + '\x1f' + activity + '\x1f' + employee + '\x1f' + day;
    if (const auto known = m_rateAnswers.find(cacheKey); known != m_rateAnswers.end()) {
        return known->second;
    }
    const auto rates = sortedRates();
    const std::string base = "[Begin] <= " + quoted(day) + " and [Rate]=" + quoted(rateCode);
    const std::string a = " and [Activity]=" + quoted(activity) + " ";
    const std::string m = " and [Employee]=" + quoted(employee) + " ";
    const std::string filters[4] = {
        base + a + m,
        base + a + " and [Employee]=\"\" ",
        base + m + " and [Activity]=\"\" ",
        base + " and [Activity]=\"\" " + " and [Employee]=\"\" ",
    };
    const bool wanted[4] = {!activity.empty() && !employee.empty(), !activity.empty(), !employee.empty(),
                            true};
    std::array<RateCandidate, 4> candidates{};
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
        } catch (const std::exception&) {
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
        const bool expenses = folderKey == "Expenses";
        const std::string chosenType = chosenExpenseTypeCode(selectedField, selectedText);
        std::int32_t count = 0;
        try {
            count = items->Count();
        } catch (const std::exception&) {
            count = 0;
        }
        for (std::int32_t i = 1; i <= count; ++i) {
            if (m_context.progress && ++m_read % kProgressEvery == 0) {
                m_context.progress(m_read, folderKey);
            }
            try {
                const auto item = items->Item(i);
                const std::optional<host::DateTime> start = item ? item->Start() : std::nullopt;
                if (!start || *start < begin || *start >= afterEnd) {
                    continue;
                }
                if (expenses) {
                    copyExpense(*item, *start, chosenType);
                } else {
                    copyTimeEntry(*item, *start);
                }
            } catch (const std::exception&) {
                ++m_summary.itemsUnreadable;
            }
        }
    }

  private:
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

    void copyTimeEntry(host::Item& item, host::DateTime start) {
        TimeEntryRow row;
        row.start = start;
        row.project = reference("Projects", propertyText(item, "Project"));
        row.activity = reference("Activities", propertyText(item, "Activity"));
        row.employee = reference("Employees", propertyText(item, "Employee"));
        row.billable = propertyYesNo(item, "Billable");
        row.durationMinutes = item.Duration();
        const double rate = m_lookups.LookupRate(start, m_lookups.LookupProjectRate(row.project.code),
                                                 row.activity.code, row.employee.code);
        row.amount = roundToCents(row.durationMinutes * rate / 60.0);
        row.purpose = propertyText(item, "Purpose");
        try {
            m_writer.insert(row);
            ++m_summary.timeEntryRows;
        } catch (const host::DatabaseError&) {
            ++m_summary.rowsLost;
        }
    }

    void copyExpense(host::Item& item, host::DateTime start, const std::string& chosenType) {
        ExpenseLineRow row;
        row.start = start;
        row.project = reference("Projects", propertyText(item, "Project"));
        row.employee = reference("Employees", propertyText(item, "Employee"));
        for (int n = 0; n <= 9; ++n) {
            const std::string digit = std::to_string(n);
            const double amount = propertyNumber(item, "Amount" + digit);
            const double count = propertyNumber(item, "Count" + digit);
            if (!(amount > 0 || count > 0)) {
                continue;
            }
            const std::string type = propertyText(item, "ExpenseType" + digit);
            if (!chosenType.empty() && chosenType != type) {
                continue;
            }
            row.billable = propertyYesNo(item, "Billable" + digit);
            row.expenseType = reference("ExpenseTypes", type);
            row.quantity = count > 0 ? roundToCents(count) : 0.0;
            row.amount = amount > 0 ? roundToCents(amount) : 0.0;
            row.purpose = propertyText(item, "BillPurpose" + digit);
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
};

}  // namespace

ExtractionSummary ExtractItems(host::DateTime dateBegin, host::DateTime dateEnd, int estimate,
                               int selectedField, std::string_view selectedText,
                               const ExtractionContext& context) {
    ExtractionSummary summary;
    try {
        host::Connection db = host::Connection::open(tempDatabasePath(context.appPath));
        summary.tableOpened = true;
        host::Transaction transaction(db);
        Extraction extraction(context, db, summary);
        try {
            extraction.clear();
        } catch (const host::DatabaseError&) {
            // Rows of the last report stay; the new ones are added to them, as the engine would.
        }
        if (estimate == 1 || estimate == 3) {
            extraction.copyFolder("TimeEntries", dateBegin, dateEnd, selectedField, selectedText);
        }
        if (estimate == 2 || estimate == 3) {
            extraction.copyFolder("Expenses", dateBegin, dateEnd, selectedField, selectedText);
        }
        transaction.commit();
    } catch (const std::exception&) {
        // Nothing copied; the generator then fails on the same file.
    }
    return summary;
}

}  // namespace horalux::reports
