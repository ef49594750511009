// Item extraction into the working table, from a small store built with the store's own interfaces: every
// row rule, the period's whole days, narrowing, the name template, rates, and values with quotes.
#include "addin/reports/extraction.h"

#include "addin/core/folderresolution.h"
#include "addin/core/hostapplication.h"
#include "addin/items/itemschema.h"
#include "addin/reports/workingtablewriter.h"
#include "hosts/headless/headlessapplication.h"
#include "platform/store/blankstore.h"
#include "platform/store/profile.h"
#include "tests/addin/reports/reportfixture.h"
#include "tests/support/forwardingfolder.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace horalux::reports {
namespace {

using host::PropertyType;
using host::PropertyValue;

// A folder whose Restrict fails, as with a filter the store cannot read: extraction then walks every item.
class UnrestrictableItems : public testsupport::ForwardingItems {
  public:
    using ForwardingItems::ForwardingItems;
    // Every Restrict call throws, so neither the date range nor the narrowing can be pushed into a
    // filter. Only Restrict is overridden; the rest comes from ForwardingItems.
    std::shared_ptr<host::Items> Restrict(std::string_view) const override {
        throw host::AutomationError("the filter cannot be read");
    }
};

// A folder of a damaged store: its items cannot be read.
class UnreadableFolder : public testsupport::ForwardingFolder {
  public:
    // No items wrapper is passed, because Items below throws before any items could be wrapped.
    explicit UnreadableFolder(std::shared_ptr<host::MAPIFolder> inner)
        : ForwardingFolder(std::move(inner), nullptr) {}
    std::shared_ptr<host::Items> Items() const override {
        // The shortfall case for a damaged store expects this exact text inside its message.
        throw host::AutomationError("database disk image is malformed");
    }
};

// A row of the working table as text, column by column in table order ("null" for an unset column).
using TableRow = std::map<std::string, std::string>;

// SetUp opens a store with US-style regional settings. The helpers add items through the store's
// own interfaces, extract runs ExtractItems against the fixture's working database, and table
// reads that database back for comparison.
class ExtractionTest : public ::testing::Test {
  protected:
    void checkRateCases(bool throughFolderFilter);
    void SetUp() override {
        // The settings are a "." decimal separator, a month-first short date and a 12-hour time.
        m_regional = base::RegionalSettings{".", "M/d/yyyy", "h:mm:ss tt"};
        openStore(m_regional);
    }
    void TearDown() override { core::setHostApplication(nullptr); }

    // The store file is created only once, so reopening it with other regional settings keeps
    // every item added before. Any test may call this again in its middle.
    void openStore(const base::RegionalSettings& regional) {
        // The previous host is dropped before the same store file is opened under a new namespace.
        core::setHostApplication(nullptr);
        const store::StoreOptions options = store::optionsFor(regional);
        const auto path = fixture.folder() / "horalux.pst";
        if (!std::filesystem::exists(path)) {
            store::createBlankStore(path, options);
        }
        m_nameSpace = std::make_shared<store::StoreNameSpace>(
            std::make_shared<store::MemoryProfileStorage>(std::vector<std::string>{path.string()}), options);
        m_app = std::make_shared<desktop::HeadlessApplication>(m_nameSpace);
        core::setHostApplication(m_app);
    }

    std::shared_ptr<host::Item> add(std::string_view key, std::string_view messageClass,
                                    const std::map<std::string, PropertyValue>& properties) {
        // Each user property takes its type from the alternative held in its PropertyValue. The
        // item is not saved here; callers save it after setting built-in fields.
        auto item = core::GetFolder(key)->Items()->Add(messageClass);
        for (const auto& [name, value] : properties) {
            item->UserProperties()->Add(name, host::propertyTypeOf(value))->setValue(value);
        }
        return item;
    }

    void reference(std::string_view key, std::string_view messageClass, const std::string& code,
                   const std::string& name, bool active,
                   const std::map<std::string, PropertyValue>& extra = {}) {
        // The code goes in Mileage, the name in Subject and the status in Role. Extraction turns
        // Active into status 1 and Inactive into 0.
        auto item = add(key, messageClass, extra);
        item->setMileage(code);
        item->setSubject(name);
        item->setRole(active ? "Active" : "Inactive");
        item->Save();
    }

    void rate(const std::string& code, base::DateTime begin, double amount, const std::string& activity = "",
              const std::string& employee = "") {
        // An empty activity or employee marks a rate that applies to all of them. DateCompleted
        // also carries the begin date.
        auto item = add("RatesData", items::messageClassOf(items::ItemKind::RatesData),
                        {{"Rate", code},
                         {"Begin", begin},
                         {"Amount", amount},
                         {"Activity", activity},
                         {"Employee", employee}});
        item->setDateCompleted(begin);
        item->Save();
    }

    // Minutes are turned into a fraction of a day in the Duration column: 90 minutes gives 0.0625.
    void timeEntry(base::DateTime start, int minutes,
                   const std::map<std::string, PropertyValue>& properties) {
        auto item = add("TimeEntries", items::messageClassOf(items::ItemKind::TimeEntry), properties);
        item->setStart(start);
        item->setDuration(minutes);
        item->Save();
    }

    void expense(base::DateTime start, const std::map<std::string, PropertyValue>& properties) {
        auto item = add("Expenses", items::messageClassOf(items::ItemKind::Expense), properties);
        item->setStart(start);
        item->Save();
    }

    // The defaults of 0 and "" mean no narrowing. Each call refills the working table, which the
    // estimate-0 case shows by leaving it empty.
    ExtractionSummary extract(base::DateTime begin, base::DateTime end, int estimate, int selectedField = 0,
                              const std::string& selectedText = "", const std::string& nameTemplate = "") {
        ExtractionContext context;
        context.getFolder = [](std::string_view key) { return core::GetFolder(key); };
        context.appPath = fixture.appPath();
        context.nameTemplate = nameTemplate;
        context.regional = m_regional;
        return ExtractItems(begin, end, estimate, selectedField, selectedText, context);
    }

