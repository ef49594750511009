// Find and Restrict over a small folder whose items carry, lack or leave empty each kind of user field:
// the type rules, missing fields, dates in the user's format, sort order and the errors of bad filters.
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include "platform/store/filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace horalux::store {
namespace {

using base::makeDateTime;
using horalux::testsupport::setDate;
using horalux::testsupport::setNumber;
using horalux::testsupport::setText;
using horalux::testsupport::setYesNo;

using horalux::testsupport::Backend;

// The folder the questions are asked of, on either backend.
class FilterFolder {
  protected:
    // False (and the test skips) where the backend cannot be used here.
    bool build(Backend backend, StoreOptions options) {
        // When the site gives a reason it cannot be used, nothing is built, and SetUp skips with
        // that reason.
        m_site.emplace(backend);
        if (!m_site->whyUnavailable().empty()) {
            return false;
        }
        // The items below are added in the order A, B, C, D's. That is the folder order that every
        // expected match list and sort tie follows.
        m_store = m_site->create("Horalux", std::move(options));
        m_folder = m_store->rootFolder()->Folders()->Add("Data");
        auto items = m_folder->Items();
        // A: every field set.
        auto a = items->Add("IPM.Activity.Time Entry");
        a->setSubject("A");
        a->setMileage("P1");
        a->setStart(makeDateTime(2026, 3, 1, 9, 0));
        a->setDuration(60);
        setText(*a, "Project", "Alpha");
        setNumber(*a, "Amount", 12.5);
        setYesNo(*a, "Billable", true);
        setDate(*a, "Begin", makeDateTime(2026, 3, 1));
        a->Save();
        // B: other values of every type.
        auto b = items->Add("IPM.Activity.Time Entry");
        b->setSubject("B");
        // The lower-case "p2" lets the filter [Mileage] = "P2" show that text compares without
        // regard to case.
        b->setMileage("p2");
        b->setStart(makeDateTime(2026, 3, 15, 10, 0));
        b->setDuration(30);
        setText(*b, "Project", "beta");
        setNumber(*b, "Amount", 3);
        setYesNo(*b, "Billable", false);
        setDate(*b, "Begin", makeDateTime(2026, 1, 1));
        b->Save();
        // C: no user fields at all, no start.
        auto c = items->Add("IPM.Activity.Expense");
        c->setSubject("C");
        c->setMileage("P3");
        c->Save();
        // D: an empty text, a negative amount, no "Begin".
        auto d = items->Add("IPM.Activity.Expense");
        // The apostrophe tests both ways of quoting: doubled inside single quotes, and plain
        // inside double quotes.
        d->setSubject("D's");
        d->setMileage("P4");
        d->setStart(makeDateTime(2026, 4, 1));
        d->setDuration(45);
        setText(*d, "Project", "");
        setNumber(*d, "Amount", -2);
        d->Save();
        return true;
    }

    // Joins the subjects of items 1 to Count, which are one-based, with commas in the collection's
    // current order. An empty collection gives "".
    static std::string subjects(host::Items& items) {
        std::string result;
        for (std::int32_t i = 1; i <= items.Count(); ++i) {
            result += (result.empty() ? "" : ",") + items.Item(i)->Subject();
        }
        return result;
    }

    std::optional<horalux::testsupport::StoreSite> m_site;
    std::shared_ptr<PersonalStore> m_store;
    std::shared_ptr<host::MAPIFolder> m_folder;
};

struct FilterCase {
    const char* filter;
    const char* matches;  // subjects in folder order
};

class ItemsFilter : public FilterFolder, public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        // usOptions give month-first dates and a decimal point, as the cases "12/31/2025" and
        // "12.5" need.
        if (!build(GetParam(), horalux::testsupport::usOptions())) {
            GTEST_SKIP() << m_site->whyUnavailable();
        }
    }
};

class ItemsFilterCases : public FilterFolder,
                         public ::testing::TestWithParam<std::tuple<Backend, FilterCase>> {
  protected:
    void SetUp() override {
        if (!build(std::get<0>(GetParam()), horalux::testsupport::usOptions())) {
            GTEST_SKIP() << m_site->whyUnavailable();
        }
    }
};

