// The item records: the limits and messages of each typed field, reference checks against known codes,
// writing with the schema's storage types and reading back, and the defaults of a new item.
#include "addin/items/itemrecord.h"

#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

#include <map>

namespace horalux::items {
namespace {

// --- limits and messages ---

struct LimitCase {
    const char* name;
    std::function<FieldErrors()> validate;
    const char* field;    // where the message shows; "" when the value is accepted
    const char* message;  // the whole message
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

// Fixes the day at 2026-03-02 and the start at 9 * 60 = 540 minutes, so that any message in a
// duration case can only come from the duration.
TimeEntryRecord timeEntry(std::int64_t minutes) {
    TimeEntryRecord record;
    record.day = base::makeDateTime(2026, 3, 2);
    record.startMinutes = 9 * 60;
    record.durationMinutes = minutes;
    return record;
}

ExpenseRecord expenseLine(int line, std::optional<double> amount, std::optional<double> count = {}) {
    ExpenseRecord record;
    record.day = base::makeDateTime(2026, 3, 2);
    record.lines[static_cast<std::size_t>(line)] = {"KM", count, amount, false, ""};
    return record;
}

// Code "C1" and a begin of 2026-01-01 are valid, so only the kind and the amount decide the
// result; an empty amount is the missing-amount case.
AmountRecord amount(ItemKind kind, std::optional<double> value) {
    AmountRecord record;
    record.kind = kind;
    record.code = "C1";
    record.begin = base::makeDateTime(2026, 1, 1);
    record.amount = value;
    return record;
}

// Takes the record by value and returns the changed copy, so it works on any record with a day
// member, here time entries and expenses.
template <typename Record>
Record onDay(Record record, int year, int month, int day) {
    record.day = base::makeDateTime(year, month, day);
    return record;
}

// Moves only the begin date of an amount record, for the lower date limit on the "Begin" field.
AmountRecord beginning(AmountRecord record, int year, int month, int day) {
    record.begin = base::makeDateTime(year, month, day);
    return record;
}

// The record is copied into the lambda, and validation runs only when the test body calls it; the
// empty KnownCodes holds no lists, so no code is checked against a list and only limits and
// required fields can fail.
template <typename Record>
std::function<FieldErrors()> checked(Record record) {
    return [record] { return record.validate(KnownCodes{}); };
}

// Parameterised over LimitCase; each Values entry below becomes one test named through PrintTo.
class RecordLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(RecordLimits, OneMessagePerFieldFromTheSchemasLimits) {
    const LimitCase& c = GetParam();
    const FieldErrors errors = c.validate();
    // An empty field means the value must be accepted; gtest evaluates the streamed text only on
    // failure, so errors.front() is read only when errors is not empty.
    if (std::string_view(c.field).empty()) {
        EXPECT_TRUE(errors.empty()) << errors.front().field << ": " << errors.front().message;
        return;
    }
    // The assertion stops the case before errors[0] is indexed, and it demands exactly one message
    // for the one field out of range.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, c.field);
    EXPECT_EQ(errors[0].message, c.message);
    // Every refused case in this suite is OutOfRange, dates before 1900 included, unlike the
    // Missing problem of an empty required field.
    EXPECT_EQ(errors[0].problem, Problem::OutOfRange);
}

// Each limit is tested at its last accepted value and at its first refused one: durations 0 to
// 32767, amounts 0 to 1e12 inclusive, dates from 1900-01-01; 1e12 + 1 is the first refused amount.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordLimits,
    ::testing::Values(
        LimitCase{"duration 0", checked(timeEntry(0)), "", ""},
        LimitCase{"duration 32767", checked(timeEntry(32767)), "", ""},
        LimitCase{"duration 32768", checked(timeEntry(32768)), "Duration",
                  "A duration cannot be longer than 32767 minutes."},
        LimitCase{"duration -1", checked(timeEntry(-1)), "Duration", "A duration cannot be negative."},
        LimitCase{"line amount 0", checked(expenseLine(0, 0.0)), "", ""},
        LimitCase{"line amount 1e12", checked(expenseLine(0, 1e12)), "", ""},
        LimitCase{"line amount 1e12 + 1", checked(expenseLine(3, 1e12 + 1)), "Amount3",
                  "Line 4: the amount cannot be more than 1,000,000,000,000."},
        LimitCase{"line amount -1", checked(expenseLine(0, -1.0)), "Amount0",
                  "Line 1: the amount cannot be negative."},
        LimitCase{"line count -2", checked(expenseLine(9, 5.0, -2.0)), "Count9",
                  "Line 10: the count cannot be negative."},
        LimitCase{"rates data -5", checked(amount(ItemKind::RatesData, -5.0)), "Amount",
                  "The amount cannot be negative."},
        LimitCase{"rates data 1e12", checked(amount(ItemKind::RatesData, 1e12)), "", ""},
        LimitCase{"expense types data 1e12 + 1", checked(amount(ItemKind::ExpenseTypesData, 1e12 + 1)),
                  "Amount", "The amount cannot be more than 1,000,000,000,000."},
        LimitCase{"time entry on 1900-01-01", checked(onDay(timeEntry(30), 1900, 1, 1)), "", ""},
        LimitCase{"time entry on 1899-12-31", checked(onDay(timeEntry(30), 1899, 12, 31)), "Date",
                  "A date cannot be before 1900-01-01."},
        LimitCase{"expense in 1066", checked(onDay(expenseLine(0, 5.0), 1066, 10, 14)), "Date",
                  "A date cannot be before 1900-01-01."},
        LimitCase{"rate amount from 1899-12-31",
                  checked(beginning(amount(ItemKind::RatesData, 5.0), 1899, 12, 31)), "Begin",
                  "A date cannot be before 1900-01-01."},
        LimitCase{"expense type amount from 1900-01-01",
                  checked(beginning(amount(ItemKind::ExpenseTypesData, 5.0), 1900, 1, 1)), "", ""}));

TEST(RecordRequired, EmptyRequiredFieldsNameWhatIsMissing) {
    // A default time entry has a zero duration, which is accepted, so only the date and the start
    // time are reported, in that order.
    const FieldErrors entry = TimeEntryRecord{}.validate({});
    ASSERT_EQ(entry.size(), 2u);
    EXPECT_EQ(entry[0].message, "Enter a date.");
    EXPECT_EQ(entry[1].field, "StartTime");
    EXPECT_EQ(entry[1].message, "Enter a start time.");

    // Slot 4 has an amount but no type; slot 5 has only a purpose, and that alone is enough for it
    // to get two messages, on its type and its amount; messages come in slot order and then field
    // order.
    ExpenseRecord expense = expenseLine(4, 12.0);
    expense.lines[4].expenseType.clear();
    expense.lines[5].billPurpose = "Taxi";
    const FieldErrors lines = expense.validate({});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].field, "ExpenseType4");
    EXPECT_EQ(lines[0].message, "Line 5: choose an expense type.");
    EXPECT_EQ(lines[1].field, "ExpenseType5");
    EXPECT_EQ(lines[2].field, "Amount5");
    EXPECT_EQ(lines[2].message, "Line 6: the line has an expense type but no amount.");

