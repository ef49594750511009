// GetAmount: the four candidates, the latest-Begin rule with the more specific candidate winning ties,
// rounding, date carry-over, the exact filter texts, regional date formats and the errors the forms get.
#include "addin/core/amountlookup.h"

#include "addin/core/folderresolution.h"
#include "addin/settings/settingsstore.h"
#include "tests/support/forwardingfolder.h"
#include "tests/support/hostfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace horalux::core {
namespace {

using base::makeDateTime;
using horalux::testsupport::addExpenseAmount;
using horalux::testsupport::folderAt;

// The path is relative to the root of the store that addBlankStore creates.
constexpr const char* kDataPath = "1. Time Entries\\Expense Types Data";

// An empty project or employee marks a row as applying to all projects or all employees.
struct Amount {
    const char* type;
    base::DateTime begin;
    double amount;
    const char* project;
    const char* employee;
};

// The KM rows give each candidate kind a different Begin, including a negative general amount on 1
// May. The other types each test one case: a Begin before 1900, a Begin in the future, a Begin at
// 18:00 on its day, and amounts with cents to round.
const Amount kAmounts[] = {
    {"KM", makeDateTime(2026, 3, 1), 30, "", ""},     {"KM", makeDateTime(2026, 1, 1), 40, "P1", ""},
    {"KM", makeDateTime(2026, 3, 1), 50, "P1", "E1"}, {"KM", makeDateTime(2026, 2, 1), 20, "", "E2"},
    {"KM", makeDateTime(2026, 5, 1), -5, "", ""},     {"HOTEL", makeDateTime(2026, 1, 1), 12.5, "", ""},
    {"TAXI", makeDateTime(2026, 1, 1), 13.5, "", ""}, {"OLD", makeDateTime(1899, 12, 1), 7, "", ""},
    {"FUTURE", makeDateTime(2027, 1, 1), 9, "", ""},  {"LATE", makeDateTime(2026, 3, 1, 18, 0), 11, "", ""},
    {"MILE", makeDateTime(2026, 1, 1), 0.30, "", ""}, {"ROOM", makeDateTime(2026, 1, 1), 110.50, "", ""},
    {"FEE", makeDateTime(2026, 1, 1), 2.675, "", ""}, {"TIP", makeDateTime(2026, 1, 1), -0.005, "", ""},
};

void fillAmounts(host::MAPIFolder& folder) {
    for (const Amount& a : kAmounts) {
        addExpenseAmount(folder, a.type, a.begin, a.amount, a.project, a.employee);
    }
}

// The fields are plain ints and are cast to int16 when the case runs.
struct AmountCase {
    int day, month, year;
    const char* type;
    const char* project;
    const char* employee;
    double expected;
};

class GetAmountCases : public ::testing::TestWithParam<AmountCase> {};

TEST_P(GetAmountCases, ChoosesTheLatestAndMostSpecificAmount) {
    horalux::testsupport::HostFixture host;
    // Each case builds its own profile and fills the data folder before the host starts.
    fillAmounts(*folderAt(host.addBlankStore("horalux.pst")->rootFolder(), kDataPath));
    host.start();
    const auto& c = GetParam();
    EXPECT_EQ(GetAmount(static_cast<std::int16_t>(c.day), static_cast<std::int16_t>(c.month),
                        static_cast<std::int16_t>(c.year), c.type, c.project, c.employee, host.regional()),
              c.expected);
}

// Worked carries: day 0 of April 2026 is 31 March, giving the general 30. Month 13 of 2025 is
// January 2026, where only the P1 row of 1 January applies, giving 40. 29 February 2026 is 1
// March, and the general Begin of 1 March beats the P1 row of 1 January, giving 30. With P1 and
// E9, no row has E9, so the latest Begin among P1 and general wins: 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetAmountCases,
    ::testing::Values(
        AmountCase{15, 3, 2026, "KM", "", "", 30},
        // A later general amount beats an earlier project amount.
        AmountCase{15, 3, 2026, "KM", "P1", "", 30}, AmountCase{15, 2, 2026, "KM", "P1", "", 40},
        // Same Begin: the project-and-employee amount beats the general one.
        AmountCase{15, 3, 2026, "KM", "P1", "E1", 50}, AmountCase{15, 3, 2026, "KM", "P1", "E9", 30},
        AmountCase{15, 3, 2026, "KM", "", "E2", 30}, AmountCase{15, 2, 2026, "KM", "", "E2", 20},
        AmountCase{15, 2, 2026, "KM", "P2", "E2", 20},
        // The latest general amount is negative: it is found first and never chosen.
        AmountCase{15, 6, 2026, "KM", "", "", 0}, AmountCase{15, 6, 2026, "KM", "P1", "", 40},
        // Amounts are money and keep their cents, rounded to cents with halves away from zero (whole
        // amounts with halves to even once lost them: 110.50 billed 110 and 0.30 a kilometre nothing).
        AmountCase{10, 1, 2026, "HOTEL", "", "", 12.5}, AmountCase{10, 1, 2026, "TAXI", "", "", 13.5},
        AmountCase{10, 1, 2026, "MILE", "", "", 0.30}, AmountCase{10, 1, 2026, "ROOM", "", "", 110.50},
        AmountCase{10, 1, 2026, "FEE", "", "", 2.68}, AmountCase{10, 1, 2026, "TIP", "", "", 0},
        // A Begin before 1900 is never chosen; one after the day is never found.
        AmountCase{1, 1, 2026, "OLD", "", "", 0}, AmountCase{31, 12, 2026, "FUTURE", "", "", 0},
        // A Begin later on the same day is after midnight of that day.
        AmountCase{1, 3, 2026, "LATE", "", "", 0}, AmountCase{2, 3, 2026, "LATE", "", "", 11},
        AmountCase{15, 3, 2026, "km", "p1", "e1", 50}, AmountCase{15, 3, 2026, "NONE", "", "", 0},
        AmountCase{15, 3, 2026, "", "P1", "E1", 0},
        // Month and day carry over.
        AmountCase{0, 4, 2026, "KM", "", "", 30}, AmountCase{15, 13, 2025, "KM", "P1", "", 40},
        AmountCase{15, 15, 2025, "KM", "P1", "", 30}, AmountCase{29, 2, 2026, "KM", "P1", "", 30}));