    // Time entries and expense lines both land in the table named Expenses. Unset columns read
    // "null", so whole rows can be compared as maps.
    std::vector<TableRow> table(const std::string& orderBy = "TypeEntry, Start, Purpose") {
        host::Connection db = fixture.tempDb();
        host::Recordset rs = db.query("SELECT * FROM Expenses ORDER BY " + orderBy);
        std::vector<TableRow> rows;
        for (; !rs.eof(); rs.moveNext()) {
            TableRow row;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const host::DbValue value = rs.field(i);
                row[rs.fieldName(i)] = host::isNull(value) ? "null" : host::toText(value);
            }
            rows.push_back(row);
        }
        return rows;
    }

    // A whole date is turned into its day count and then into text, the form in which Start is
    // stored.
    static std::string day(int y, int m, int d) {
        return host::toText(host::DbValue{base::toDayCount(base::makeDateTime(y, m, d))});
    }

    testsupport::ScopedRegistry registry;
    testsupport::ReportFixture fixture;
    base::RegionalSettings m_regional;
    std::shared_ptr<store::StoreNameSpace> m_nameSpace;
    std::shared_ptr<desktop::HeadlessApplication> m_app;
};

// Both ends of the period are inclusive: midnight on March 1 and 23:59 on March 31 are copied,
// while 23:59 on February 29 and midnight on April 1 are not.
TEST_F(ExtractionTest, BothEndsOfThePeriodAreWholeDays) {
    const struct {
        base::DateTime start;
        bool copied;
    } cases[] = {
        {base::makeDateTime(2004, 3, 1, 0, 0), true},   {base::makeDateTime(2004, 3, 31, 23, 59), true},
        {base::makeDateTime(2004, 4, 1, 0, 0), false},  {base::makeDateTime(2004, 2, 29, 23, 59), false},
        {base::makeDateTime(2004, 3, 15, 12, 0), true},
    };
    // Three of the five cases lie in March, so three rows are expected.
    int expected = 0;
    for (const auto& c : cases) {
        // Purpose records the start as a day count with its time, so rows ordered by Purpose keep
        // the starts in order.
        timeEntry(c.start, 30, {{"Purpose", host::toText(host::DbValue{base::toDayCount(c.start)})}});
        expected += c.copied ? 1 : 0;
    }
    const ExtractionSummary summary =
        extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1);
    EXPECT_EQ(summary.timeEntryRows, expected);
    const auto rows = table();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(expected));
    EXPECT_EQ(rows.front().at("Start"), day(2004, 3, 1));
    // The 23:59 start is stored as its date alone.
    EXPECT_EQ(rows.back().at("Start"), day(2004, 3, 31));  // the date alone
}

TEST_F(ExtractionTest, WithoutRestrictEveryItemIsWalkedAndTheDateTestStillHolds) {
    reference("Projects", items::messageClassOf(items::ItemKind::Project), "P01", "Website", true);
    // The entries on February 29 and April 1 must be dropped by the date test run on each item,
    // since the filter that would have dropped them failed.
    timeEntry(base::makeDateTime(2004, 2, 29, 23, 59), 10, {{"Project", std::string("P01")}});
    timeEntry(base::makeDateTime(2004, 3, 1), 20, {{"Project", std::string("P01")}});
    timeEntry(base::makeDateTime(2004, 3, 31, 23, 59), 30, {{"Project", std::string("P02")}});
    timeEntry(base::makeDateTime(2004, 4, 1), 40, {{"Project", std::string("P01")}});
    ExtractionContext context;
    context.getFolder = [](std::string_view key) -> std::shared_ptr<host::MAPIFolder> {
        return testsupport::wrapFolderItems<UnrestrictableItems>(core::GetFolder(key));
    };
    context.appPath = fixture.appPath();
    context.regional = m_regional;
    // The narrowing is part of the failed filter, so it is lost with it: both projects are copied.
    const auto summary = ExtractItems(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1, 1,
                                      "P01 (Website)", context);
    EXPECT_EQ(summary.timeEntryRows, 2);
    const auto rows = table();
    ASSERT_EQ(rows.size(), 2u);
    // Ordered by Start, row 0 is the March 1 entry, whose 20 minutes are stored as 20/1440 of a
    // day.
    EXPECT_EQ(rows[0].at("Duration"), host::toText(host::DbValue{20 / 1440.0}));
    EXPECT_EQ(rows[1].at("Project"), "P02");
}

