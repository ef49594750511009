// Store files: creation, refusal of foreign and missing files; and on both backends the blank store's
// folders, item and user field round trips, transactions, and two sessions on one store.
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include "platform/store/blankstore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

namespace horalux::store {
namespace {

using base::makeDateTime;
using horalux::testsupport::folderAt;
using horalux::testsupport::setDate;
using horalux::testsupport::setNumber;
using horalux::testsupport::setText;
using horalux::testsupport::setYesNo;

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(PersonalStore, RefusesFilesThatAreNotStoresAndNamesThem) {
    horalux::testsupport::TempDir dir;
    const auto text = dir / "notes.pst";
    std::ofstream(text) << "these are not personal folders\n";
    const auto empty = dir / "empty.pst";
    std::ofstream{empty};
    const auto missing = dir / "missing.pst";
    for (const auto& path : {text, empty, missing}) {
        try {
            PersonalStore::open(path);
            FAIL() << "opened " << path;
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(readAll(text), "these are not personal folders\n");
    EXPECT_EQ(std::filesystem::file_size(empty), 0u);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(PersonalStore, AForeignDatabaseWithOurMarkerIsRefusedUntouched) {
    // A meta table copied into some other database once got the file switched to WAL before refusal.
    horalux::testsupport::TempDir dir;
    const auto path = dir / "foreign.pst";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
                               "INSERT INTO meta VALUES ('format', 'horalux-personal-folders'), "
                               "('schema_version', '1'), ('store_id', 'abc');"
                               "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES ('mine');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string before = readAll(path);
    try {
        PersonalStore::open(path);
        FAIL() << "opened a foreign database";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("not a Horalux personal folders file"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(readAll(path), before) << "the file was changed (journal mode or otherwise)";
    EXPECT_EQ(static_cast<int>(before.at(18)), 1) << "still in rollback-journal mode";
    EXPECT_FALSE(std::filesystem::exists(dir / "foreign.pst-wal"));
}

TEST(PersonalStore, NeverCreatesOverAnExistingFile) {
    horalux::testsupport::TempDir dir;
    const auto path = dir / "keep.pst";
    std::ofstream(path) << "precious";
    EXPECT_THROW(PersonalStore::create(path, "Horalux"), StoreError);
    EXPECT_THROW(createBlankStore(path), StoreError);
    EXPECT_EQ(readAll(path), "precious");
    auto first = createBlankStore(dir / "blank.pst");
    EXPECT_THROW(createBlankStore(dir / "blank.pst"), StoreError);
}

using BlankStore = horalux::testsupport::BothBackends;
using Folders = horalux::testsupport::BothBackends;
using Items = horalux::testsupport::BothBackends;
using Transactions = horalux::testsupport::BothBackends;
using Concurrency = horalux::testsupport::BothBackends;

TEST_P(BlankStore, HoldsEveryDefaultFolderAndNoItems) {
    site.createBlank();
    auto store = site.open();
    EXPECT_EQ(store->displayName(), "Horalux");
    auto root = store->rootFolder();
    EXPECT_EQ(root->Folders()->Count(), 2);
    EXPECT_EQ(root->Folders()->Item(1)->Name(), "1. Time Entries");
    EXPECT_EQ(root->Folders()->Item(2)->Name(), "2. Expenses");
    EXPECT_EQ(folderAt(root, "1. Time Entries")->Folders()->Count(), 7);
    for (const auto path : kBlankStoreFolders) {
        auto folder = folderAt(root, path);
        EXPECT_EQ(folder->Items()->Count(), 0) << path;
        EXPECT_EQ(folder->Name(), std::string(path.substr(path.rfind('\\') + 1))) << path;
    }
}

TEST_P(Folders, MatchNamesCaseInsensitivelyAndFailWhenAbsent) {
    auto root = site.createBlank()->rootFolder();
    auto entries = root->Folders()->Item("1. TIME entries");
    EXPECT_EQ(entries->Name(), "1. Time Entries");
    EXPECT_EQ(entries->EntryID(), root->Folders()->Item(1)->EntryID());
    EXPECT_NE(entries->EntryID(), root->Folders()->Item(2)->EntryID());
    EXPECT_THROW(root->Folders()->Item("3. Nothing"), host::AutomationError);
    EXPECT_THROW(root->Folders()->Item(""), host::AutomationError);
    EXPECT_THROW(root->Folders()->Item(0), host::AutomationError);
    EXPECT_THROW(root->Folders()->Item(3), host::AutomationError);
    EXPECT_THROW(root->Folders()->Add("2. EXPENSES"), host::AutomationError);
    EXPECT_THROW(root->Folders()->Add("a\\b"), host::AutomationError);
}

TEST_P(Folders, KeepTheirHomePage) {
    site.createBlank()->rootFolder()->setWebViewURL("/opt/horalux/horalux.html");
    auto root = site.open()->rootFolder();
    EXPECT_EQ(root->WebViewURL(), "/opt/horalux/horalux.html");
    EXPECT_FALSE(root->WebViewOn());
    root->setWebViewOn(true);
    EXPECT_TRUE(site.open()->rootFolder()->WebViewOn());
}

TEST_P(Items, RoundTripBuiltInAndUserFieldsThroughTheStore) {
    {
        auto store = site.createBlank();
        auto item = folderAt(store->rootFolder(), "1. Time Entries")->Items()->Add("IPM.Activity.Time Entry");
        EXPECT_FALSE(item->Saved());
        item->setStart(makeDateTime(2026, 2, 28, 23, 59, 30));
        item->setDuration(90);
        item->setSubject("Work");
        item->setMileage("M1");
        item->setRole("Active");
        item->setDateCompleted(makeDateTime(2026, 3, 1));
        setText(*item, "Project", "P1");
        setNumber(*item, "Amount", -12.25);
        setYesNo(*item, "Billable", true);
        setDate(*item, "Begin", makeDateTime(1899, 12, 30));
        item->Save();
        EXPECT_TRUE(item->Saved());
    }
    auto items = folderAt(site.open()->rootFolder(), "1. Time Entries")->Items();
    ASSERT_EQ(items->Count(), 1);
    auto item = items->Item(1);
    EXPECT_EQ(item->MessageClass(), "IPM.Activity.Time Entry");
    EXPECT_EQ(item->Class(), host::kJournalItemClass);
    EXPECT_EQ(item->Start(), makeDateTime(2026, 2, 28, 23, 59, 30));
    EXPECT_EQ(item->Duration(), 90);
    EXPECT_EQ(item->Subject(), "Work");
    EXPECT_EQ(item->Mileage(), "M1");
    EXPECT_EQ(item->Role(), "Active");
    EXPECT_EQ(item->DateCompleted(), makeDateTime(2026, 3, 1));
    auto properties = item->UserProperties();
    EXPECT_EQ(properties->Count(), 4);
    EXPECT_EQ(std::get<std::string>(properties->Find("project")->Value()), "P1");
    EXPECT_EQ(std::get<double>(properties->Find("Amount")->Value()), -12.25);
    EXPECT_EQ(std::get<bool>(properties->Find("Billable")->Value()), true);
    EXPECT_EQ(std::get<base::DateTime>(properties->Find("Begin")->Value()), makeDateTime(1899, 12, 30));
    EXPECT_EQ(properties->Find("Begin")->Type(), host::PropertyType::Date);
    EXPECT_EQ(properties->Find("Purpose"), nullptr);
    EXPECT_THROW(items->Item(2), host::AutomationError);
    EXPECT_THROW(items->Item(0), host::AutomationError);
}

TEST_P(Items, UserFieldTypesAreKept) {
    auto item = site.create("R")->rootFolder()->Items()->Add("IPM.Activity");
    auto properties = item->UserProperties();
    auto amount = properties->Add("Amount", host::PropertyType::Number);
    EXPECT_EQ(properties->Add("AMOUNT", host::PropertyType::Number)->Name(), "Amount");
    EXPECT_THROW(properties->Add("amount", host::PropertyType::Text), host::AutomationError);
    amount->setValue(std::string("12.5"));
    EXPECT_EQ(std::get<double>(amount->Value()), 12.5);
    EXPECT_THROW(amount->setValue(std::string("twelve")), host::AutomationError);
    EXPECT_THROW(amount->setValue(makeDateTime(2026, 1, 1)), host::AutomationError);
    auto begin = properties->Add("Begin", host::PropertyType::Date);
    EXPECT_THROW(begin->setValue(std::string("1/1/2026")), host::AutomationError);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(begin->Value()));
    properties->Remove("begin");
    EXPECT_EQ(properties->Count(), 1);
}

TEST_P(Items, EditsStayPrivateUntilSaveAndDeleteRemoves) {
    auto folder = site.create("R")->rootFolder();
    auto a = horalux::testsupport::addReference(*folder, "A1", "Alpha");
    horalux::testsupport::addReference(*folder, "B1", "Beta");
    auto items = folder->Items();
    auto copy = items->Find(R"([Mileage] = "A1")");
    copy->setSubject("Changed");
    EXPECT_EQ(items->Find(R"([Subject] = "Changed")"), nullptr);
    copy->Save();
    EXPECT_EQ(items->Find(R"([Subject] = "Changed")")->Mileage(), "A1");
    EXPECT_EQ(items->Find(R"([Subject] = "Alpha")"), nullptr);
    EXPECT_EQ(items->Count(), 2);
    items->Find(R"([Mileage] = "B1")")->Delete();
    EXPECT_EQ(items->Count(), 1);
    EXPECT_EQ(items->Find(R"([Mileage] = "B1")"), nullptr);
    EXPECT_EQ(site.open()->rootFolder()->Items()->Count(), 1);
}

TEST_P(Transactions, UncommittedWritesLeaveNothing) {
    auto store = site.create("R");
    auto folder = store->rootFolder();
    auto items = folder->Items();
    horalux::testsupport::addReference(*folder, "KEEP", "kept");
    {
        auto transaction = store->transaction();
        horalux::testsupport::addReference(*folder, "X1", "one");
        {
            auto inner = store->transaction();
            horalux::testsupport::addReference(*folder, "X2", "two");
            inner.commit();
        }
        EXPECT_EQ(items->Count(), 3);
    }
    EXPECT_EQ(items->Count(), 1);
    EXPECT_EQ(items->Find(R"([Mileage] = "X2")"), nullptr);
    {
        auto transaction = store->transaction();
        horalux::testsupport::addReference(*folder, "Y1", "kept too");
        {
            auto inner = store->transaction();
            horalux::testsupport::addReference(*folder, "Y2", "dropped");
        }
        transaction.commit();
    }
    auto reopened = site.open()->rootFolder()->Items();
    EXPECT_EQ(reopened->Count(), 2);
    EXPECT_NE(reopened->Find(R"([Mileage] = "Y1")"), nullptr);
    EXPECT_EQ(reopened->Find(R"([Mileage] = "Y2")"), nullptr);
}

TEST_P(Concurrency, ASecondSessionSeesCommittedWritesOnly) {
    auto desktop = site.createBlank();
    auto cli = site.open();
    auto desktopProjects = folderAt(desktop->rootFolder(), "1. Time Entries\\Projects");
    auto cliItems = folderAt(cli->rootFolder(), "1. Time Entries\\Projects")->Items();
    EXPECT_EQ(cliItems->Count(), 0);
    horalux::testsupport::addReference(*desktopProjects, "P1", "One");
    EXPECT_EQ(cliItems->Find(R"([Mileage] = "P1")")->Subject(), "One");
    {
        auto transaction = desktop->transaction();
        horalux::testsupport::addReference(*desktopProjects, "P2", "Two");
        EXPECT_EQ(cliItems->Find(R"([Mileage] = "P2")"), nullptr);
        transaction.commit();
    }
    EXPECT_EQ(cliItems->Count(), 2);
    // And the other way round, into a folder the first session has already read.
    EXPECT_EQ(desktopProjects->Items()->Count(), 2);
    horalux::testsupport::addReference(*folderAt(cli->rootFolder(), "1. Time Entries\\Projects"), "P3",
                                       "Three");
    EXPECT_EQ(desktopProjects->Items()->Find(R"([Mileage] = "P3")")->Subject(), "Three");
}

INSTANTIATE_TEST_SUITE_P(Backends, BlankStore, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Folders, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Items, horalux::testsupport::kBackends, horalux::testsupport::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Transactions, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);
INSTANTIATE_TEST_SUITE_P(Backends, Concurrency, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

}  // namespace
}  // namespace horalux::store