    // For a rates-data amount the code field is reported as "Rate", and an empty amount is Missing
    // rather than OutOfRange.
    AmountRecord rate = amount(ItemKind::RatesData, std::nullopt);
    rate.code.clear();
    const FieldErrors amounts = rate.validate({});
    ASSERT_EQ(amounts.size(), 2u);
    EXPECT_EQ(amounts[0].field, "Rate");
    EXPECT_EQ(amounts[0].message, "Choose a rate.");
    EXPECT_EQ(amounts[1].message, "Enter the amount.");
    EXPECT_EQ(amounts[1].problem, Problem::Missing);
}

// --- reference checks ---

TEST(RecordReferences, CodesAreCheckedIgnoringCaseOnlyAgainstKnownLists) {
    // Only projects have a known list: "p2" matches "P2" without regard to case, and the activity
    // "A9" passes because no list of activities exists.
    KnownCodes known;
    known.set(ItemKind::Project, {"P1", "P2"});
    TimeEntryRecord entry = timeEntry(30);
    entry.project = "p2";
    entry.activity = "A9";  // no list of activities: not checked
    EXPECT_TRUE(entry.validate(known).empty());
    entry.project = "PX";
    const FieldErrors errors = entry.validate(known);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, "Project");
    // The message quotes the code as typed and names the list by its kind.
    EXPECT_EQ(errors[0].message, "\"PX\" is not in the list of projects.");
    EXPECT_EQ(errors[0].problem, Problem::UnknownCode);
    // For this entry, with a project, an activity and no employee, exactly these two kinds come
    // back, in this order.
    EXPECT_EQ(referencedKinds(entry), (std::vector<ItemKind>{ItemKind::Project, ItemKind::Activity}));
}