// The store answers extraction with one bulk read; a host without it is read item by item. Both fill the
// same table from the same items, down to field names in other case, missing fields and empty lines.
TEST_F(ExtractionTest, BulkReadAndItemByItemWalkFillTheSameTable) {
    reference("Projects", items::messageClassOf(items::ItemKind::Project), "P01", "Website", true,
              {{"Rate", std::string("STD")}});
    reference("Projects", items::messageClassOf(items::ItemKind::Project), "P02", "Shop", false,
              {{"rate", std::string("LOW")}});
    reference("Activities", items::messageClassOf(items::ItemKind::Activity), "DEV", "Development", true);
    reference("Employees", items::messageClassOf(items::ItemKind::Employee), "E1", "Ann", true);
    reference("ExpenseTypes", items::messageClassOf(items::ItemKind::ExpenseType), "TRAVEL", "Travel costs",
              true);
    rate("STD", base::makeDateTime(2004, 1, 1), 40);
    rate("STD", base::makeDateTime(2004, 3, 10), 55, "DEV");
    rate("LOW", base::makeDateTime(2004, 1, 1), 20, "", "E1");
    // The 20 entries vary on purpose: even days carry a project (P01 on multiples of 4, P02 on the
    // others), days that are not multiples of 3 carry an activity and employee, and multiples of 5
    // are not billable. The lowercase "project" and uppercase "ACTIVITY" test field names in other
    // case.
    for (int day = 1; day <= 20; ++day) {
        std::map<std::string, PropertyValue> fields{{"Purpose", "entry " + std::to_string(day)}};
        if (day % 2 == 0) {
            fields["project"] = std::string(day % 4 == 0 ? "P01" : "P02");
        }
        if (day % 3 != 0) {
            fields["ACTIVITY"] = std::string("DEV");
            fields["Employee"] = std::string("E1");
        }
        fields["Billable"] = day % 5 != 0;
        timeEntry(base::makeDateTime(2004, 3, day, 9, 0), 15 * day, fields);
    }
    // April 2 lies outside the period, so only the 20 March entries count.
    timeEntry(base::makeDateTime(2004, 4, 2), 60, {{"Purpose", std::string("outside")}});
    expense(base::makeDateTime(2004, 3, 3), {{"Project", std::string("P01")},
                                             {"Amount0", 12.345},
                                             {"ExpenseType0", std::string("TRAVEL")},
                                             {"BillPurpose0", std::string("line 0")},
                                             {"count2", 3.0},
                                             {"Billable2", true},
                                             {"BillPurpose2", std::string("line 2")},
                                             {"Amount5", std::string("7.5")},
                                             {"BillPurpose5", std::string("line 5")}});
    expense(base::makeDateTime(2004, 3, 4), {{"Employee", std::string("E1")}, {"Amount1", 0.0}});

    // Estimate 3 copies time entries and expense lines together.
    const auto bulk = extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 3);
    const auto bulkRows = table();
    ExtractionContext context;
    context.getFolder = [](std::string_view key) -> std::shared_ptr<host::MAPIFolder> {
        return testsupport::wrapFolderItems<UnrestrictableItems>(core::GetFolder(key));
    };
    context.appPath = fixture.appPath();
    context.regional = m_regional;
    // The same period and estimate are run through UnrestrictableItems, so the store's bulk read
    // is not used. The rows must match the bulk run's one for one.
    const auto walked =
        ExtractItems(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 3, 0, "", context);
    EXPECT_EQ(bulk.timeEntryRows, 20);
    EXPECT_EQ(bulk.expenseLineRows, 3);
    EXPECT_EQ(walked.timeEntryRows, bulk.timeEntryRows);
    EXPECT_EQ(walked.expenseLineRows, bulk.expenseLineRows);
    EXPECT_EQ(table(), bulkRows);
}

TEST_F(ExtractionTest, TimeEntryRowWithNamesStatusesRateAndQuotesStoredWhole) {
    // The double quotes in the project name and purpose, and the apostrophe in the employee name,
    // must be stored unchanged.
    reference("Projects", items::messageClassOf(items::ItemKind::Project), "P01", "Website \"Relaunch\"",
              true, {{"Rate", std::string("STD")}});
    reference("Activities", items::messageClassOf(items::ItemKind::Activity), "DEV", "Development", false);
    reference("Employees", items::messageClassOf(items::ItemKind::Employee), "E1", "O'Neil", true);
    rate("STD", base::makeDateTime(2004, 1, 1), 40);
    timeEntry(base::makeDateTime(2004, 3, 5, 9, 30), 90,
              {{"Project", std::string("P01")},
               {"Activity", std::string("DEV")},
               {"Employee", std::string("E1")},
               {"Billable", true},
               {"Purpose", std::string("Fixed \"the\" header's layout")}});
    // NOPE matches no project, and this entry leaves activity and employee unset.
    timeEntry(base::makeDateTime(2004, 3, 6), 45,
              {{"Project", std::string("NOPE")}, {"Purpose", std::string("x")}});

    extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1);
    const auto rows = table();
    ASSERT_EQ(rows.size(), 2u);
    // The amount 60 is 90 minutes at 40 an hour. ActivityStatus is 0 because DEV was added
    // inactive. TypeEntry 0 marks a time entry, and the columns for expense types stay null.
    const TableRow expected{{"Start", day(2004, 3, 5)},
                            {"TypeEntry", "0"},
                            {"Project", "P01"},
                            {"ProjectName", "Website \"Relaunch\""},
                            {"ProjectStatus", "1"},
                            {"Activity", "DEV"},
                            {"ActivityName", "Development"},
                            {"ActivityStatus", "0"},
                            {"Employee", "E1"},
                            {"EmployeeName", "O'Neil"},
                            {"EmployeeStatus", "1"},
                            {"ExpenseType", "null"},
                            {"ExpenseTypeName", "null"},
                            {"ExpenseTypeStatus", "null"},
                            {"Customer", "no"},
                            {"Duration", "0.0625"},
                            {"Quantity", "null"},
                            {"Amount", "60"},
                            {"Billable", "1"},
                            {"Purpose", "Fixed \"the\" header's layout"}};
    EXPECT_EQ(rows[0], expected);
    // An unknown project: empty name, status 0, no rate; codes left empty leave their columns unset.
    EXPECT_EQ(rows[1].at("Project"), "NOPE");
    EXPECT_EQ(rows[1].at("ProjectName"), "");
    EXPECT_EQ(rows[1].at("ProjectStatus"), "0");
    EXPECT_EQ(rows[1].at("Activity"), "null");
    EXPECT_EQ(rows[1].at("Employee"), "null");
    EXPECT_EQ(rows[1].at("Amount"), "0");
    EXPECT_EQ(rows[1].at("Billable"), "0");
}

// Rate items of one case, and time entries of 60 minutes for P01/DEV/E1 with the amount each must get.
struct RateCase {
    const char* label;
    std::vector<std::tuple<base::DateTime, double, std::string, std::string>> rates;
    std::vector<std::pair<base::DateTime, double>> entries;
};