// Restrict must give exactly the expected subjects in folder order, and Find must give the first
// of them. expectedFirst is the text before the first comma: "C,D's" gives "C". When matches is
// "", find returns npos and substr returns "", so Find must give null.
TEST_P(ItemsFilterCases, RestrictAndFindAgree) {
    const FilterCase& param = std::get<1>(GetParam());
    auto restricted = m_folder->Items()->Restrict(param.filter);
    EXPECT_EQ(subjects(*restricted), param.matches) << param.filter;
    const auto found = m_folder->Items()->Find(param.filter);
    const std::string expectedFirst =
        std::string(param.matches).substr(0, std::string(param.matches).find(','));
    EXPECT_EQ(found ? found->Subject() : "", expectedFirst) << param.filter;
}

// Every filter runs on every backend. As an example, [Amount] >= 3 and [Amount] <= "3" leaves only
// B, since B's amount is 3 while A has 12.5, C a missing 0 and D's -2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemsFilterCases,
    ::testing::Combine(
        horalux::testsupport::kBackends,
        ::testing::Values(
            // Text compares case-insensitively; a missing text field is empty.
            FilterCase{R"([Project] = "alpha")", "A"}, FilterCase{R"([Project] = "")", "C,D's"},
            FilterCase{R"([Project] <> "")", "A,B"}, FilterCase{R"([Project] > "alpha")", "B"},
            FilterCase{R"([Mileage] = "P2")", "B"}, FilterCase{R"([Subject] = 'D''s')", "D's"},
            FilterCase{R"([Subject] = "D's")", "D's"},
            FilterCase{R"([MessageClass] = "ipm.activity.expense")", "C,D's"},
            // Numbers compare numerically (12.5 > 3 although "12.5" < "3" as text); missing is 0.
            FilterCase{R"([Amount] > "3")", "A"}, FilterCase{R"([Amount] >= 3)", "A,B"},
            FilterCase{R"([Amount] = "0")", "C"}, FilterCase{R"([Amount] < 0)", "D's"},
            FilterCase{R"([Amount] = "12.5")", "A"}, FilterCase{R"([Duration] <= "45")", "B,C,D's"},
            // Yes/no; missing is false.
            FilterCase{R"([Billable] = "true")", "A"}, FilterCase{R"([Billable] = "No")", "B,C,D's"},
            FilterCase{R"([Billable] <> 0)", "A"},
            // Dates in the user's short date format; a date alone is midnight; no date is never before or
            // after.
            FilterCase{R"([Begin] <= "3/1/2026")", "A,B"}, FilterCase{R"([Begin] < "3/1/2026")", "B"},
            FilterCase{R"([Begin] > "12/31/2025")", "A,B"}, FilterCase{R"([Begin] = "")", "C,D's"},
            FilterCase{R"([Begin] <> "")", "A,B"}, FilterCase{R"([Start] >= "3/15/2026")", "B,D's"},
            FilterCase{R"([Start] < "3/15/2026 10:00")", "A"},
            FilterCase{R"(([Start] < "3/2/2026") and ([Start] > "2/28/2026"))", "A"},
            // and / or / not and parentheses.
            FilterCase{R"(not [Project] = "alpha")", "B,C,D's"},
            FilterCase{R"([Project] = "alpha" or [Project] = "BETA")", "A,B"},
            FilterCase{R"(([Mileage] = "P1" or [Mileage] = "P2") and [Duration] > 30)", "A"},
            FilterCase{R"([Mileage] = "P1" or [Mileage] = "P2" and [Duration] > 30)", "A"},
            FilterCase{R"([Project] = "" and [Amount] = 0)", "C"},
            FilterCase{R"([Amount] >= 3 and [Amount] <= "3")", "B"},
            FilterCase{R"([Amount] > 5 and [Amount] < 1)", ""},
            FilterCase{R"([Amount] > -5 and [Amount] < 5 and [Duration] > 0)", "B,D's"},
            // A field no item carries compares as empty text.
            FilterCase{R"([Nothing] = "")", "A,B,C,D's"}, FilterCase{R"([Nothing] = "x")", ""})));

