// Item extraction. Every failing step is passed over and the work goes on; the working table is refilled
// in one transaction, in which a row the engine rejects is lost alone. Values are bound, so a purpose or a
// name with quotes is stored whole. The calling thread reads the store and looks up names and rates; the
// rows go to a second thread that writes them (workingrowfeed.h), which alone uses the working database
// until the last row is written.
#include "addin/reports/extraction.h"

#include "addin/host/database.h"
#include "addin/items/itemschema.h"
#include "addin/items/timer.h"
#include "addin/reports/extractionrules.h"
#include "addin/reports/itemvalues.h"
#include "addin/reports/referencelookups.h"
#include "addin/reports/reportcodes.h"
#include "addin/reports/reportperiod.h"
#include "addin/reports/workingtable.h"
#include "addin/reports/workingrowfeed.h"
#include "addin/reports/workingtablewriter.h"
#include "base/clocktime.h"
#include "base/filtertext.h"
#include "base/isodate.h"
#include "base/numbers.h"
#include "base/text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <utility>

namespace horalux::reports {

namespace {

constexpr long kProgressEvery = 2000;

// The user fields of one item, looked up by folded name: an expense asks for some thirty names, most of
// them absent, and folding each field's name once answers them all. Names compare without regard to case.
// The buffers are kept from item to item.
class ItemFields {
  public:
    // Items of one kind spell their fields alike and in the same order: a name as the last item spelled
    // it at the same place is not folded again.
    void load(const std::vector<host::ItemField>& fields) {
        m_fields = &fields;
        m_spelled.resize(fields.size());
        m_folded.resize(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (m_spelled[i] != fields[i].name) {
                m_spelled[i] = fields[i].name;
                m_folded[i] = base::foldCase(fields[i].name);
            }
        }
    }
    // `foldedName` is already folded (see FieldNames).
    std::string text(std::string_view foldedName) const { return textOf(value(foldedName)); }
    double number(std::string_view foldedName, const base::RegionalSettings& regional) const {
        return numberOf(value(foldedName), regional);
    }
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
    std::vector<std::string> m_spelled;
    std::vector<std::string> m_folded;
};

// The user field names extraction reads, folded once per extraction.
struct FieldNames {
    FieldNames() {
        for (std::size_t n = 0; n < amount.size(); ++n) {
            const items::ExpenseLineNames line = items::expenseLineNames(static_cast<int>(n));
            amount[n] = base::foldCase(line.amount);
            count[n] = base::foldCase(line.count);
            expenseType[n] = base::foldCase(line.expenseType);
            billableLine[n] = base::foldCase(line.billable);
            billPurpose[n] = base::foldCase(line.billPurpose);
        }
    }
    std::string project = base::foldCase(items::kProjectField);
    std::string activity = base::foldCase(items::kActivityField);
    std::string employee = base::foldCase(items::kEmployeeField);
    std::string billable = base::foldCase(items::kBillableField);
    std::string purpose = base::foldCase(items::kPurposeField);
    using Lines = std::array<std::string, items::kExpenseLines>;
    Lines amount, count, expenseType, billableLine, billPurpose;
};

}  // namespace

// ---- extraction

namespace {

class Extraction {
  public:
    Extraction(const ExtractionContext& context, host::Connection& db, ExtractionSummary& summary)
        : m_context(context),
          m_writer(db),
          m_lookups(context),
          m_summary(summary),
          m_feed([this](const PendingRow& row) { writeRow(row); }) {}
    // Whatever ends the extraction, the rows handed over are written (the transaction decides whether they
    // stay) and counted, before the working database goes back to the caller.
    ~Extraction() {
        try {
            m_feed.finish();
        } catch (...) {
            // The extraction is ending with another failure already.
        }
        addWritten();
    }
    Extraction(const Extraction&) = delete;
    Extraction& operator=(const Extraction&) = delete;

    // Before the first row: the working database is the calling thread's until then.
    void clear() { m_writer.clear(); }

    // Writes the last rows; the working database is the calling thread's again.
    void finish() {
        m_feed.finish();
        addWritten();
    }

    void copyFolder(items::ItemKind kind, base::DateTime begin, base::DateTime end, int selectedField,
                    std::string_view selectedText) {
        const std::string_view folderKey = items::folderKeyOf(kind);
        const bool expenses = kind == items::ItemKind::Expense;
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
        const base::DateTime afterEnd = end + std::chrono::days{1};
        const std::string filter = "([Start] < \"" + base::formatShortDate(afterEnd, m_context.regional) +
                                   "\") and ([Start] > \"" +
                                   base::formatShortDate(begin - std::chrono::days{1}, m_context.regional) +
                                   "\")" + BuildSelectableFilter(selectedField, selectedText);
        bool restricted = false;
        try {
            items = items->Restrict(filter);
            restricted = true;
        } catch (const std::exception&) {
            // All items are walked; the date test below still applies.
        }
        const Walk walk{expenses,  chosenExpenseTypeCode(selectedField, selectedText),
                        folderKey, begin,
                        afterEnd,  restricted};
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
        base::DateTime begin;
        base::DateTime afterEnd;
        // The store chose the items by their start: it hands over an item whose stored start it cannot
        // read as a date (rather than drop it), and no item without a start.
        bool restricted = false;
    };

