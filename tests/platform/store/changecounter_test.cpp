// Items count their saves, so a save made from an older reading of an item can tell that someone else
// saved it meanwhile; files of the first format gain the counter when they are opened.
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace horalux::store {
namespace {

using horalux::testsupport::addReference;

std::string schemaVersion(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    std::string version;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'schema_version'", -1, &s, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            version = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return version;
}

// Two readings of one stored item: `session` 0 reads both from one store object, 1 from two sessions on
// the store, as two desktops (or a desktop and the command line) would; on a file store and on a team store.
class TwoReadings : public ::testing::TestWithParam<std::tuple<horalux::testsupport::Backend, int>> {
  protected:
    void SetUp() override {
        if (!site.whyUnavailable().empty()) {
            GTEST_SKIP() << site.whyUnavailable();
        }
        first = site.create("R");
        addReference(*first->rootFolder(), "A1", "Alpha");
        second = std::get<1>(GetParam()) == 0 ? first : site.open();
        mine = first->rootFolder()->Items()->Find(R"([Mileage] = "A1")");
        theirs = second->rootFolder()->Items()->Find(R"([Mileage] = "A1")");
        ASSERT_TRUE(mine && theirs);
    }
    std::string storedName() const {
        return site.open()->rootFolder()->Items()->Find(R"([Mileage] = "A1")")->Subject();
    }
    horalux::testsupport::StoreSite site{std::get<0>(GetParam())};
    std::shared_ptr<PersonalStore> first, second;
    std::shared_ptr<host::Item> mine, theirs;
};

TEST_P(TwoReadings, TheLaterSaveOfAnOlderReadingIsRefused) {
    EXPECT_EQ(mine->EntryID(), theirs->EntryID());
    EXPECT_FALSE(mine->EntryID().empty());
    theirs->setSubject("Theirs");
    ASSERT_TRUE(theirs->SaveIfUnchanged());
    mine->setSubject("Mine");
    EXPECT_FALSE(mine->SaveIfUnchanged());
    EXPECT_EQ(storedName(), "Theirs");
    // Read again, the item is theirs and can be saved on top of it.
    mine->Reload();
    EXPECT_EQ(mine->Subject(), "Theirs");
    mine->setSubject("Mine after theirs");
    EXPECT_TRUE(mine->SaveIfUnchanged());
    EXPECT_EQ(storedName(), "Mine after theirs");
    // Their reading is now the older one; a plain save overwrites all the same.
    theirs->setSubject("Overwritten");
    EXPECT_FALSE(theirs->SaveIfUnchanged());
    theirs->Save();
    EXPECT_EQ(storedName(), "Overwritten");
    // One's own saves never count against oneself.
    theirs->setSubject("Again");
    EXPECT_TRUE(theirs->SaveIfUnchanged());
    EXPECT_TRUE(theirs->SaveIfUnchanged());
}

TEST_P(TwoReadings, AnItemDeletedMeanwhileIsNotSavedBack) {
    theirs->Delete();
    mine->setSubject("Mine");
    EXPECT_THROW(mine->SaveIfUnchanged(), std::exception);
    EXPECT_THROW(mine->Reload(), std::exception);
    EXPECT_EQ(site.open()->rootFolder()->Items()->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, TwoReadings,
                         ::testing::Combine(horalux::testsupport::kBackends, ::testing::Values(0, 1)));

TEST(ChangeCounter, AFileOfTheFirstFormatGainsItWhenOpened) {
    horalux::testsupport::TempDir dir;
    const auto path = dir / "old.pst";
    addReference(*PersonalStore::create(path, "R")->rootFolder(), "A1", "Alpha");
    {
        // The first format: no change counter, schema version 1.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "ALTER TABLE items DROP COLUMN change_count;"
                               "UPDATE meta SET value = '1' WHERE key = 'schema_version';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    ASSERT_EQ(schemaVersion(path), "1");
    auto store = PersonalStore::open(path);
    EXPECT_EQ(schemaVersion(path), "2");
    auto mine = store->rootFolder()->Items()->Find(R"([Mileage] = "A1")");
    auto theirs = PersonalStore::open(path)->rootFolder()->Items()->Find(R"([Mileage] = "A1")");
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->Subject(), "Alpha");
    theirs->setSubject("Theirs");
    EXPECT_TRUE(theirs->SaveIfUnchanged());
    EXPECT_FALSE(mine->SaveIfUnchanged());
}

}  // namespace
}  // namespace horalux::store
