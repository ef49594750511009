// A store file that cannot be reached is told apart from one that is no store, and values another tool
// wrote outside what the object model holds stay out of range instead of turning into other numbers.
#include "tests/support/storefixture.h"

#include "platform/store/blankstore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>

namespace horalux::store {
namespace {

using horalux::testsupport::folderAt;

std::string openFailure(const std::filesystem::path& path) {
    try {
        PersonalStore::open(path);
    } catch (const StoreError& e) {
        return e.what();
    }
    return "opened";
}

// The store's write-ahead log cannot be made (a folder stands in its place), as when the disk is full
// or the folder is read-only: the file itself is a sound store.
TEST(StoreReach, AStoreThatCannotBeReachedIsNotCalledForeign) {
    horalux::testsupport::TempDir dir;
    const auto path = dir / "sound.pst";
    createBlankStore(path);
    std::filesystem::create_directory(path.string() + "-wal");
    const std::string failure = openFailure(path);
    EXPECT_EQ(failure.find("not a Horalux personal folders file"), std::string::npos) << failure;
    EXPECT_NE(failure.find(path.string() + ": the personal folders file cannot be opened here"),
              std::string::npos)
        << failure;
    EXPECT_NE(failure.find("free space and the rights"), std::string::npos) << failure;

    std::filesystem::remove(path.string() + "-wal");
    EXPECT_EQ(openFailure(path), "opened") << "the same file opens once it can be reached";
}

// Durations as another tool may have stored them, and what the object model hands on.
TEST(StoreReach, StoredDurationsOutsideTheModelsRangeStayOutOfRange) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        const char* stored;
        std::int32_t read;
    } cases[] = {{"90", 90},           {"99999999999", kMax}, {"-99999999999", kMin},
                 {"4294967386", kMax}, {"'ninety'", kMin},    {"2147483647", kMax}};
    for (const auto& c : cases) {
        horalux::testsupport::TempDir dir;
        const auto path = dir / "other.pst";
        {
            const auto store = createBlankStore(path);
            auto item =
                folderAt(store->rootFolder(), "1. Time Entries")->Items()->Add("IPM.Activity.Time Entry");
            item->setDuration(30);
            item->Save();
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string update = std::string("UPDATE items SET duration = ") + c.stored;
        ASSERT_EQ(sqlite3_exec(db, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << c.stored;
        sqlite3_close(db);

        const auto items = folderAt(PersonalStore::open(path)->rootFolder(), "1. Time Entries")->Items();
        ASSERT_EQ(items->Count(), 1);
        EXPECT_EQ(items->Item(1)->Duration(), c.read) << c.stored;
        std::int32_t bulk = 0;
        items->ReadAll([&](const host::ItemData& data) { bulk = data.duration; });
        EXPECT_EQ(bulk, c.read) << c.stored;
    }
}

}  // namespace
}  // namespace horalux::store