// Records what is asked of a folder's items.
class RecordingItems : public testsupport::ForwardingItems {
  public:
    // Only a reference to log is kept, so the vector must outlive this object.
    RecordingItems(std::shared_ptr<host::Items> inner, std::vector<std::string>& log)
        : ForwardingItems(std::move(inner)), m_log(log) {}
    // Each call is logged and then forwarded, so the lookup gets the same results as from the
    // unwrapped items.
    void Sort(std::string_view property, bool descending) override {
        m_log.push_back("Sort " + std::string(property) + (descending ? " descending" : " ascending"));
        m_inner->Sort(property, descending);
    }
    // The trailing "|" marks where the filter ends, so trailing blanks show in the expected texts.
    std::shared_ptr<host::Item> Find(std::string_view filter) const override {
        m_log.push_back("Find " + std::string(filter) + "|");
        return m_inner->Find(filter);
    }

  private:
    std::vector<std::string>& m_log;
};

// The data folder is reached as the explorer's folder: its path setting names a subfolder that does not
// exist, which the walk skips below the explorer's folder.
struct RecordedLookup {
    horalux::testsupport::HostFixture host;
    std::vector<std::string> log;

    // The default is US settings, which write the date as M/d/yyyy in the filters.
    explicit RecordedLookup(base::RegionalSettings regional = horalux::testsupport::kUsRegional)
        : host(std::move(regional)) {
        auto data = folderAt(host.addBlankStore("horalux.pst")->rootFolder(), kDataPath);
        fillAmounts(*data);
        // "here" is a relative path that matches no subfolder, so the walk ends at the explorer's
        // folder.
        settings::WriteSetting(registry::Scope::User, "Path_ExpenseTypesData", "here");
        // The explorer shows the data folder with its items wrapped, so every Sort and Find that
        // GetAmount makes is logged.
        host.start()->openExplorer(testsupport::wrapFolderItems<RecordingItems>(data, log));
    }
};

TEST(GetAmountFilters, AreSentExactlyInCandidateOrder) {
    RecordedLookup lookup;
    EXPECT_EQ(GetAmount(15, 3, 2026, "KM", "P1", "E1", lookup.host.regional()), 50);
    // One descending sort comes first. Then come the four filters, from most to least specific:
    // project and employee, project only, employee only, general. Every filter is tried even after
    // a match, and the double blank before the second "and" is part of the exact text.
    const std::vector<std::string> expected = {
        "Sort [DateCompleted] descending",
        R"(Find [Begin] <= "3/15/2026" and [ExpenseType]="KM" and [Project]="P1"  and [Employee]="E1" |)",
        R"(Find [Begin] <= "3/15/2026" and [ExpenseType]="KM" and [Project]="P1"  and [Employee]="" |)",
        R"(Find [Begin] <= "3/15/2026" and [ExpenseType]="KM" and [Employee]="E1"  and [Project]="" |)",
        R"(Find [Begin] <= "3/15/2026" and [ExpenseType]="KM" and [Project]=""  and [Employee]="" |)",
    };
    EXPECT_EQ(lookup.log, expected);
}

TEST(GetAmountFilters, SkipTheCandidatesWhoseArgumentsAreEmpty) {
    RecordedLookup lookup;
    GetAmount(15, 3, 2026, "KM", "", "E2", lookup.host.regional());
    // Empty project: the log holds the sort and two filters, employee-only and general. The two
    // candidates that name a project are not tried.
    ASSERT_EQ(lookup.log.size(), 3u);
    EXPECT_NE(lookup.log[1].find(R"([Employee]="E2"  and [Project]="" )"), std::string::npos)
        << lookup.log[1];
    lookup.log.clear();
    EXPECT_EQ(GetAmount(15, 3, 2026, "", "P1", "E1", lookup.host.regional()), 0);
    // An empty expense type returns before the items are sorted or searched.
    EXPECT_TRUE(lookup.log.empty());
}

