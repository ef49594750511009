// An item's EntryID names that item alone, for good: forms, lists and other sessions hold on to it. Deleting
// the newest item and adding another must neither give the new one the old id nor lose it from the folder
// held in memory.
#include "platform/store/folderquery.h"
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace horalux::store {
namespace {

using base::makeDateTime;

std::vector<std::string> subjects(const host::Items& items) {
    std::vector<std::string> result;
    for (std::int32_t i = 1; i <= items.Count(); ++i) {
        result.push_back(items.Item(i)->Subject());
    }
    std::sort(result.begin(), result.end());
    return result;
}

class DeletedIds : public horalux::testsupport::BothBackends {
  protected:
    std::shared_ptr<host::Item> add(host::MAPIFolder& folder, const std::string& subject, int day) {
        auto item = folder.Items()->Add("IPM.Activity.Time Entry");
        item->setSubject(subject);
        item->setStart(makeDateTime(2026, 1, day, 9, 0));
        item->Save();
        return item;
    }
    std::shared_ptr<host::MAPIFolder> dataFolder() {
        return site.open(horalux::testsupport::usOptions())->rootFolder()->Folders()->Item("Data");
    }
};

TEST_P(DeletedIds, TheNewestItemDeletedLeavesItsIdToNoOtherItem) {
    auto store = site.create("Horalux", horalux::testsupport::usOptions());
    auto folder = store->rootFolder()->Folders()->Add("Data");
    add(*folder, "a", 1);
    add(*folder, "b", 2);
    std::set<std::string> idsGiven = {add(*folder, "c", 3)->EntryID()};
    ASSERT_EQ(folder->Items()->Count(), 3) << "the folder is now held in memory";

    // Deleted and added in this session, turn about, the newest item each time.
    for (const char* subject : {"d", "e"}) {
        auto items = folder->Items();
        items->Item(items->Count())->Delete();
        const auto added = add(*folder, subject, 4);
        EXPECT_TRUE(idsGiven.insert(added->EntryID()).second) << subject << " took an id given before";
        EXPECT_EQ(folder->Items()->Count(), 3) << subject;
    }
    EXPECT_EQ(subjects(*folder->Items()), (std::vector<std::string>{"a", "b", "e"}));
    // In the period, as a report reads it.
    EXPECT_EQ(subjects(*folder->Items()->Restrict(R"([Start] >= "01/01/2026" and [Start] < "02/01/2026")")),
              (std::vector<std::string>{"a", "b", "e"}));

    // Another session deletes the newest; the id is not given again here either, nor after reopening.
    {
        auto other = dataFolder()->Items();
        other->Find(R"([Subject] = "e")")->Delete();
    }
    EXPECT_TRUE(idsGiven.insert(add(*folder, "f", 5)->EntryID()).second);
    auto reopened = dataFolder();
    reopened->Items()->Find(R"([Subject] = "f")")->Delete();
    EXPECT_TRUE(idsGiven.insert(add(*reopened, "g", 6)->EntryID()).second);
    EXPECT_EQ(subjects(*dataFolder()->Items()), (std::vector<std::string>{"a", "b", "g"}));

    // Inside one transaction, as a bulk copy writes: added, the newest deleted, added again.
    {
        auto transaction = store->transaction();
        EXPECT_TRUE(idsGiven.insert(add(*folder, "h", 7)->EntryID()).second);
        const auto newest = add(*folder, "i", 8);
        EXPECT_TRUE(idsGiven.insert(newest->EntryID()).second);
        newest->Delete();
        EXPECT_TRUE(idsGiven.insert(add(*folder, "j", 9)->EntryID()).second);
        transaction.commit();
    }
    EXPECT_EQ(subjects(*dataFolder()->Items()), (std::vector<std::string>{"a", "b", "g", "h", "j"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, DeletedIds, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

// The folder held in memory counts an item written in the place of one deleted in the same session.
TEST(FolderCacheCount, AnItemWrittenUnderADeletedIdCountsAgain) {
    detail::FolderCache cache(1);
    for (const std::int64_t id : {1, 2, 3}) {
        detail::ItemRecord record;
        record.id = id;
        cache.append(record);
    }
    cache.remove(3);
    ASSERT_EQ(cache.liveCount(), 2u);
    detail::ItemRecord again;
    again.id = 3;
    cache.upsert(again);
    EXPECT_EQ(cache.liveCount(), 3u);
    ASSERT_NE(cache.find(3), nullptr);
    again.deleted = true;
    cache.upsert(again);
    EXPECT_EQ(cache.liveCount(), 2u);
    EXPECT_EQ(cache.find(3), nullptr);
}

}  // namespace
}  // namespace horalux::store