// Every entry lasts 60 minutes, so its amount equals the rate chosen. The latest begin on or
// before the entry's day wins. On the same date, the rate naming activity and employee beats the
// one naming only the activity, which beats the general rate. A rate naming another employee or
// activity never applies. A rate that begins after the entry gives 0. 110.505 becomes 110.51.
const RateCase kRateCases[] = {
    {"generalLaterWins",
     {{base::makeDateTime(2004, 3, 1), 40, "", ""}, {base::makeDateTime(2004, 1, 1), 50, "DEV", ""}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 40}}},
    {"sameDateActivityWins",
     {{base::makeDateTime(2004, 1, 1), 40, "", ""}, {base::makeDateTime(2004, 1, 1), 50, "DEV", ""}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 50}}},
    {"bothBeatsActivity",
     {{base::makeDateTime(2004, 1, 1), 50, "DEV", ""}, {base::makeDateTime(2004, 1, 1), 70, "DEV", "E1"}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 70}}},
    {"futureRateIgnored",
     {{base::makeDateTime(2004, 4, 1), 99, "", ""}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 0}}},
    // Rates are money and keep their cents (whole-unit rates once billed 40.50 as 40 and 0.30 as 0).
    {"rateKeepsItsCents",
     {{base::makeDateTime(2004, 1, 1), 40.5, "", ""}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 40.5}}},
    {"smallRateKeepsItsCents",
     {{base::makeDateTime(2004, 1, 1), 0.30, "", ""}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 0.3}}},
    {"rateRoundsToCentsHalfAwayFromZero",
     {{base::makeDateTime(2004, 1, 1), 110.505, "", ""}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 110.51}}},
    {"otherEmployeeIgnored",
     {{base::makeDateTime(2004, 1, 1), 40, "", ""}, {base::makeDateTime(2004, 2, 1), 90, "", "E2"}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 40}}},
    {"otherEmployeesActivityRateIgnored",
     {{base::makeDateTime(2004, 1, 1), 40, "", ""}, {base::makeDateTime(2004, 2, 1), 90, "DEV", "E2"}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 40}}},
    {"ownRateOnOtherActivityIgnored",
     {{base::makeDateTime(2004, 1, 1), 40, "", ""}, {base::makeDateTime(2004, 2, 1), 90, "MTG", "E1"}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 40}}},
    {"employeeRateLaterThanActivityRate",
     {{base::makeDateTime(2004, 1, 1), 50, "DEV", ""}, {base::makeDateTime(2004, 2, 1), 60, "", "E1"}},
     {{base::makeDateTime(2004, 3, 15, 10, 0), 60}}},
    // The day is part of every answer: a rate that changes within the period prices each entry by its day.
    {"rateChangesWithinThePeriod",
     {{base::makeDateTime(2004, 1, 1), 40, "", ""}, {base::makeDateTime(2004, 3, 10), 60, "", ""}},
     {{base::makeDateTime(2004, 3, 5, 10, 0), 40}, {base::makeDateTime(2004, 3, 20, 10, 0), 60}}},
};

// Each case in a fresh rates folder. Through the folder filter: a rate item whose "Activity" is a number
// keeps the lookup table from being built, so every rate is asked of the folder's own Find.
void ExtractionTest::checkRateCases(bool throughFolderFilter) {
    // P01 points every entry at the rate code STD. Each case then replaces all rates and time
    // entries.
    reference("Projects", items::messageClassOf(items::ItemKind::Project), "P01", "Website", true,
              {{"Rate", std::string("STD")}});
    for (const RateCase& c : kRateCases) {
        auto items = core::GetFolder("RatesData")->Items();
        // Items are counted from 1, and the collection is fetched again after each Delete until
        // none remain.
        while (items->Count() > 0) {
            items->Item(1)->Delete();
            items = core::GetFolder("RatesData")->Items();
        }
        for (const auto& [begin, amount, activity, employee] : c.rates) {
            rate("STD", begin, amount, activity, employee);
        }
        if (throughFolderFilter) {
            // Its code, OTHER, matches no project, so it can change how rates are looked up but
            // never which rate wins.
            auto odd = add("RatesData", items::messageClassOf(items::ItemKind::RatesData),
                           {{"Rate", std::string("OTHER")},
                            {"Begin", base::makeDateTime(2004, 1, 1)},
                            {"Amount", 1.0},
                            {"Activity", 7.0},
                            {"Employee", std::string()}});
            odd->setDateCompleted(base::makeDateTime(2004, 1, 1));
            odd->Save();
        }
        auto entries = core::GetFolder("TimeEntries")->Items();
        while (entries->Count() > 0) {
            entries->Item(1)->Delete();
            entries = core::GetFolder("TimeEntries")->Items();
        }
        for (const auto& entry : c.entries) {
            timeEntry(entry.first, 60,
                      {{"Project", std::string("P01")},
                       {"Activity", std::string("DEV")},
                       {"Employee", std::string("E1")}});
        }
        // Rows come back in order of Start, which matches the order of c.entries, so row k is
        // checked against entry k.
        extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1);
        const auto rows = table();
        ASSERT_EQ(rows.size(), c.entries.size()) << c.label;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            EXPECT_EQ(rows[k].at("Amount"), host::toText(host::DbValue{c.entries[k].second}))
                << c.label << ", entry " << k;
        }
    }
}

TEST_F(ExtractionTest, RatesLatestBeginThenMostSpecific) {
    checkRateCases(false);
}

TEST_F(ExtractionTest, RatesAskedOfTheFolderFilterGetTheSameAnswers) {
    checkRateCases(true);
}