TEST(RecordReferences, AReferenceCodeIsUniqueInItsListButNotAgainstItself) {
    KnownCodes known;
    known.set(ItemKind::Project, {"P1"});
    known.set(ItemKind::Rate, {"R1"});
    // The arguments are kind, code, name, an active flag and a rate code.
    ReferenceRecord project{ItemKind::Project, "p1", "Again", true, "R1"};
    // With no current code the record counts as new, so "p1" clashes with "P1" regardless of case
    // and is TakenCode.
    FieldErrors errors = project.validate(known, std::nullopt);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "\"p1\" is already in the list of projects.");
    EXPECT_EQ(errors[0].problem, Problem::TakenCode);
    // Passing "P1" as the record's own code leaves the clash out, so an unchanged code can be
    // saved again.
    EXPECT_TRUE(project.validate(known, std::string("P1")).empty());
    project.code = "P2";
    project.rate = "R9";
    // Code P2 is free, so the one message left is the rate "R9", which is not in the rate list.
    errors = project.validate(known, std::string("P1"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, "Rate");
    project.code.clear();
    // An empty code is reported even with no known lists at all.
    EXPECT_EQ(project.validate({}, std::nullopt).at(0).message, "Enter a code.");
}

// Blanks around a typed code are no part of it: " P1" is the P1 the list holds, and a code of blanks is
// no code.
TEST(RecordReferences, CodesAreTakenWithoutTheBlanksAroundThem) {
    KnownCodes known;
    known.set(ItemKind::Project, {"P1"});
    // Spaces and tabs on either side are dropped both when a new code is checked for clashes and
    // when a time entry's project is looked up.
    for (const char* typed : {" P1", "P1 ", "\tp1\t"}) {
        const FieldErrors taken =
            ReferenceRecord{ItemKind::Project, typed, "Again", true, ""}.validate(known, std::nullopt);
        ASSERT_EQ(taken.size(), 1u) << typed;
        EXPECT_EQ(taken[0].problem, Problem::TakenCode) << typed;
        TimeEntryRecord entry = timeEntry(30);
        entry.project = typed;
        EXPECT_TRUE(entry.validate(known).empty()) << typed;
    }
    // A code made only of blanks becomes empty after trimming, so it is reported as Missing and
    // not checked for a clash.
    const FieldErrors blank =
        ReferenceRecord{ItemKind::Project, "  ", "Blank", true, ""}.validate(known, std::nullopt);
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(blank[0].problem, Problem::Missing);
}

// --- writing and reading ---

class RecordStore : public ::testing::Test {
  protected:
    // Creates the item in the folder found at path under the store root, using the message class
    // the schema gives the kind, so each record writes into an item of its own kind.
    std::shared_ptr<host::Item> add(const char* path, ItemKind kind) {
        return testsupport::folderAt(m_store->rootFolder(), path)->Items()->Add(kindDef(kind).messageClass);
    }
    // An absent property comes back as an empty PropertyValue, so a missing field compares unequal
    // to any stored value.
    static host::PropertyValue stored(host::Item& item, std::string_view name) {
        const auto found = item.UserProperties()->Find(name);
        return found ? found->Value() : host::PropertyValue{};
    }

    // Members are built in declaration order, so the temporary directory exists before the store
    // file is created in it, and it is destroyed after the store.
    testsupport::TempDir m_dir;
    std::shared_ptr<store::PersonalStore> m_store =
        store::createBlankStore(m_dir / "horalux.pst", testsupport::usOptions());
};