TEST(GetAmountFilters, AQuoteInACodeCannotChangeTheFilter) {
    horalux::testsupport::HostFixture host;
    auto data = folderAt(host.addBlankStore("horalux.pst")->rootFolder(), kDataPath);
    addExpenseAmount(*data, "KM", makeDateTime(2026, 1, 1), 10);
    addExpenseAmount(*data, "KM", makeDateTime(2026, 1, 1), 20, "P\"1");
    host.start();
    // A project code that contains a quote matches the row stored with that exact code, so 20
    // beats the general 10.
    EXPECT_EQ(GetAmount(15, 3, 2026, "KM", "P\"1", "", host.regional()), 20);
    // Written to end the value early and match every project, it matches none and the general amount wins.
    EXPECT_EQ(GetAmount(15, 3, 2026, "KM", "X\" or [Project]<>\"", "", host.regional()), 10);
}

TEST(GetAmountRegional, WritesTheDateInTheUsersFormatOutsideUtc) {
    // A zone far from UTC checks that the day written in the filter is not shifted by the offset.
    // tzset makes the C library read the new TZ value.
    testsupport::ScopedEnv zone("TZ", "Pacific/Auckland");
    tzset();
    RecordedLookup lookup(horalux::testsupport::kGermanRegional);
    EXPECT_EQ(GetAmount(1, 3, 2026, "KM", "P1", "E1", lookup.host.regional()), 50);
    // The first Find is the sort, so the filter for project and employee is entry 1, and it
    // carries the German date format.
    EXPECT_NE(lookup.log.at(1).find(R"([Begin] <= "01.03.2026")"), std::string::npos) << lookup.log.at(1);
    // 28 February comes before every 1 March Begin, so only the P1 row of 1 January applies.
    EXPECT_EQ(GetAmount(28, 2, 2026, "KM", "P1", "E1", lookup.host.regional()), 40);
}

TEST(GetAmountErrors, ReachTheCallerAsAutomationErrors) {
    {
        horalux::testsupport::HostFixture host;
        host.addStore("other.pst", "Personal Folders");
        host.start();
        // With no Horalux store, the default path of the data folder fails, and GetAmount passes
        // this on as an AutomationError.
        EXPECT_THROW(GetAmount(15, 3, 2026, "KM", "", "", host.regional()), host::AutomationError);
        // The empty type returns 0 before the missing store is noticed.
        EXPECT_EQ(GetAmount(15, 3, 2026, "", "", "", host.regional()), 0);
    }
    struct Broken {
        const char* name;
        void (*spoil)(host::Item&);
    };
    // A row whose Amount is missing, not a number or infinite must fail the lookup rather than
    // return a value.
    const Broken broken[] = {
        {"no Amount", [](host::Item& item) { item.UserProperties()->Remove("Amount"); }},
        {"amount not a number",
         [](host::Item& item) { item.UserProperties()->Find("Amount")->setValue(std::nan("")); }},
        {"amount infinite",
         [](host::Item& item) { item.UserProperties()->Find("Amount")->setValue(HUGE_VAL); }},
    };
    for (const Broken& b : broken) {
        horalux::testsupport::HostFixture host;
        auto data = folderAt(host.addBlankStore("horalux.pst")->rootFolder(), kDataPath);
        auto item = addExpenseAmount(*data, "KM", makeDateTime(2026, 3, 1), 30);
        b.spoil(*item);
        // The damaged property is saved before the host starts, so the lookup reads it.
        item->Save();
        host.start();
        EXPECT_THROW(GetAmount(15, 3, 2026, "KM", "", "", host.regional()), host::AutomationError) << b.name;
    }
}

TEST(GetAmountMoney, AmountsAboveAnIntegerKeepTheirCents) {
    // Amounts are money: 32,768 and more once failed with "does not fit an Integer".
    const std::pair<double, double> cases[] = {{32767.5, 32767.5},     {40000, 40000}, {5e6, 5e6},
                                               {1e9 + 0.5, 1e9 + 0.5}, {1e12, 1e12},   {12.345, 12.35}};
    for (const auto& [stored, expected] : cases) {
        horalux::testsupport::HostFixture host;
        auto data = folderAt(host.addBlankStore("horalux.pst")->rootFolder(), kDataPath);
        addExpenseAmount(*data, "KM", makeDateTime(2026, 3, 1), stored);
        host.start();
        EXPECT_EQ(GetAmount(15, 3, 2026, "KM", "", "", host.regional()), expected) << stored;
    }
}

// roundToInteger rounds halves to the even neighbour and must fit int16. 32767.5 goes to the even
// 32768 and -32768.6 rounds to -32769; both are out of range and throw, while -32768.4 gives
// -32768.
TEST(RoundToInteger, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, int> cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},         {-0.5, 0},
                                            {-1.5, -2}, {12.49, 12}, {32767.4, 32767}, {-32768.4, -32768}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(roundToInteger(value), expected) << value;
    }
    EXPECT_THROW(roundToInteger(32767.5), host::AutomationError);
    EXPECT_THROW(roundToInteger(-32768.6), host::AutomationError);
}

}  // namespace
}  // namespace horalux::core