    void countRead(const Walk& walk) {
        if (m_context.progress && ++m_read % kProgressEvery == 0) {
            m_context.progress(m_read, walk.folderKey);
        }
    }

    bool inPeriod(const Walk& walk, const std::optional<base::DateTime>& start) const {
        return start && *start >= walk.begin && *start < walk.afterEnd;
    }

    // From a bulk read: everything is at hand.
    void copyItem(const Walk& walk, const host::ItemData& data) {
        countRead(walk);
        if (!data.start && walk.restricted) {
            leaveOutUnreadableStart(walk, data.subject);
            return;
        }
        if (!inPeriod(walk, data.start)) {
            return;
        }
        if (leftOut(walk, *data.start, data.duration, data.subject)) {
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
            const std::optional<base::DateTime> start = item ? item->Start() : std::nullopt;
            if (item && !start && walk.restricted) {
                leaveOutUnreadableStart(walk, item->Subject());
                return;
            }
            if (!inPeriod(walk, start) || leftOut(walk, *start, item->Duration(), item->Subject())) {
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

    // A time entry whose stored duration no entry can have (negative, or beyond the longest one typed) is
    // named and left out: a guess would put nonsense hours and amounts into the report.
    bool leftOut(const Walk& walk, base::DateTime start, std::int32_t duration, std::string_view subject) {
        if (walk.expenses || (duration >= 0 && duration <= items::kLongestDurationMinutes)) {
            return false;
        }
        std::string name =
            "the time entry of " + base::formatIsoDate(start) + " " + base::formatClockTime(start);
        if (!subject.empty()) {
            name += " \"" + std::string(subject) + "\"";
        }
        m_summary.itemsLeftOut.push_back(name + " in " + std::string(walk.folderKey) + ": its duration of " +
                                         std::to_string(duration) + " minutes is out of range");
        return true;
    }

    // An item whose stored start is no date (another tool wrote text there) may belong to the period or
    // not: it is named and left out, so that the report says it is unfinished instead of dropping it.
    void leaveOutUnreadableStart(const Walk& walk, std::string_view subject) {
        std::string name = walk.expenses ? "the expense" : "the time entry";
        if (!subject.empty()) {
            name += " \"" + std::string(subject) + "\"";
        }
        m_summary.itemsLeftOut.push_back(name + " in " + std::string(walk.folderKey) +
                                         ": its stored start is not a date");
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

    // Fills a field of a row that may hold an earlier row's values.
    void reference(ReferenceField& field, items::ItemKind kind, std::string code) {
        field.code = std::move(code);
        field.name.clear();
        field.status = 0;
        if (!field.code.empty()) {
            if (const auto* found = m_lookups.findReference(kind, field.code)) {
                field.name = found->name;
                field.status = found->status;
            }
        }
    }

    // On the writing thread. A row the engine rejects is lost alone; any other failure makes its item
    // unreadable, and the item's remaining rows are not written, as when rows were written as they came.
    void writeRow(const PendingRow& row) {
        if (row.item == m_written.failedItem) {
            return;
        }
        try {
            if (row.isExpenseLine) {
                m_writer.insert(row.expenseLine);
                ++m_written.expenseLineRows;
            } else {
                m_writer.insert(row.timeEntry);
                ++m_written.timeEntryRows;
            }
        } catch (const host::DatabaseError&) {
            ++m_written.rowsLost;
        } catch (const std::exception&) {
            ++m_written.itemsUnreadable;
            m_written.failedItem = row.item;
        }
    }

    // Once the writing thread has ended.
    void addWritten() {
        m_summary.timeEntryRows += std::exchange(m_written.timeEntryRows, 0);
        m_summary.expenseLineRows += std::exchange(m_written.expenseLineRows, 0);
        m_summary.rowsLost += std::exchange(m_written.rowsLost, 0);
        m_summary.itemsUnreadable += std::exchange(m_written.itemsUnreadable, 0);
    }

    // A running timer's entry holds no minutes yet: it is named in a note rather than reported as 0 minutes.
    bool runningTimerLeftOut(base::DateTime start) {
        static const std::string running = base::foldCase(items::kTimerRunningField);
        if (!m_fields.yesNo(running)) {
            return false;
        }
        m_summary.notes.push_back(items::runningTimerNote(m_fields.text(m_names.project), start));
        return true;
    }

    void copyTimeEntry(base::DateTime start, std::int32_t durationMinutes) {
        if (runningTimerLeftOut(start)) {
            return;
        }
        const ItemFields& fields = m_fields;
        PendingRow& slot = m_feed.next();
        slot.item = ++m_items;
        slot.isExpenseLine = false;
        TimeEntryRow& row = slot.timeEntry;
        row.start = start;
        reference(row.project, items::ItemKind::Project, fields.text(m_names.project));
        reference(row.activity, items::ItemKind::Activity, fields.text(m_names.activity));
        reference(row.employee, items::ItemKind::Employee, fields.text(m_names.employee));
        row.billable = fields.yesNo(m_names.billable);
        row.durationMinutes = durationMinutes;
        const double rate = m_lookups.LookupRate(start, m_lookups.LookupProjectRate(row.project.code),
                                                 row.activity.code, row.employee.code);
        row.amount = base::roundToCents(row.durationMinutes * rate / 60.0);
        row.purpose = fields.text(m_names.purpose);
        m_feed.push();
    }

    void copyExpense(base::DateTime start, const std::string& chosenType) {
        const ItemFields& fields = m_fields;
        const std::uint64_t item = ++m_items;
        ReferenceField project;
        ReferenceField employee;
        reference(project, items::ItemKind::Project, fields.text(m_names.project));
        reference(employee, items::ItemKind::Employee, fields.text(m_names.employee));
        for (std::size_t n = 0; n < static_cast<std::size_t>(items::kExpenseLines); ++n) {
            const double amount = fields.number(m_names.amount[n], m_context.regional);
            const double count = fields.number(m_names.count[n], m_context.regional);
            if (!(amount > 0 || count > 0)) {
                continue;
            }
            const std::string type = fields.text(m_names.expenseType[n]);
            if (!chosenType.empty() && chosenType != type) {
                continue;
            }
            PendingRow& slot = m_feed.next();
            slot.item = item;
            slot.isExpenseLine = true;
            ExpenseLineRow& row = slot.expenseLine;
            row.start = start;
            row.project = project;
            row.employee = employee;
            row.billable = fields.yesNo(m_names.billableLine[n]);
            reference(row.expenseType, items::ItemKind::ExpenseType, type);
            row.quantity = count > 0 ? base::roundToCents(count) : 0.0;
            row.amount = amount > 0 ? base::roundToCents(amount) : 0.0;
            row.purpose = fields.text(m_names.billPurpose[n]);
            m_feed.push();
        }
    }

    // What the writing thread wrote and lost, added to the summary once it has ended.
    struct Written {
        long timeEntryRows = 0;
        long expenseLineRows = 0;
        long rowsLost = 0;
        long itemsUnreadable = 0;
        std::uint64_t failedItem = 0;  // items are numbered from 1
    };

    const ExtractionContext& m_context;
    WorkingTableWriter m_writer;
    ReferenceLookups m_lookups;
    ExtractionSummary& m_summary;
    long m_read = 0;
    const FieldNames m_names;
    ItemFields m_fields;
    std::vector<host::ItemField> m_itemFields;
    std::uint64_t m_items = 0;  // items copied so far, numbering their rows
    Written m_written;
    // Last, so that the writing thread ends before anything it uses goes.
    WorkingRowFeed m_feed;
};

// A year's refill is some 15 MB of pages. With the engine's small default cache they would be written out
// part by part while the transaction runs, each time after waiting for the journal to reach the disk; held
// until the commit, they are written once.
void keepRefillInMemory(host::Connection& db) {
    try {
        db.execute(kWorkingPageCache);
    } catch (const host::DatabaseError&) {
        // Without the setting the refill is only slower.
    }
}

}  // namespace

std::string extractionShortfall(const ExtractionSummary& summary) {
    if (!summary.failure.empty()) {
        return summary.failure;
    }
    if (summary.rowsLost > 0) {
        return std::to_string(summary.rowsLost) + " items could not be copied into the working table";
    }
    if (!summary.itemsLeftOut.empty()) {
        std::string text =
            std::to_string(summary.itemsLeftOut.size()) +
            " items were left out for stored values out of range: " + summary.itemsLeftOut.front();
        if (summary.itemsLeftOut.size() > 1) {
            text += "; and " + std::to_string(summary.itemsLeftOut.size() - 1) + " more";
        }
        return text;
    }
    if (summary.itemsUnreadable > 0) {
        return std::to_string(summary.itemsUnreadable) + " items could not be read from the store";
    }
    return {};
}

ExtractionSummary ExtractItems(base::DateTime dateBegin, base::DateTime dateEnd, int estimate,
                               int selectedField, std::string_view selectedText,
                               const ExtractionContext& context) {
    ExtractionSummary summary;
    const std::filesystem::path file =
        context.workingDatabase.empty() ? tempDatabasePath(context.appPath) : context.workingDatabase;
    try {
        host::Connection db = host::Connection::open(file);
        summary.tableOpened = true;
        keepRefillInMemory(db);
        host::Transaction transaction(db);
        Extraction extraction(context, db, summary);
        try {
            extraction.clear();
        } catch (const host::DatabaseError& e) {
            // New rows added to the last report's would make a wrong report: nothing is copied.
            summary.failure = "the working table in " + file.string() + " cannot be emptied: " + e.what();
            return summary;
        }
        if (coversTimeEntries(estimate)) {
            extraction.copyFolder(items::ItemKind::TimeEntry, dateBegin, dateEnd, selectedField,
                                  selectedText);
        }
        if (coversExpenses(estimate)) {
            extraction.copyFolder(items::ItemKind::Expense, dateBegin, dateEnd, selectedField, selectedText);
        }
        extraction.finish();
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