TEST_F(RecordStore, ATimeEntryIsWrittenWithTheSchemasTypesAndReadBack) {
    auto item = add("1. Time Entries", ItemKind::TimeEntry);
    // Written once as text by someone else: the record's writer replaces it with a yes/no.
    item->UserProperties()->Add("Billable", host::PropertyType::Text)->setValue(std::string("yes"));
    TimeEntryRecord entry = timeEntry(90);
    entry.project = "P1";
    entry.billable = true;
    entry.purpose = "Review";
    entry.write(*item);
    item->Save();
    // Start joins the day and startMinutes: 2026-03-02 plus 540 minutes is 9:00; Duration holds
    // the minutes as they are.
    EXPECT_EQ(item->Start(), base::makeDateTime(2026, 3, 2, 9, 0));
    EXPECT_EQ(item->Duration(), 90);
    EXPECT_EQ(item->UserProperties()->Find("Billable")->Type(), host::PropertyType::YesNo);
    EXPECT_EQ(stored(*item, "Billable"), host::PropertyValue(true));
    const TimeEntryRecord back = TimeEntryRecord::read(*item);
    EXPECT_EQ(back.day, entry.day);
    EXPECT_EQ(back.startMinutes, 9 * 60);
    EXPECT_EQ(back.durationMinutes, 90);
    EXPECT_EQ(back.project, "P1");
    EXPECT_TRUE(back.billable);
    EXPECT_EQ(back.purpose, "Review");
}

TEST_F(RecordStore, AnExpenseKeepsItsUsedLinesOnlyAndACountOfOneWhenNoneIsGiven) {
    auto item = add("2. Expenses", ItemKind::Expense);
    ExpenseRecord expense = expenseLine(0, 12.5);
    expense.lines[2] = {"HOTEL", 2.0, 80.0, true, "Two nights"};
    expense.write(*item);
    EXPECT_EQ(stored(*item, "Count0"), host::PropertyValue(1.0));
    EXPECT_EQ(stored(*item, "Billable2"), host::PropertyValue(true));
    EXPECT_FALSE(item->UserProperties()->Find("Amount1"));
    expense.lines[0] = {};
    expense.write(*item);
    // lineFieldName joins a base name and a slot number, as in "Amount" and 0 giving "Amount0".
    for (const FieldDef& field : expenseLineFields()) {
        EXPECT_FALSE(item->UserProperties()->Find(lineFieldName(field.name, 0))) << field.name;
    }
    const ExpenseRecord back = ExpenseRecord::read(*item);
    EXPECT_FALSE(back.lines[0].used());
    EXPECT_EQ(back.lines[2].expenseType, "HOTEL");
    EXPECT_EQ(back.lines[2].amount, 80.0);
    EXPECT_EQ(back.lines[2].billPurpose, "Two nights");
}

TEST_F(RecordStore, CodesAreWrittenWithoutTheBlanksAroundThem) {
    auto project = add("1. Time Entries\\Projects", ItemKind::Project);
    // The code goes into both Mileage and Subject, trimmed, and the rate reference is trimmed
    // before it is stored.
    ReferenceRecord{ItemKind::Project, " P1 ", "", true, "R1 "}.write(*project);
    EXPECT_EQ(project->Mileage(), "P1");
    EXPECT_EQ(project->Subject(), "P1");
    EXPECT_EQ(stored(*project, "Rate"), host::PropertyValue(std::string("R1")));
    auto entry = add("1. Time Entries", ItemKind::TimeEntry);
    TimeEntryRecord record = timeEntry(30);
    // Codes of a time entry and of expense lines are trimmed on write too, so a read gives them
    // back without blanks.
    record.project = " P1";
    record.activity = "A1 ";
    record.employee = " E1 ";
    record.write(*entry);
    const TimeEntryRecord back = TimeEntryRecord::read(*entry);
    EXPECT_EQ(back.project, "P1");
    EXPECT_EQ(back.activity, "A1");
    EXPECT_EQ(back.employee, "E1");
    auto expense = add("2. Expenses", ItemKind::Expense);
    ExpenseRecord lines = expenseLine(0, 5.0);
    lines.lines[0].expenseType = " KM ";
    lines.project = "P1 ";
    lines.write(*expense);
    EXPECT_EQ(stored(*expense, "ExpenseType0"), host::PropertyValue(std::string("KM")));
    EXPECT_EQ(stored(*expense, "Project"), host::PropertyValue(std::string("P1")));
}

