// A restriction of a folder to a period read from the store alone (file or team store) answers as the folder
// held in memory does; a start another tool stored as no date is read as none, handed to readers of a period
// (every comparison of it holds) and written back as it was by a save that leaves it alone.
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include "platform/store/filter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace horalux::store {
namespace {

using base::makeDateTime;
using horalux::testsupport::setNumber;
using horalux::testsupport::setText;

std::vector<std::string> subjects(const host::Items& items) {
    std::vector<std::string> result;
    EXPECT_TRUE(items.ReadAll(
        [&](const host::ItemData& data) { result.push_back(data.subject + (data.start ? "" : "?")); }));
    return result;
}

class PeriodRead : public horalux::testsupport::BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) {
            return;
        }
        auto store = site.create("Horalux", horalux::testsupport::usOptions());
        auto items = store->rootFolder()->Folders()->Add("Data")->Items();
        const auto add = [&](const char* subject, std::optional<base::DateTime> start, const char* project) {
            auto item = items->Add("IPM.Activity.Time Entry");
            item->setSubject(subject);
            item->setStart(start);
            setText(*item, "Project", project);
            return item;
        };
        // The first item that carries "Code" types it as a number for the whole folder: the items of
        // March lack it, so they compare as 0.
        auto january = add("jan", makeDateTime(2026, 1, 20, 9, 0), "Alpha");
        setNumber(*january, "Code", 7);
        january->Save();
        add("mar1", makeDateTime(2026, 3, 1, 0, 0), "alpha")->Save();
        add("mar2", makeDateTime(2026, 3, 2, 17, 30), "Beta")->Save();
        add("none", std::nullopt, "Alpha")->Save();
        add("mar31", makeDateTime(2026, 3, 31, 23, 59), "Alpha")->Save();
        add("apr1", makeDateTime(2026, 4, 1, 0, 0), "Alpha")->Save();
        add("feb28", makeDateTime(2026, 2, 28, 12, 0), "Beta")->Save();
        add("odd", makeDateTime(2026, 3, 5, 8, 0), "Alpha")->Save();
        if (GetParam() == horalux::testsupport::Backend::Team) {
            // A team store keeps starts as whole seconds, so no other tool leaves one unreadable there:
            // its "odd" item is one without a start, which no period holds.
            auto odd = items->Find("[Subject] = \"odd\"");
            odd->setStart(std::nullopt);
            odd->Save();
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE items SET start = 'last Tuesday' WHERE subject = 'odd'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    std::shared_ptr<host::Items> folderItems() {
        m_store = site.open(horalux::testsupport::usOptions());
        return horalux::testsupport::folderAt(m_store->rootFolder(), "Data")->Items();
    }

    std::filesystem::path path() const { return site.location(); }

    // What a period holds on this backend: the file's unreadable start ("odd?") is in every period, the
    // team store's start-less "odd" in none.
    std::vector<std::string> inPeriods(std::vector<std::string> subjects) const {
        if (GetParam() == horalux::testsupport::Backend::Team) {
            std::erase(subjects, "odd?");
        }
        return subjects;
    }

    std::shared_ptr<PersonalStore> m_store;
};

TEST_P(PeriodRead, AnswersAsTheFolderHeldInMemory) {
    const struct {
        const char* filter;
        std::vector<std::string> expected;
    } cases[] = {
        {"[Start] >= \"03/01/2026\" and [Start] < \"04/01/2026\"", {"mar1", "mar2", "mar31", "odd?"}},
        {"([Start] < \"04/01/2026\") and ([Start] > \"02/28/2026\") and ([Project] = \"ALPHA\")",
         {"mar1", "mar31", "odd?"}},
        {"[Start] <= \"03/01/2026\"", {"jan", "mar1", "feb28", "odd?"}},
        {"[Start] = \"03/01/2026\"", {"mar1", "odd?"}},
        {"[Start] > \"03/01/2026\" and [Code] = \"0\" and not ([Project] = \"beta\")",
         {"mar31", "apr1", "odd?"}},
        {"[Start] >= \"03/02/2026\" and [Start] <= \"03/01/2026\"", {"odd?"}},
        {"[Start] >= \"01/01/2026\" and [Subject] = \"nothing\"", {}},
    };
    for (const auto& c : cases) {
        auto held = folderItems();
        ASSERT_EQ(held->Count(), 8) << "the folder is now held in memory";
        const std::vector<std::string> expected = inPeriods(c.expected);
        EXPECT_EQ(subjects(*held->Restrict(c.filter)), expected) << "held: " << c.filter;
        const auto fromFile = folderItems()->Restrict(c.filter);
        EXPECT_EQ(subjects(*fromFile), expected) << "from the store: " << c.filter;
        EXPECT_EQ(fromFile->Count(), static_cast<std::int32_t>(expected.size())) << c.filter;
    }
}