// Codes compare without regard to case, as the folder's filters compare them; a code outside ASCII and a
// rate field of another type are answered by the folder's own filter.
TEST_F(ExtractionTest, RateCodesCompareAsTheFolderFilterDoes) {
    // The project's "std" must find the rate "STD", and the entry's "DEV" must find the rate's
    // "dev". So entry a gets the activity rate of 40, and entry b, through "TÄG", gets 55.
    reference("Projects", items::messageClassOf(items::ItemKind::Project), "P01", "Website", true,
              {{"Rate", std::string("std")}});
    reference("Projects", items::messageClassOf(items::ItemKind::Project), "P02", "Shop", true,
              {{"Rate", std::string("TÄG")}});
    rate("STD", base::makeDateTime(2004, 1, 1), 40, "dev", "");
    rate("tÄG", base::makeDateTime(2004, 1, 1), 55);  // ASCII letters fold, others compare as they are
    timeEntry(
        base::makeDateTime(2004, 3, 2), 60,
        {{"Project", std::string("P01")}, {"Activity", std::string("DEV")}, {"Purpose", std::string("a")}});
    timeEntry(base::makeDateTime(2004, 3, 3), 60,
              {{"Project", std::string("P02")}, {"Purpose", std::string("b")}});
    extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1);
    auto rows = table();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("Amount"), "40");
    EXPECT_EQ(rows[1].at("Amount"), "55");

    // A rate item whose "Amount" is kept as text still counts; one whose "Activity" is a number sends
    // every lookup through the folder's filter, with the same answers.
    auto odd = add("RatesData", items::messageClassOf(items::ItemKind::RatesData),
                   {{"Rate", std::string("OTHER")},
                    {"Begin", base::makeDateTime(2004, 1, 1)},
                    {"Amount", 1.0},
                    {"Activity", 7.0},
                    {"Employee", std::string()}});
    odd->setDateCompleted(base::makeDateTime(2004, 1, 1));
    odd->Save();
    extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1);
    rows = table();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("Amount"), "40");
    EXPECT_EQ(rows[1].at("Amount"), "55");
}

TEST_F(ExtractionTest, ExpenseLinesUsedNarrowedAndPriced) {
    reference("ExpenseTypes", items::messageClassOf(items::ItemKind::ExpenseType), "TRAVEL", "Travel costs",
              true);
    reference("ExpenseTypes", items::messageClassOf(items::ItemKind::ExpenseType), "MEAL", "Meals", false);
    reference("Employees", items::messageClassOf(items::ItemKind::Employee), "E1", "Jane", true);
    expense(base::makeDateTime(2004, 3, 10, 14, 0), {{"Project", std::string("P01")},
                                                     {"Employee", std::string("E1")},
                                                     {"Amount0", 12.345},
                                                     {"Count0", 1.0},
                                                     {"ExpenseType0", std::string("TRAVEL")},
                                                     {"Billable0", true},
                                                     {"BillPurpose0", std::string(200, 'b')},
                                                     {"Amount3", 0.0},
                                                     {"Count3", 2.0},
                                                     {"ExpenseType3", std::string("MEAL")},
                                                     {"BillPurpose3", std::string("Lunch \"business\"")},
                                                     {"Amount5", -4.0},
                                                     {"Count5", 1.0},
                                                     {"ExpenseType5", std::string("TRAVEL")},
                                                     {"Amount7", 0.0},
                                                     {"Count7", 0.0},
                                                     {"ExpenseType7", std::string("TRAVEL")}});
    timeEntry(base::makeDateTime(2004, 3, 10), 30, {{"Purpose", std::string("time")}});

    extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 2);
    auto rows = table("Purpose");
    ASSERT_EQ(rows.size(), 3u);  // lines 0, 3 and 5; line 7 is unused; no time entries for Estimate 2
    std::map<std::string, TableRow> byAmount;
    for (const auto& row : rows) {
        byAmount[row.at("Purpose").substr(0, 5)] = row;
    }
    const TableRow& line0 = byAmount.at("bbbbb");
    EXPECT_EQ(line0.at("TypeEntry"), "1");
    EXPECT_EQ(line0.at("Start"), day(2004, 3, 10));
    // 12.345 is stored as 12.35, and a line with no count of its own would still show a quantity.
    EXPECT_EQ(line0.at("Amount"), "12.35");
    EXPECT_EQ(line0.at("Quantity"), "1");
    EXPECT_EQ(line0.at("Billable"), "1");
    EXPECT_EQ(line0.at("ExpenseTypeName"), "Travel costs");
    EXPECT_EQ(line0.at("ExpenseTypeStatus"), "1");
    EXPECT_EQ(line0.at("EmployeeName"), "Jane");
    // P01 has no reference in this store, so it gets an empty name and status 0. The expense line
    // has no activity and no duration.
    EXPECT_EQ(line0.at("ProjectName"), "");
    EXPECT_EQ(line0.at("ProjectStatus"), "0");
    EXPECT_EQ(line0.at("Activity"), "null");
    EXPECT_EQ(line0.at("Duration"), "null");
    // A purpose of 200 characters is cut to 150.
    EXPECT_EQ(line0.at("Purpose"), std::string(150, 'b'));
    const TableRow& line3 = byAmount.at("Lunch");
    EXPECT_EQ(line3.at("Quantity"), "2");
    EXPECT_EQ(line3.at("Amount"), "0");
    EXPECT_EQ(line3.at("ExpenseTypeStatus"), "0");
    EXPECT_EQ(line3.at("Purpose"), "Lunch \"business\"");
    const TableRow& line5 = byAmount.at("");
    EXPECT_EQ(line5.at("Amount"), "0");  // a negative amount is copied as 0
    EXPECT_EQ(line5.at("Quantity"), "1");

    // Narrowing to one expense type keeps its lines only, and every time entry.
    extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 3, 4, "TRAVEL (Travel costs)");
    rows = table();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("TypeEntry"), "0");
    EXPECT_EQ(rows[1].at("ExpenseType"), "TRAVEL");
    EXPECT_EQ(rows[2].at("ExpenseType"), "TRAVEL");
}

TEST_F(ExtractionTest, NarrowingByProjectNameTemplateAndEstimateZero) {
    reference("Projects", items::messageClassOf(items::ItemKind::Project), "P01", "Website", true);
    reference("Projects", items::messageClassOf(items::ItemKind::Project), "P02", "Shop", true);
    timeEntry(base::makeDateTime(2004, 3, 2), 60,
              {{"Project", std::string("P01")}, {"Purpose", std::string("a")}});
    timeEntry(base::makeDateTime(2004, 3, 3), 60,
              {{"Project", std::string("P02")}, {"Purpose", std::string("b")}});
    expense(base::makeDateTime(2004, 3, 4), {{"Project", std::string("P02")}, {"Amount0", 5.0}});

    // Selected field 1 narrows to project P01. The name template "Code - Name" turns ProjectName
    // into "P01 - Website".
    extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 3, 1, "P01 (Website)",
            "Code - Name");
    auto rows = table();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("ProjectName"), "P01 - Website");

    // "All" narrows nothing: two entries and one expense line give 3 rows.
    extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 3, 1, "All");
    EXPECT_EQ(table().size(), 3u);

    // Estimate 0 copies nothing, and the rows left by the earlier run are gone.
    extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 0);
    EXPECT_TRUE(table().empty());
}