TEST_F(RecordStore, ReferenceAndAmountItemsUseTheirBuiltInFields) {
    auto rate = add("1. Time Entries\\Rates", ItemKind::Rate);
    // A rate is written as "Active" even when the flag is false, since rates keep no status.
    ReferenceRecord{ItemKind::Rate, "R1", "", false, ""}.write(*rate);
    EXPECT_EQ(rate->Mileage(), "R1");
    EXPECT_EQ(rate->Subject(), "R1");
    EXPECT_EQ(rate->Role(), "Active") << "rates carry no status";
    auto project = add("1. Time Entries\\Projects", ItemKind::Project);
    ReferenceRecord{ItemKind::Project, "P1", "Alpha", false, "R1"}.write(*project);
    // For a project the flag decides the Role text, false giving "Inactive".
    EXPECT_EQ(project->Role(), "Inactive");
    EXPECT_EQ(stored(*project, "Rate"), host::PropertyValue(std::string("R1")));

    auto data = add("1. Time Entries\\Expense Types Data", ItemKind::ExpenseTypesData);
    AmountRecord typeAmount = amount(ItemKind::ExpenseTypesData, 0.3);
    typeAmount.scope = "P1";
    // The begin date is written both to DateCompleted and to a "Begin" property; for expense-types
    // data the code is stored as "ExpenseType" and the scope as "Project".
    typeAmount.write(*data);
    EXPECT_EQ(data->DateCompleted(), typeAmount.begin);
    EXPECT_EQ(stored(*data, "Begin"), host::PropertyValue(*typeAmount.begin));
    EXPECT_EQ(stored(*data, "ExpenseType"), host::PropertyValue(std::string("C1")));
    EXPECT_EQ(stored(*data, "Project"), host::PropertyValue(std::string("P1")));
    const AmountRecord back = AmountRecord::read(*data, ItemKind::ExpenseTypesData);
    EXPECT_EQ(back.amount, 0.3);
    EXPECT_EQ(back.scope, "P1");
}

// --- defaults ---

TEST(NewItemDefaults, ComeFromTheSettingsAndTheClock) {
    // std::less<> makes the comparison transparent, so find takes a string_view without building a
    // string.
    std::map<std::string, std::string, std::less<>> settings{
        {"Default_Project", "P1"}, {"Default_Duration", "1,5h"}, {"Default_ExpenseType", "KM"}};
    // A setting that is absent reads as an empty string, like a setting that was never saved.
    const auto reader = [&settings](std::string_view name) {
        const auto found = settings.find(name);
        return found == settings.end() ? std::string() : found->second;
    };
    const base::DateTime now = base::makeDateTime(2026, 3, 15, 7, 5, 30);
    // An empty or "none" start setting falls back to the clock, shown as H:mm with no leading zero
    // and no seconds: 7:05:30 becomes "7:05".
    for (const char* start : {"", "none"}) {
        settings["Default_StartTime"] = start;
        EXPECT_EQ(newItemDefaults(reader, base::fixedClock(now)).startTime, "7:05") << start;
    }
    // A set start time and the duration text are passed on as typed; "1,5h" is not parsed here.
    settings["Default_StartTime"] = "08:30";
    const NewItemDefaults defaults = newItemDefaults(reader, base::fixedClock(now));
    EXPECT_EQ(defaults.startTime, "08:30");
    EXPECT_EQ(defaults.duration, "1,5h");

    TimeEntryRecord entry;
    entry.activity = "A1";
    // The day is the clock's date with the time dropped, an empty project gets the default, and an
    // activity already given is kept.
    entry.applyDefaults(defaults);
    EXPECT_EQ(entry.day, base::makeDateTime(2026, 3, 15));
    EXPECT_EQ(entry.project, "P1");
    EXPECT_EQ(entry.activity, "A1") << "a given code stays";

    ExpenseRecord expense;
    // An empty first expense line gets the default type and a count of one; a first line already
    // in use keeps its type.
    expense.applyDefaults(defaults);
    EXPECT_EQ(expense.lines[0].expenseType, "KM");
    EXPECT_EQ(expense.lines[0].count, 1.0);
    ExpenseRecord typed = expenseLine(0, 5.0);
    typed.lines[0].expenseType = "HOTEL";
    typed.applyDefaults(defaults);
    EXPECT_EQ(typed.lines[0].expenseType, "HOTEL") << "a used first line keeps its type";
}

// --- typed numbers ---