TEST_P(PeriodRead, KeepsTheSortOrderAndNarrowsFurther) {
    auto items = folderItems();
    items->Sort("[Start]", true);
    const auto march = items->Restrict("[Start] >= \"03/01/2026\" and [Start] < \"04/01/2026\"");
    EXPECT_EQ(subjects(*march), inPeriods({"mar31", "mar2", "mar1", "odd?"}));
    EXPECT_EQ(march->Item(1)->Subject(), "mar31");
    EXPECT_EQ(subjects(*march->Restrict("[Project] = \"beta\"")), (std::vector<std::string>{"mar2"}));
    const auto found = march->Find("[Project] = \"alpha\"");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Subject(), "mar31");
    EXPECT_THROW(items->Restrict("[Start] >= \"31/31/2026\""), FilterError);
}

TEST_P(PeriodRead, AnItemReadFromAPeriodSavesAndReloadsWithoutTheFolder) {
    auto items = folderItems();
    const auto march = items->Restrict("[Start] >= \"03/02/2026\" and [Start] < \"03/03/2026\"");
    ASSERT_EQ(march->Count(), static_cast<std::int32_t>(inPeriods({"mar2", "odd?"}).size()));
    auto item = march->Item(1);
    EXPECT_EQ(item->Subject(), "mar2");
    item->setSubject("mar2 changed");
    item->Save();
    item->Reload();
    EXPECT_EQ(item->Subject(), "mar2 changed");
    EXPECT_EQ(items->Restrict("[Subject] = \"mar2 changed\"")->Count(), 1);
}

TEST_P(PeriodRead, AStartThatIsNoDateIsKeptAsStoredUntilAStartIsSet) {
    if (GetParam() == horalux::testsupport::Backend::Team) {
        GTEST_SKIP() << "a team store keeps starts as whole seconds: no tool can store one that is no date";
    }
    const auto storedStart = [this]() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT typeof(start) || ':' || start FROM items WHERE subject LIKE 'odd%'",
                           -1, &s, nullptr);
        std::string result;
        if (sqlite3_step(s) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        return result;
    };
    auto odd = folderItems()->Find("[Subject] = \"odd\"");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->Start(), std::nullopt) << "not read as some date";
    odd->setSubject("odd changed");
    odd->Save();
    EXPECT_EQ(storedStart(), "text:last Tuesday");
    odd->setStart(makeDateTime(2026, 3, 5, 8, 0));
    odd->Save();
    EXPECT_EQ(storedStart(),
              "integer:" + std::to_string(makeDateTime(2026, 3, 5, 8, 0).time_since_epoch().count()));
    EXPECT_EQ(subjects(*folderItems()->Restrict("[Start] >= \"03/05/2026\" and [Start] < \"03/06/2026\"")),
              (std::vector<std::string>{"odd changed"}));
}

// A start another tool stored as a fraction of a second lies among the period's dates by value, yet is no
// date to the store: the item is handed once, as one whose start cannot be read, whether the period holds
// that value or not.
TEST_P(PeriodRead, AStartStoredAsAFractionIsHandedOnce) {
    if (GetParam() == horalux::testsupport::Backend::Team) {
        GTEST_SKIP() << "a team store keeps starts as whole seconds: no tool can store a fraction there";
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    const std::string fraction =
        std::to_string(makeDateTime(2026, 3, 5, 8, 0).time_since_epoch().count()) + ".5";
    ASSERT_EQ(sqlite3_exec(db, ("UPDATE items SET start = " + fraction + " WHERE subject = 'odd'").c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const struct {
        const char* filter;
        std::vector<std::string> expected;
    } cases[] = {
        {"[Start] >= \"03/01/2026\" and [Start] < \"04/01/2026\"", {"mar1", "mar2", "mar31", "odd?"}},
        {"[Start] >= \"03/05/2026\" and [Start] < \"03/06/2026\"", {"odd?"}},
        {"[Start] >= \"01/01/2026\" and [Start] < \"02/01/2026\"", {"jan", "odd?"}},
    };
    for (const auto& c : cases) {
        const auto fromFile = folderItems()->Restrict(c.filter);
        EXPECT_EQ(subjects(*fromFile), c.expected) << c.filter;
        EXPECT_EQ(fromFile->Count(), static_cast<std::int32_t>(c.expected.size())) << c.filter;
    }
}
INSTANTIATE_TEST_SUITE_P(Backends, PeriodRead, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

}  // namespace
}  // namespace horalux::store
