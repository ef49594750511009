// What the file's rows point at stays there: an item's fields leave with the item, and an item or folder is
// never written under a folder another program removed meanwhile (the save fails and writes nothing).
#include "platform/store/personalstore.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>

namespace horalux::store {
namespace {

// Another program's connection to the file.
class RawFile {
  public:
    // Opens a second SQLite connection to the store's file. The five-second busy timeout lets a
    // statement wait for the store's own connection to release its lock, instead of failing at
    // once with SQLITE_BUSY.
    explicit RawFile(const std::filesystem::path& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawFile() { sqlite3_close(m_db); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Returns the first column of the first row as an integer, or -1 when the query yields no row.
    // A failed prepare is recorded as a test failure, and the call still returns -1. A count(*)
    // query always yields a row, so -1 marks a query that produced nothing.
    std::int64_t number(const std::string& sql) const {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
        const std::int64_t value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return value;
    }
    void run(const std::string& sql) const {
        EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

  private:
    sqlite3* m_db = nullptr;
};

// Counts property rows whose item id matches no row of items, meaning fields left behind by an
// item that is gone.
constexpr const char* kOrphanFields = "SELECT count(*) FROM properties WHERE item NOT IN (SELECT id FROM items)";

std::shared_ptr<host::Item> addItem(host::MAPIFolder& folder, const std::string& subject) {
    auto item = folder.Items()->Add("IPM.Activity.Time Entry");
    item->setSubject(subject);
    auto fields = item->UserProperties();
    fields->Add("Code", host::PropertyType::Text)->setValue(subject + "-code");
    fields->Add("Amount", host::PropertyType::Number)->setValue(2.5);
    item->Save();
    return item;
}

// Parses the text after the last colon of the entry id as the row id, so an id ending in ":17"
// gives 17. When there is no colon, npos + 1 wraps to 0 and the whole string is parsed.
std::int64_t idOf(const host::Item& item) {
    const std::string entry = item.EntryID();
    return std::stoll(entry.substr(entry.rfind(':') + 1));
}

class ItemReferences : public ::testing::Test {
  protected:
    std::filesystem::path path() const { return m_dir / "s.pst"; }
    horalux::testsupport::TempDir m_dir;
};

// Three items with two fields each make six rows. Deleting one item alone and one in a committed
// transaction must leave 6 - 4 = 2 rows, both belonging to "kept".
TEST_F(ItemReferences, ADeletedItemTakesItsFieldsWithIt) {
    auto store = PersonalStore::create(path(), "Root");
    auto folder = store->rootFolder()->Folders()->Add("Data");
    auto alone = addItem(*folder, "alone");
    auto inTransaction = addItem(*folder, "in a transaction");
    addItem(*folder, "kept");
    const std::int64_t aloneId = idOf(*alone);
    const std::int64_t inTransactionId = idOf(*inTransaction);

    alone->Delete();
    {
        auto transaction = store->transaction();
        inTransaction->Delete();
        transaction.commit();
    }

    RawFile file(path());
    for (const std::int64_t id : {aloneId, inTransactionId}) {
        EXPECT_EQ(file.number("SELECT count(*) FROM properties WHERE item = " + std::to_string(id)), 0) << id;
    }
    EXPECT_EQ(file.number(kOrphanFields), 0);
    EXPECT_EQ(file.number("SELECT count(*) FROM properties"), 2) << "the kept item keeps both its fields";
    // Reads through a newly opened store, so the kept item's field comes from the file rather than
    // from the first store object.
    const auto kept = PersonalStore::open(path())->rootFolder()->Folders()->Item("Data")->Items();
    ASSERT_EQ(kept->Count(), 1);
    EXPECT_EQ(kept->Item(1)->UserProperties()->Find("Code")->Value(), host::PropertyValue("kept-code"));
}

// The transaction is destroyed without commit, and the test expects that to undo the delete, so
// both field rows of the item stay.
TEST_F(ItemReferences, ADeleteRolledBackKeepsTheItemsFields) {
    auto store = PersonalStore::create(path(), "Root");
    auto folder = store->rootFolder()->Folders()->Add("Data");
    auto item = addItem(*folder, "back");
    {
        auto transaction = store->transaction();
        item->Delete();
    }
    RawFile file(path());
    EXPECT_EQ(file.number("SELECT count(*) FROM properties WHERE item = " + std::to_string(idOf(*item))), 2);
}

struct RemovedFolderCase {
    const char* name;
    bool inTransaction;
    // The store wrote to the folder in an earlier transaction, before the other program removed it.
    bool writtenBefore;
};

// Lets gtest name each parameter by its case name in test names and failure output.
void PrintTo(const RemovedFolderCase& c, std::ostream* out) {
    *out << c.name;
}

class RemovedFolder : public ItemReferences, public ::testing::WithParamInterface<RemovedFolderCase> {};

// The store still holds its objects for "Gone" when the raw connection removes the folder's row.
// Saving an item into Gone and adding a child folder under it must both throw and leave nothing in
// the file.
TEST_P(RemovedFolder, AnItemForItIsRefusedAndNothingIsWritten) {
    const RemovedFolderCase& c = GetParam();
    auto store = PersonalStore::create(path(), "Root");
    auto folders = store->rootFolder()->Folders();
    auto gone = folders->Add("Gone");
    auto kept = folders->Add("Kept");
    if (c.writtenBefore) {
        auto transaction = store->transaction();
        addItem(*gone, "before");
        transaction.commit();
    }
    RawFile file(path());
    // Clearing every item and field also removes the "before" item. Afterwards, any row in items
    // or properties can only have been written after the removal.
    file.run("DELETE FROM properties; DELETE FROM items; DELETE FROM folders WHERE name = 'Gone'");

    std::unique_ptr<StoreTransaction> transaction;
    if (c.inTransaction) {
        // Holding the transaction on the heap lets it outlive the if block, so it can be committed
        // after the refused writes.
        transaction = std::make_unique<StoreTransaction>(store->transaction());
        addItem(*kept, "kept");
    }
    auto refused = gone->Items()->Add("IPM.Activity.Time Entry");
    refused->setSubject("refused");
    refused->UserProperties()->Add("Code", host::PropertyType::Text)->setValue("x");
    EXPECT_THROW(refused->Save(), std::exception);
    EXPECT_EQ(refused->EntryID(), "") << "a refused item must not claim an id";
    EXPECT_THROW(gone->Folders()->Add("Child"), std::exception);
    if (transaction) {
        transaction->commit();
    }

    EXPECT_EQ(file.number("SELECT count(*) FROM items WHERE subject = 'refused'"), 0);
    EXPECT_EQ(file.number("SELECT count(*) FROM folders WHERE name = 'Child'"), 0);
    EXPECT_EQ(file.number(kOrphanFields), 0);
    EXPECT_EQ(file.number("SELECT count(*) FROM items WHERE folder NOT IN (SELECT id FROM folders)"), 0);
    // The refusal fails only its own save: the item added to Kept in the same transaction is still
    // committed.
    EXPECT_EQ(file.number("SELECT count(*) FROM items WHERE subject = 'kept'"), c.inTransaction ? 1 : 0)
        << "the transaction's other items are committed";
}

const RemovedFolderCase kRemovedFolderCases[] = {
    {"Alone", false, false},
    {"InATransaction", true, false},
    {"InATransactionAfterAnEarlierOneWroteToIt", true, true},
};

// ValuesIn runs the parameterised test once for each element of kRemovedFolderCases.
INSTANTIATE_TEST_SUITE_P(Cases, RemovedFolder, ::testing::ValuesIn(kRemovedFolderCases));

}  // namespace
}  // namespace horalux::store
