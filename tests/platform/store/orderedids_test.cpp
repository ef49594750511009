// A folder's ids in a sort order, read without loading the folder where the store can, and its items read
// back by those ids: the order is the one Sort gives, deleted items are not in it, and an item another
// session deletes between the two reads is handed over as gone.
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace horalux::store {
namespace {

using base::makeDateTime;
using horalux::testsupport::Backend;

constexpr const char* kGone = "<gone>";

class OrderedIds : public horalux::testsupport::BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) {
            return;
        }
        auto store = site.create("Horalux", horalux::testsupport::usOptions());
        auto items = store->rootFolder()->Folders()->Add("Data")->Items();
        const auto add = [&](const char* subject, std::optional<base::DateTime> start, int minutes) {
            auto item = items->Add("IPM.Activity.Time Entry");
            item->setSubject(subject);
            item->setStart(start);
            item->setDuration(minutes);
            if (minutes >= 30) {
                item->setDateCompleted(start);
            }
            // Capitals sort among small letters: the order is the folded one.
            const std::string project = std::string(minutes % 20 == 0 ? "B" : "a") + subject;
            horalux::testsupport::setText(*item, "Project", project);
            item->Save();
            return item;
        };
        const auto nine = makeDateTime(2026, 3, 1, 9, 0);
        add("a", nine, 30);
        add("b", std::nullopt, 10);
        add("c", nine, 10);
        add("x", makeDateTime(2026, 1, 1, 8, 0), 5)->Delete();
        add("d", makeDateTime(2026, 2, 1, 12, 0), 60);
        add("e", makeDateTime(2026, 3, 5, 8, 0), 10);
        add("f", nine, 45);
        add("odd", makeDateTime(2026, 3, 2, 8, 0), 20);
        if (GetParam() == Backend::Team) {
            // A team store keeps starts as whole seconds: its "odd" item is one without a start.
            auto odd = items->Find("[Subject] = \"odd\"");
            odd->setStart(std::nullopt);
            odd->Save();
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(site.location().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "UPDATE items SET start = 'last Tuesday' WHERE subject = 'odd'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    std::shared_ptr<host::Items> folderItems() {
        m_stores.push_back(site.open(horalux::testsupport::usOptions()));
        return horalux::testsupport::folderAt(m_stores.back()->rootFolder(), "Data")->Items();
    }

    static std::vector<std::string> subjectsOf(const host::Items& items,
                                               const std::vector<std::int64_t>& ids) {
        std::vector<std::string> subjects;
        EXPECT_TRUE(items.ReadByIds(ids, [&](const host::ItemData* data) {
            subjects.push_back(data != nullptr ? data->subject : kGone);
        }));
        return subjects;
    }

    void changedBetweenReads(bool heldFirst);

    std::vector<std::shared_ptr<PersonalStore>> m_stores;
};

TEST_P(OrderedIds, FollowTheOrderSortGives) {
    const struct {
        const char* property;
        bool descending;
        // Items without a readable start come first, newest last; ties keep the order they were added in.
        std::vector<std::string> expected;
    } cases[] = {
        {"[Start]", false, {"b", "odd", "d", "a", "c", "f", "e"}},
        {"[Start]", true, {"e", "a", "c", "f", "d", "b", "odd"}},
        {"[Duration]", false, {"b", "c", "e", "odd", "a", "f", "d"}},
        {"[Subject]", true, {"odd", "f", "e", "d", "c", "b", "a"}},
        {"[DateCompleted]", true, {"a", "f", "d", "b", "c", "e", "odd"}},
        {"[Project]", false, {"a", "b", "c", "e", "f", "d", "odd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + (c.descending ? " descending" : ""));
        // Read first, while no one holds the folder: the file store reads an order of ids by any built-in
        // field without loading the folder, the team store by start and duration, which the server orders
        // as the folder in memory does.
        auto unheld = folderItems();
        const auto fromIndex = unheld->ReadOrder(c.property, c.descending, 0);
        const std::string property = c.property;
        const bool offered = GetParam() == Backend::File ? property != "[Project]"
                                                         : property == "[Start]" || property == "[Duration]";
        ASSERT_EQ(fromIndex.has_value(), offered);
        if (fromIndex) {
            EXPECT_EQ(subjectsOf(*unheld, *fromIndex), c.expected);
        }

        auto held = folderItems();
        ASSERT_EQ(held->Count(), 7) << "the folder is now held in memory";
        held->Sort(c.property, c.descending);
        std::vector<std::string> sorted;
        ASSERT_TRUE(held->ReadAll([&](const host::ItemData& data) { sorted.push_back(data.subject); }));
        EXPECT_EQ(sorted, c.expected);
        const auto fromMemory = held->ReadOrder(c.property, c.descending, 0);
        ASSERT_TRUE(fromMemory.has_value());
        // A held folder known to be smaller than the caller's bar is left to the caller to sort.
        EXPECT_FALSE(held->ReadOrder(c.property, c.descending, 8).has_value());
        EXPECT_TRUE(held->ReadOrder(c.property, c.descending, 7).has_value());
        EXPECT_EQ(subjectsOf(*held, *fromMemory), c.expected);
        if (fromIndex) {
            EXPECT_EQ(*fromIndex, *fromMemory);
        }
    }
}

TEST_P(OrderedIds, ItemsAreReadInTheOrderOfTheIdsGiven) {
    auto items = folderItems();
    const auto ids = items->ReadOrder("[Start]", false, 0);
    ASSERT_TRUE(ids.has_value());
    ASSERT_EQ(subjectsOf(*items, *ids), (std::vector<std::string>{"b", "odd", "d", "a", "c", "f", "e"}));
    const auto at = [&](std::size_t row) { return (*ids)[row]; };
    const struct {
        const char* what;
        std::vector<std::int64_t> ids;
        std::vector<std::string> expected;
    } cases[] = {
        {"backwards",
         {at(6), at(5), at(4), at(3), at(2), at(1), at(0)},
         {"e", "f", "c", "a", "d", "odd", "b"}},
        {"far apart", {at(6), at(0)}, {"e", "b"}},
        {"twice", {at(3), at(3), at(2)}, {"a", "a", "d"}},
        {"unknown", {at(3), 0, at(2) + 1000, at(2)}, {"a", kGone, kGone, "d"}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(subjectsOf(*items, c.ids), c.expected) << c.what;
    }
}

TEST_P(OrderedIds, ARestrictionOffersNoOrderOfIds) {
    auto items = folderItems();
    const auto some = items->Restrict("[Duration] >= 30");
    EXPECT_FALSE(some->ReadOrder("[Start]", true, 0).has_value());
    EXPECT_FALSE(some->ReadByIds({1}, [](const host::ItemData*) { ADD_FAILURE() << "nothing to visit"; }));
}

// Another session, as another process would, deletes "c" and renames "d" between the read of the ids and the
// read of their items.
void OrderedIds::changedBetweenReads(bool heldFirst) {
    auto items = folderItems();
    if (heldFirst) {
        ASSERT_EQ(items->Count(), 7);
    }
    const auto ids = items->ReadOrder("[Start]", true, 0);
    ASSERT_TRUE(ids.has_value());
    ASSERT_EQ(subjectsOf(*items, *ids), (std::vector<std::string>{"e", "a", "c", "f", "d", "b", "odd"}));

    auto other = folderItems();
    other->Find("[Subject] = \"c\"")->Delete();
    auto d = other->Find("[Subject] = \"d\"");
    d->setSubject("d2");
    d->Save();

    EXPECT_EQ(subjectsOf(*items, *ids), (std::vector<std::string>{"e", "a", kGone, "f", "d2", "b", "odd"}));
    EXPECT_EQ(items->ItemById((*ids)[2]), nullptr);
    const auto first = items->ItemById(ids->front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Subject(), "e");
    EXPECT_EQ(items->ItemById(0), nullptr);
}

TEST_P(OrderedIds, AnItemChangedAfterTheIdsWereReadIsReadAsItStandsNow) {
    changedBetweenReads(false);
}

TEST_P(OrderedIds, AnItemChangedAfterTheIdsWereReadFromMemoryIsReadAsItStandsNow) {
    changedBetweenReads(true);
}

INSTANTIATE_TEST_SUITE_P(Backends, OrderedIds, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

}  // namespace
}  // namespace horalux::store
