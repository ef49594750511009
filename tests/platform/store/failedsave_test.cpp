// A save that fails while its fields are written leaves the file as it was, alone or inside a transaction
// that goes on and commits the other items: no row of the new item, none of its fields, an update's
// earlier version kept whole. The fault is a trigger that refuses one field value, as a full disk would
// refuse a write halfway through the item.
#include "platform/store/personalstore.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace horalux::store {
namespace {

constexpr const char* kRefused = "refused";

struct FailedSaveCase {
    const char* name;
    bool inTransaction;
    bool existingItem;  // an update of a saved item rather than a new one
    // User fields of the failing save; the last one is refused. With none, the item's own row is refused.
    int fields;
};

void PrintTo(const FailedSaveCase& c, std::ostream* out) {
    *out << c.name;
}

// Fields go in several to a statement, so the refusal may come after some of the item's fields are in.
const FailedSaveCase kCases[] = {
    {"NewItemAlone", false, false, 3},
    {"NewItemInATransaction", true, false, 3},
    {"NewItemInATransactionRefusedInALaterStatement", true, false, 11},
    {"NewItemRowRefusedInATransaction", true, false, 0},
    {"UpdateInATransaction", true, true, 11},
    {"UpdateRowRefusedInATransaction", true, true, 0},
    {"UpdateAlone", false, true, 3},
};

class FailedSave : public ::testing::TestWithParam<FailedSaveCase> {
  protected:
    void SetUp() override {
        PersonalStore::create(path(), "Root");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        const std::string refused = std::string("'") + kRefused + "'";
        const std::string triggers =
            "CREATE TRIGGER refuse_field BEFORE INSERT ON properties WHEN NEW.value = " + refused +
            " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"
            "CREATE TRIGGER refuse_new_row BEFORE INSERT ON items WHEN NEW.mileage = " +
            refused +
            " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;"
            "CREATE TRIGGER refuse_changed_row BEFORE UPDATE ON items WHEN NEW.mileage = " +
            refused + " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;";
        ASSERT_EQ(sqlite3_exec(db, triggers.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    std::filesystem::path path() const { return m_dir / "s.pst"; }

    // What the file holds: "mileage:field=value,..." per item in id order, and the count of fields left
    // without their item.
    std::vector<std::string> stored(int& orphanFields) const {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        std::vector<std::string> items;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(
            db,
            "SELECT i.mileage || ':' || COALESCE(group_concat(p.name || '=' || p.value, ','), '') "
            "FROM items i LEFT JOIN (SELECT * FROM properties ORDER BY item, name) p "
            "ON p.item = i.id GROUP BY i.id ORDER BY i.id",
            -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            items.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        sqlite3_finalize(s);
        sqlite3_prepare_v2(db, "SELECT count(*) FROM properties WHERE item NOT IN (SELECT id FROM items)", -1,
                           &s, nullptr);
        orphanFields = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        sqlite3_close(db);
        return items;
    }

    horalux::testsupport::TempDir m_dir;
};

void addItem(host::Items& items, const std::string& mileage) {
    auto item = items.Add("IPM.Activity.Time Entry");
    item->setMileage(mileage);
    item->UserProperties()->Add("Code", host::PropertyType::Text)->setValue(mileage + "-code");
    item->Save();
}

TEST_P(FailedSave, LeavesTheStoreAsItWas) {
    const FailedSaveCase& c = GetParam();
    auto store = PersonalStore::open(path());
    auto items = store->rootFolder()->Items();
    addItem(*items, "before");
    // The folder is held in memory, so that its copy must stay true to the file too.
    ASSERT_EQ(items->Count(), 1);

    std::optional<StoreTransaction> transaction;
    if (c.inTransaction) {
        transaction.emplace(store->transaction());
        addItem(*items, "first");
    }
    auto failing =
        c.existingItem ? items->Find(R"([Mileage] = "before")") : items->Add("IPM.Activity.Time Entry");
    ASSERT_NE(failing, nullptr);
    const std::string mileage = c.fields == 0 ? kRefused : "failing";
    failing->setMileage(mileage);
    auto fields = failing->UserProperties();
    for (int i = 0; i < c.fields; ++i) {
        const std::string name = "F" + std::to_string(i + 10);
        fields->Add(name, host::PropertyType::Text)->setValue(i + 1 == c.fields ? kRefused : name);
    }
    const std::string entryBefore = failing->EntryID();
    EXPECT_THROW(failing->Save(), std::exception);
    EXPECT_EQ(failing->EntryID(), entryBefore) << "a new item that failed must not claim an id";
    if (c.inTransaction) {
        addItem(*items, "after");
        transaction->commit();
    }

    const std::vector<std::string> expected =
        c.inTransaction ? std::vector<std::string>{"before:Code=before-code", "first:Code=first-code",
                                                   "after:Code=after-code"}
                        : std::vector<std::string>{"before:Code=before-code"};
    int orphans = -1;
    EXPECT_EQ(stored(orphans), expected);
    EXPECT_EQ(orphans, 0);
    EXPECT_EQ(items->Count(), static_cast<std::int32_t>(expected.size()));
    const std::string failingFilter = "[Mileage] = \"" + mileage + "\"";
    EXPECT_EQ(items->Find(failingFilter), nullptr);
    auto before = items->Find(R"([Mileage] = "before")");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->UserProperties()->Count(), 1);
    auto reopened = PersonalStore::open(path())->rootFolder()->Items();
    EXPECT_EQ(reopened->Count(), static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(reopened->Find(failingFilter), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSave, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailedSaveCase>& tested) {
                             return tested.param.name;
                         });

}  // namespace
}  // namespace horalux::store