TEST_F(ExtractionTest, DecimalCommaAnotherDateFormatAndAnotherTimeZone) {
    struct ZoneReset {
        // ZoneReset is declared before the ScopedEnv, so it is destroyed after it, and tzset then
        // reads the restored TZ.
        ~ZoneReset() { tzset(); }
    } resetAfterwards;
    // Pacific/Chatham has an offset that is not a whole number of hours, so any mix of local and
    // universal time would show on day boundaries.
    testsupport::ScopedEnv zone("TZ", "Pacific/Chatham");
    tzset();
    // The settings are a "," decimal separator, a day-first date and a 24-hour time. openStore
    // reopens the same file under them.
    m_regional = base::RegionalSettings{",", "dd.MM.yyyy", "HH:mm:ss"};
    openStore(m_regional);
    reference("Projects", items::messageClassOf(items::ItemKind::Project), "P01", "Website", true,
              {{"Rate", std::string("STD")}});
    rate("STD", base::makeDateTime(2004, 3, 10), 60);
    timeEntry(base::makeDateTime(2004, 3, 12, 8, 0), 25, {{"Project", std::string("P01")}});
    timeEntry(base::makeDateTime(2004, 3, 9, 8, 0), 25, {{"Project", std::string("P01")}});
    timeEntry(base::makeDateTime(2004, 4, 1, 8, 0), 25, {{"Project", std::string("P01")}});
    extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1);
    const auto rows = table();
    ASSERT_EQ(rows.size(), 2u);
    // The March 9 entry begins before the rate's March 10 start, so it gets 0. The March 12 entry
    // is 25 minutes at 60 an hour, which gives 25. The April 1 entry is dropped.
    EXPECT_EQ(rows[0].at("Amount"), "0");  // before the rate began
    EXPECT_EQ(rows[1].at("Amount"), "25");
    EXPECT_EQ(rows[1].at("Start"), day(2004, 3, 12));
}

// An amount stored as text reads with the regional decimal separator, as the explorer and `horalux list`
// read it: "12,5" is 12.5 where "," is the separator, and no amount (so no line) where "." is.
TEST_F(ExtractionTest, AmountsStoredAsTextFollowTheRegionalSeparator) {
    struct Case {
        const char* separator;
        const char* shortDate;
        long lines;
    };
    // Under "," one line is copied, with 12.5 from "12,5". Under "." none is. The Count1 line adds
    // no row in either case, as the expected counts show.
    for (const Case& c : {Case{",", "dd.MM.yyyy", 1}, Case{".", "M/d/yyyy", 0}}) {
        m_regional = base::RegionalSettings{c.separator, c.shortDate, "HH:mm:ss"};
        openStore(m_regional);
        auto item = add("Expenses", items::messageClassOf(items::ItemKind::Expense),
                        {{"Amount0", std::string("12,5")}, {"Count1", std::string("1.234,5")}});
        item->setStart(base::makeDateTime(2004, 3, 3));
        item->Save();
        const auto summary = extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 2);
        EXPECT_EQ(summary.expenseLineRows, c.lines) << c.separator;
        const auto rows = table();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.lines)) << c.separator;
        if (c.lines == 1) {
            EXPECT_EQ(rows[0].at("Amount"), host::toText(host::DbValue{12.5}));
        }
        // The item is deleted so the next setting starts without it, since openStore keeps the
        // store file.
        item->Delete();
    }
}

TEST_F(ExtractionTest, AMissingWorkingDatabaseCopiesNothingAndAMissingFolderContributesNothing) {
    timeEntry(base::makeDateTime(2004, 3, 2), 60, {});
    // Without temp.mdb, extraction reports that the table was not opened.
    std::filesystem::remove(fixture.folder() / "temp.mdb");
    EXPECT_FALSE(extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1).tableOpened);

    testsupport::ReportFixture other;
    ExtractionContext context;
    // A second fixture supplies an intact working database. A null Expenses folder adds no rows
    // and raises no failure, while the time entry is still copied.
    context.getFolder = [](std::string_view key) {
        return key == "Expenses" ? nullptr : core::GetFolder(key);
    };
    context.appPath = other.appPath();
    context.regional = m_regional;
    const auto summary =
        ExtractItems(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 3, 0, "", context);
    EXPECT_TRUE(summary.tableOpened);
    EXPECT_EQ(summary.timeEntryRows, 1);
    EXPECT_EQ(summary.expenseLineRows, 0);
}

// Each case damages the working database, or makes the time entries unreadable, and names the text
// the shortfall must contain.
struct ShortfallCase {
    const char* label;
    std::function<void(const std::filesystem::path& workingDatabase)> damage;
    bool unreadableTimeEntries;
    const char* reason;
};

class ExtractionShortfall : public ExtractionTest, public ::testing::WithParamInterface<ShortfallCase> {};