// Find reports such a value as FilterError and Restrict as host::AutomationError. "12,5" fails
// because US options take a decimal point, "2026-03-01" is not in the short date format, and
// "13/45/2026" has no month 13.
TEST_P(ItemsFilter, ValuesThatDoNotFitTheFieldTypeAreErrors) {
    for (const char* filter : {R"([Amount] = "abc")", R"([Begin] = "2026-03-01")", R"([Billable] = "maybe")",
                               R"([Start] < "13/45/2026")", R"([Amount] = "12,5")"}) {
        EXPECT_THROW(m_folder->Items()->Find(filter), FilterError) << filter;
        EXPECT_THROW(m_folder->Items()->Restrict(filter), host::AutomationError) << filter;
    }
}

// A string with no closing quote, and a field with no comparison, are both rejected before any
// item is tested.
TEST_P(ItemsFilter, MalformedFiltersAreErrorsOfFindAndRestrict) {
    EXPECT_THROW(m_folder->Items()->Find(R"([Project] = "a)"), FilterError);
    EXPECT_THROW(m_folder->Items()->Restrict("[Project]"), FilterError);
}

// Sort sets the order that later Find, Restrict and the listing use. Descending by Begin gives A
// (3/1) before B (1/1), with the dateless C and D's last. Ascending puts the dateless items first,
// in folder order, so Find gives C. By Amount ascending the order is D's (-2), C (missing, so 0),
// B (3), A (12.5).
TEST_P(ItemsFilter, FindReturnsTheFirstMatchInSortOrder) {
    auto items = m_folder->Items();
    items->Sort("[Begin]", true);
    EXPECT_EQ(items->Find(R"([Amount] >= 0)")->Subject(), "A");  // latest Begin first, no date last
    EXPECT_EQ(subjects(*items), "A,B,C,D's");
    items->Sort("[Begin]", false);
    EXPECT_EQ(items->Find(R"([Amount] >= 0)")->Subject(), "C");  // no date sorts first
    items->Sort("[Amount]", false);
    EXPECT_EQ(subjects(*items), "D's,C,B,A");
    items->Sort("[Project]", true);
    EXPECT_EQ(subjects(*items), "B,A,C,D's");  // ties keep folder order
    // The restriction keeps the Project sort: B drops out and "A,C,D's" remains.
    EXPECT_EQ(subjects(*items->Restrict(R"([Amount] <> 3)")), "A,C,D's");
    // The property name must be bracketed, so a bare "Begin" is an error.
    EXPECT_THROW(items->Sort("Begin", false), FilterError);
}

// The first restriction holds only C and D's, and a second narrows within it. Find on it cannot
// see A, even though A matches "alpha".
TEST_P(ItemsFilter, RestrictOfARestrictionNarrowsFurther) {
    auto expenses = m_folder->Items()->Restrict(R"([MessageClass] = "IPM.Activity.Expense")");
    EXPECT_EQ(subjects(*expenses->Restrict(R"([Amount] < 0)")), "D's");
    EXPECT_EQ(expenses->Find(R"([Project] = "alpha")"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, ItemsFilter, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

using ItemsFilterRegional = horalux::testsupport::BothBackends;

// With German options a decimal comma and a decimal point both match 12.5. Dates are read day
// first, so "4.3.2026" is the Begin of 4 March while "3.4.2026" means 3 April. A slash date is not
// in the short format and is an error.
TEST_P(ItemsFilterRegional, DecimalCommaAndDayFirstDates) {
    auto store = site.create("Horalux", horalux::testsupport::germanOptions());
    auto items = store->rootFolder()->Items();
    auto item = items->Add("IPM.Activity");
    item->setSubject("X");
    setNumber(*item, "Amount", 12.5);
    setDate(*item, "Begin", makeDateTime(2026, 3, 4));
    item->Save();
    EXPECT_NE(items->Find(R"([Amount] = "12,5")"), nullptr);
    EXPECT_NE(items->Find(R"([Amount] = "12.5")"), nullptr);
    EXPECT_NE(items->Find(R"([Begin] = "4.3.2026")"), nullptr);
    EXPECT_EQ(items->Find(R"([Begin] = "3.4.2026")"), nullptr);
    EXPECT_THROW(items->Find(R"([Begin] = "3/4/2026")"), FilterError);
}

INSTANTIATE_TEST_SUITE_P(Backends, ItemsFilterRegional, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

}  // namespace
}  // namespace horalux::store