TEST(TypedNumbers, ReadASignAndOneDecimalSeparator) {
    struct Case {
        const char* text;
        const char* separator;
        std::optional<double> value;
    };
    // With "," as separator "." is also taken, but not the other way round; blanks around the text
    // and a minus sign are allowed; grouping, exponents, NaN, infinity, hex and a lone sign are
    // refused; 1000000000001 is read, because the amount limit belongs to validation, not to
    // reading.
    for (const Case& c :
         {Case{"12,5", ",", 12.5}, Case{"12.5", ",", 12.5}, Case{" -5 ", ",", -5.0},
          Case{"1000000000001", ",", 1000000000001.0}, Case{"1,000.50", ",", std::nullopt},
          Case{"1e3", ",", std::nullopt}, Case{"NaN", ",", std::nullopt}, Case{"inf", ",", std::nullopt},
          Case{"0x10", ",", std::nullopt}, Case{"12,5", ".", std::nullopt}, Case{"-", ",", std::nullopt}}) {
        EXPECT_EQ(readNumber(c.text, c.separator), c.value) << c.text << " with " << c.separator;
    }
}

// Digits, a comma and exactly three digits far more often mean a thousands separator than three decimals:
// refused, and the message says how to write either meaning.
TEST(TypedNumbers, ACommaBeforeThreeDigitsIsRefusedWithBothWaysToWriteIt) {
    struct Case {
        const char* text;
        std::optional<double> value;
        const char* message;  // what notANumberMessage says of a refused text
    };
    // Of the suggestions, the first drops the comma; the second changes the three decimals into
    // two or four: a trailing zero is dropped ("000" to "00", "250" to "25"), otherwise a zero is
    // added ("255" to "2550"); the quoted text has its blanks removed.
    for (const Case& c : {
             Case{"5,000", std::nullopt,
                  "\"5,000\" may hold a thousands separator; write 5000, or 5,00 for a decimal number."},
             Case{"1,250", std::nullopt,
                  "\"1,250\" may hold a thousands separator; write 1250, or 1,25 for a decimal number."},
             Case{" -1,255 ", std::nullopt,
                  "\"-1,255\" may hold a thousands separator; write -1255, or -1,2550 for a decimal number."},
             Case{"12,345", std::nullopt,
                  "\"12,345\" may hold a thousands separator; write 12345, or 12,3450 for a decimal number."},
             Case{"5,00", 5.0, ""},
             Case{"1,2500", 1.25, ""},
             Case{"0,125", 0.125, ""},
             Case{"5.000", 5.0, ""},
             Case{"1,25", 1.25, ""},
         }) {
        EXPECT_EQ(readNumber(c.text, ","), c.value) << c.text;
        // The message is checked only for refused texts; accepted ones carry an empty message that
        // is never compared.
        if (!c.value) {
            EXPECT_EQ(notANumberMessage(c.text, ","), c.message);
        }
    }
    // Where "," is no decimal separator, "5,000" is simply not a number.
    EXPECT_EQ(readNumber("5,000", "."), std::nullopt);
    // With "." as separator the comma is only a stray sign, so the generic message is given
    // instead of the thousands hint.
    EXPECT_EQ(notANumberMessage("5,000", "."),
              "\"5,000\" is not a number; use \".\" as decimal separator and no other signs.");
}

TEST(TypedStartTimes, AreHoursAndMinutesWithinOneDay) {
    struct Case {
        const char* text;
        std::optional<int> minutes;
    };
    // Hours 0 to 23 and minutes 0 to 59, each one or two digits, joined by ":" ("9:5" is 9 * 60 +
    // 5 = 545); blanks are trimmed; no sign, seconds, other separators, a three-digit hour or
    // empty text.
    for (const Case& c :
         {Case{"9:30", 570}, Case{" 09:30 ", 570}, Case{"9:5", 545}, Case{"0:00", 0}, Case{"23:59", 1439},
          Case{"9.30", std::nullopt}, Case{"930", std::nullopt}, Case{"25:99", std::nullopt},
          Case{"24:00", std::nullopt}, Case{"9:60", std::nullopt}, Case{"9h30", std::nullopt},
          Case{"xyz", std::nullopt}, Case{"9:30:15", std::nullopt}, Case{"9:", std::nullopt},
          Case{":30", std::nullopt}, Case{"-1:00", std::nullopt}, Case{"+9:30", std::nullopt},
          Case{"009:30", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(readStartTime(c.text), c.minutes) << c.text;
    }
}

}  // namespace
}  // namespace horalux::items