TEST_P(ExtractionShortfall, IsNamedSoTheReportFails) {
    // Two entries mean that a trigger refusing every insert produces the count "2 items".
    timeEntry(base::makeDateTime(2004, 3, 2), 60, {{"Project", std::string("P01")}});
    timeEntry(base::makeDateTime(2004, 3, 3), 60, {{"Project", std::string("P02")}});
    const std::filesystem::path file = fixture.folder() / "temp.mdb";
    GetParam().damage(file);
    ExtractionContext context;
    const bool unreadable = GetParam().unreadableTimeEntries;
    context.getFolder = [unreadable](std::string_view key) -> std::shared_ptr<host::MAPIFolder> {
        if (unreadable && key == "TimeEntries") {
            return std::make_shared<UnreadableFolder>(core::GetFolder(key));
        }
        return core::GetFolder(key);
    };
    context.appPath = fixture.appPath();
    context.regional = m_regional;
    const ExtractionSummary summary =
        ExtractItems(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 3, 0, "", context);
    const std::string shortfall = extractionShortfall(summary);
    EXPECT_NE(shortfall.find(GetParam().reason), std::string::npos) << shortfall;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractionShortfall,
    ::testing::Values(
        ShortfallCase{"emptyFile",
                      [](const std::filesystem::path& file) { std::ofstream(file, std::ios::trunc).flush(); },
                      false, "no such table: Expenses"},
        ShortfallCase{"foreignDatabase",
                      [](const std::filesystem::path& file) {
                          host::Connection::open(file).executeScript(
                              "DROP TABLE Expenses; CREATE TABLE Expenses (Number TEXT);");
                      },
                      false, "has no column named"},
        ShortfallCase{"garbage",
                      [](const std::filesystem::path& file) {
                          std::ofstream(file, std::ios::trunc) << std::string(4096, 'x');
                      },
                      false, "not a database"},
        ShortfallCase{"rowsRefused",
                      [](const std::filesystem::path& file) {
                          host::Connection::open(file).executeScript(
                              "CREATE TRIGGER Refuse BEFORE INSERT ON Expenses "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
                      },
                      false, "2 items could not be copied"},
        ShortfallCase{"damagedStore", [](const std::filesystem::path&) {}, true,
                      "the items of TimeEntries could not be read: database disk image is malformed"}),
    [](const auto& param) { return std::string(param.param.label); });

// A complete run, with nothing left out, lost or unreadable, gives an empty shortfall.
TEST_F(ExtractionTest, ACompleteExtractionHasNoShortfall) {
    timeEntry(base::makeDateTime(2004, 3, 2), 60, {{"Project", std::string("P01")}});
    const ExtractionSummary summary =
        extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 3);
    EXPECT_EQ(summary.timeEntryRows, 1);
    EXPECT_EQ(extractionShortfall(summary), "");
}

// Durations no entry can hold, as another tool may store them: each entry is named and left out, and the
// report is not finished without them.
TEST_F(ExtractionTest, TimeEntriesWithADurationOutOfRangeAreNamedAndLeftOut) {
    timeEntry(base::makeDateTime(2004, 3, 2, 9, 0), 60, {{"Project", std::string("P01")}});
    // 32767 minutes is copied, while 32768 and -5 are left out, so the accepted range lies between
    // them. Each name gives the entry's date, its unpadded time and its folder.
    timeEntry(base::makeDateTime(2004, 3, 3, 8, 15), 32768, {{"Project", std::string("P01")}});
    timeEntry(base::makeDateTime(2004, 3, 4, 10, 5), -5, {{"Project", std::string("P01")}});
    timeEntry(base::makeDateTime(2004, 3, 5, 11, 0), 32767, {{"Project", std::string("P01")}});
    const ExtractionSummary summary =
        extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 3);
    EXPECT_EQ(summary.timeEntryRows, 2) << "the entries in range are copied";
    ASSERT_EQ(summary.itemsLeftOut.size(), 2u);
    EXPECT_NE(summary.itemsLeftOut[0].find("the time entry of 2004-03-03 8:15 in TimeEntries"),
              std::string::npos)
        << summary.itemsLeftOut[0];
    EXPECT_NE(summary.itemsLeftOut[1].find("the time entry of 2004-03-04 10:05"), std::string::npos)
        << summary.itemsLeftOut[1];
    const std::string shortfall = extractionShortfall(summary);
    EXPECT_NE(shortfall.find("2 items were left out"), std::string::npos) << shortfall;
    EXPECT_NE(shortfall.find(summary.itemsLeftOut[0]), std::string::npos) << shortfall;
}

// A time entries folder read in bulk, of `count` generated entries of 2004-03-02 whose purposes number
// them; the store fails (or whatever `visit` throws passes) after `failAfter` of them.
class GeneratedItems : public testsupport::ForwardingItems {
  public:
    GeneratedItems(std::shared_ptr<host::Items> inner, int count, int failAfter)
        : ForwardingItems(std::move(inner)), m_count(count), m_failAfter(failAfter) {}
    // The filter text is ignored, and a copy is returned so that restricted reads still produce
    // the same generated entries.
    std::shared_ptr<host::Items> Restrict(std::string_view) const override {
        return std::make_shared<GeneratedItems>(*this);
    }
    // One ItemData is reused for every entry, and only its purpose changes. It throws once i
    // reaches failAfter: 0 throws before any visit, and -1 never throws.
    bool ReadAll(const std::function<void(const host::ItemData&)>& visit) const override {
        host::ItemData data;
        data.start = base::makeDateTime(2004, 3, 2, 9, 0);
        data.duration = 30;
        data.fields = {{"Project", PropertyType::Text, std::string("P01")},
                       {"Purpose", PropertyType::Text, std::string()}};
        for (int i = 0; i < m_count; ++i) {
            if (i == m_failAfter) {
                throw host::AutomationError("database disk image is malformed");
            }
            data.fields[1].value = "entry " + std::to_string(i);
            visit(data);
        }
        return true;
    }

  private:
    int m_count;
    int m_failAfter;
};

struct ThreadedCase {
    const char* label;
    int failAfter;         // the store fails after so many entries (-1: never)
    long cancelAt;         // the progress callback throws at so many items read (0: never)
    const char* refuse;    // a trigger refuses the purposes LIKE this ("": none)
    long rows, lost;       // rows written and lost
    long tableRows;        // in the table afterwards: 1 is the earlier extraction's row, left as it was
    long lastProgress;     // the last count the progress callback was given
    const char* failure;   // part of the failure ("": none)
};

// Reading, the progress callback and writing run on two threads: each failure ends the extraction or is
// counted exactly as when rows were written as they came, however many rows are still on their way.
TEST_F(ExtractionTest, FailuresOnEitherSideOfTheHandoverEndAsBefore) {
    // The earlier entry lives in the real store. Each case first extracts it alone, so the table
    // holds one known row before the generated run.
    timeEntry(base::makeDateTime(2004, 3, 2), 60, {{"Purpose", std::string("earlier")}});
    for (const ThreadedCase& c : {
             // Traced through the cases: a failure after 3000 entries keeps 3000 rows, while
             // cancelling at 4000 writes 3999 rows but leaves the earlier row, because the table
             // is not refilled. 'entry %7' refuses the 500 purposes ending in 7, so 4500 rows are
             // kept and 500 lost.
             ThreadedCase{"complete", -1, 0, "", 5000, 0, 5000, 4000, ""},
             ThreadedCase{"storeFailsMidway", 3000, 0, "", 3000, 0, 3000, 2000,
                          "the items of TimeEntries could not be read: database disk image is malformed"},
             ThreadedCase{"storeFailsAtTheFirst", 0, 0, "", 0, 0, 0, 0, "could not be read"},
             ThreadedCase{"cancelled", -1, 4000, "", 3999, 0, 1, 4000, "cannot be refilled: cancelled"},
             ThreadedCase{"cancelledAtOnce", -1, 2000, "", 1999, 0, 1, 2000, "cannot be refilled: cancelled"},
             ThreadedCase{"rowsRefused", -1, 0, "entry %7", 4500, 500, 4500, 4000, ""},
             ThreadedCase{"everyRowRefused", -1, 0, "entry %", 0, 5000, 0, 4000, ""},
         }) {
        const ExtractionSummary earlier =
            extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1);
        ASSERT_EQ(earlier.timeEntryRows, 1) << c.label << ": " << earlier.failure;
        if (*c.refuse != '\0') {
            // A constant of this test: a trigger takes no bound values.
            fixture.tempDb().executeScript("CREATE TRIGGER Refuse BEFORE INSERT ON Expenses WHEN NEW.Purpose "
                                           "LIKE '" + std::string(c.refuse) +
                                           "' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        }
        ExtractionContext context;
        // Every folder is wrapped, and ForwardingFolder's second argument replaces its Items with
        // 5000 generated entries that fail as the case says.
        context.getFolder = [&c](std::string_view key) -> std::shared_ptr<host::MAPIFolder> {
            return std::make_shared<testsupport::ForwardingFolder>(
                core::GetFolder(key), [&c](std::shared_ptr<host::Items> items) {
                    return std::make_shared<GeneratedItems>(std::move(items), 5000, c.failAfter);
                });
        };
        context.appPath = fixture.appPath();
        context.regional = m_regional;
        long lastProgress = 0;
        // A std::runtime_error thrown here ends up as the summary's failure text rather than
        // leaving ExtractItems.
        context.progress = [&c, &lastProgress](long itemsRead, std::string_view) {
            lastProgress = itemsRead;
            if (itemsRead == c.cancelAt) {
                throw std::runtime_error("cancelled");
            }
        };
        const ExtractionSummary summary =
            ExtractItems(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1, 0, "", context);
        EXPECT_EQ(summary.timeEntryRows, c.rows) << c.label;
        EXPECT_EQ(summary.rowsLost, c.lost) << c.label;
        EXPECT_EQ(summary.itemsUnreadable, 0) << c.label;
        EXPECT_EQ(lastProgress, c.lastProgress) << c.label;
        // "entry " is six characters, so substr from position 7 is the number. Sorting on it as an
        // integer keeps "entry 10" after "entry 9".
        const auto rows = table("Start, CAST(substr(Purpose, 7) AS INTEGER)");
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.tableRows)) << c.label;
        if (c.tableRows == 1) {
            EXPECT_EQ(rows[0].at("Purpose"), "earlier") << c.label;
        } else if (c.tableRows > 0 && c.lost == 0) {
            // The entries read, none missing and none twice.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                ASSERT_EQ(rows[i].at("Purpose"), "entry " + std::to_string(i)) << c.label;
            }
        }
        if (*c.failure == '\0') {
            EXPECT_EQ(summary.failure, "") << c.label;
        } else {
            EXPECT_NE(summary.failure.find(c.failure), std::string::npos) << c.label << ": " << summary.failure;
        }
        // The trigger is dropped so the next case starts without it.
        fixture.tempDb().executeScript("DROP TRIGGER IF EXISTS Refuse;");
    }
}

// Something that is no std::exception thrown by the progress callback leaves ExtractItems as it always
// did, after the writing thread has ended, and the table keeps what it held.
TEST_F(ExtractionTest, ANonStandardExceptionFromTheProgressCallbackPassesThrough) {
    timeEntry(base::makeDateTime(2004, 3, 2), 60, {{"Purpose", std::string("earlier")}});
    ASSERT_EQ(extract(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1).timeEntryRows, 1);
    // Stop derives from nothing, so it is not a std::exception.
    struct Stop {};
    ExtractionContext context;
    context.getFolder = [](std::string_view key) -> std::shared_ptr<host::MAPIFolder> {
        return std::make_shared<testsupport::ForwardingFolder>(
            core::GetFolder(key), [](std::shared_ptr<host::Items> items) {
                return std::make_shared<GeneratedItems>(std::move(items), 5000, -1);
            });
    };
    context.appPath = fixture.appPath();
    context.regional = m_regional;
    context.progress = [](long itemsRead, std::string_view) {
        if (itemsRead == 2000) {
            throw Stop{};
        }
    };
    // The exception passes through unchanged, and the table still holds only the earlier row.
    EXPECT_THROW(
        ExtractItems(base::makeDateTime(2004, 3, 1), base::makeDateTime(2004, 3, 31), 1, 0, "", context), Stop);
    const auto rows = table();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("Purpose"), "earlier");
}

}  // namespace
}  // namespace horalux::reports
