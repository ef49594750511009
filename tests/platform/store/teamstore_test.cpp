// What only a team store does: it is made once per database and reached by its address, the server keeps
// each employee's entries to that employee's role, and many writers at once (and a server that dies under
// them) lose nothing that was acknowledged.
#include "tests/platform/store/storesite.h"
#include "tests/support/process.h"
#include "tests/support/storefixture.h"

#include "addin/items/itemschema.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace horalux::store {
namespace {

using horalux::testsupport::Backend;
using horalux::testsupport::contains;
using horalux::testsupport::folderAt;
using horalux::testsupport::setText;
using horalux::testsupport::StoreSite;
using items::ItemKind;

class TeamStore : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!site.whyUnavailable().empty()) {
            GTEST_SKIP() << site.whyUnavailable();
        }
    }

    // A role of the server, named apart from other tests' roles (roles belong to the whole server).
    std::string makeRole(const std::string& name) {
        const std::string role = site.database() + "_" + name;
        pg::PgConnection server(horalux::testsupport::sharedCluster().address());
        server.script("CREATE ROLE " + server.quoteIdentifier(role) + " LOGIN");
        return role;
    }

    StoreSite site{Backend::Team};
};

std::shared_ptr<host::MAPIFolder> kindFolder(const PersonalStore& store, ItemKind kind) {
    std::string_view path = items::kindDef(kind).defaultPath;
    path.remove_prefix(std::string_view("\\Horalux\\").size());
    return folderAt(store.rootFolder(), path);
}

std::shared_ptr<host::Item> addOfKind(const PersonalStore& store, ItemKind kind, std::string_view subject,
                                      std::string_view employee = "", std::string_view code = "") {
    auto item = kindFolder(store, kind)->Items()->Add(items::messageClassOf(kind));
    item->setSubject(subject);
    item->setMileage(code);
    if (!employee.empty()) {
        setText(*item, items::kEmployeeField, employee);
    }
    item->Save();
    return item;
}

std::string refusal(const std::function<void()>& write) {
    try {
        write();
    } catch (const StoreError& e) {
        return e.what();
    }
    return "(not refused)";
}

TEST_F(TeamStore, IsMadeOnceAndReachedByItsAddressOnly) {
    auto made = site.createBlank();
    EXPECT_EQ(made->location(), site.location());
    EXPECT_EQ(made->displayName(), "Horalux");
    EXPECT_THROW(site.createBlank(), StoreError) << "a second store over the first";
    auto opened = PersonalStore::open(site.location());
    EXPECT_EQ(opened->rootFolder()->Folders()->Count(), 2);
    EXPECT_EQ(kindFolder(*opened, ItemKind::RatesData)->Name(), "Rates Data");

    StoreSite empty(Backend::Team);
    const std::string noStore = refusal([&] { openTeamStore(empty.location()); });
    EXPECT_TRUE(contains(noStore, "holds no Horalux team store")) << noStore;
    const std::string withPassword =
        refusal([&] { PersonalStore::open("postgresql://clerk:s3cret@db.example/horalux"); });
    EXPECT_FALSE(contains(withPassword, "s3cret")) << withPassword;
    EXPECT_TRUE(contains(withPassword, "password")) << withPassword;
    // An address is never taken for a file name to create.
    EXPECT_THROW(PersonalStore::create(empty.location(), "Horalux"), StoreError);
    EXPECT_FALSE(std::filesystem::exists(empty.location()));
}

using ChangeMark = horalux::testsupport::BothBackends;

TEST_P(ChangeMark, MovesWithOtherPeoplesWrites) {
    auto mine = site.createBlank();
    auto theirs = site.open();
    const std::int64_t before = mine->changeMark();
    EXPECT_EQ(mine->changeMark(), before) << "nothing changed";
    addOfKind(*theirs, ItemKind::Project, "Shared", "", "P1");
    EXPECT_NE(mine->changeMark(), before);
    auto found = kindFolder(*mine, ItemKind::Project)->Items()->Find(R"([Mileage] = "p1")");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Subject(), "Shared");
}

INSTANTIATE_TEST_SUITE_P(Backends, ChangeMark, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

class TeamRights : public TeamStore {
  protected:
    void SetUp() override {
        TeamStore::SetUp();
        if (IsSkipped()) {
            return;
        }
        owner = site.createBlank();
        addOfKind(*owner, ItemKind::Employee, "Ann", "", "E1");
        addOfKind(*owner, ItemKind::Employee, "Bob", "", "E2");
        addOfKind(*owner, ItemKind::Rate, "Standard", "", "R1");
        addOfKind(*owner, ItemKind::TimeEntry, "Ann's work", "E1");
        addOfKind(*owner, ItemKind::TimeEntry, "Bob's work", "E2");
        addOfKind(*owner, ItemKind::Expense, "Bob's taxi", "E2");
        ann = makeRole("ann");
        rita = makeRole("rita");
        grantTeamStore(site.location(), {ann, "e1", false});
        grantTeamStore(site.location(), {rita, "", true});
    }

    std::shared_ptr<PersonalStore> as(const std::string& role) {
        return PersonalStore::open(site.locationFor(role));
    }

    std::shared_ptr<PersonalStore> owner;
    std::string ann;
    std::string rita;
};

TEST_F(TeamRights, GrantsNameExistingRolesAndEmployees) {
    const std::string unknownRole = refusal([&] {
        grantTeamStore(site.location(), {"nobody\"; DROP", "E1"});
    });
    EXPECT_TRUE(contains(unknownRole, "there is no database role")) << unknownRole;
    const std::string otherRole = makeRole("carl");
    const std::string unknownEmployee = refusal([&] { grantTeamStore(site.location(), {otherRole, "E9"}); });
    EXPECT_TRUE(contains(unknownEmployee, "there is no employee \"E9\"")) << unknownEmployee;
    const std::string both = refusal([&] { grantTeamStore(site.location(), {otherRole, "E1", true}); });
    EXPECT_TRUE(contains(both, "either as a reporter or for one employee")) << both;
    EXPECT_THROW(as(otherRole)->rootFolder()->Folders()->Count(), StoreError) << "never granted";
    const std::string byEmployee = refusal([&] { grantTeamStore(site.locationFor(ann), {otherRole, "E2"}); });
    EXPECT_TRUE(contains(byEmployee, "only the store's owner grants rights")) << byEmployee;
    EXPECT_THROW(as(otherRole)->rootFolder()->Folders()->Count(), StoreError)
        << "the refused grant gave nothing";
}

TEST_F(TeamRights, AnEmployeeKeepsOwnEntriesAndReadsTheReferenceFolders) {
    auto store = as(ann);
    EXPECT_EQ(kindFolder(*store, ItemKind::Employee)->Items()->Count(), 2);
    EXPECT_EQ(kindFolder(*store, ItemKind::Rate)->Items()->Count(), 1);
    auto entries = kindFolder(*store, ItemKind::TimeEntry)->Items();
    ASSERT_EQ(entries->Count(), 1) << "only Ann's own entry";
    EXPECT_EQ(entries->Item(1)->Subject(), "Ann's work");
    EXPECT_EQ(kindFolder(*store, ItemKind::Expense)->Items()->Count(), 0);

    auto added = addOfKind(*store, ItemKind::TimeEntry, "More of Ann's work", "E1");
    added->setDuration(30);
    EXPECT_TRUE(added->SaveIfUnchanged());
    auto mine = entries->Find(R"([Subject] = "Ann's work")");
    mine->setSubject("Ann's work, edited");
    mine->Save();
    EXPECT_EQ(kindFolder(*owner, ItemKind::TimeEntry)->Items()->Restrict(R"([Employee] = "E1")")->Count(), 2);
    EXPECT_NE(kindFolder(*owner, ItemKind::TimeEntry)->Items()->Find(R"([Subject] = "Ann's work, edited")"),
              nullptr);

    const struct {
        const char* what;
        std::function<void()> write;
        const char* refused;
    } refusals[] = {
        {"an entry for Bob", [&] { addOfKind(*store, ItemKind::TimeEntry, "For Bob", "E2"); },
         "not allowed to change this time entry"},
        {"an expense for Bob", [&] { addOfKind(*store, ItemKind::Expense, "Taxi", "E2"); },
         "not allowed to change this expense"},
        {"her entry handed to Bob",
         [&] {
             auto entry = entries->Find(R"([Subject] = "More of Ann's work")");
             setText(*entry, items::kEmployeeField, "E2");
             entry->Save();
         },
         "not allowed to change this time entry"},
        {"a rate",
         [&] {
             auto rate = kindFolder(*store, ItemKind::Rate)->Items()->Item(1);
             rate->setSubject("Cheaper");
             rate->Save();
         },
         "not allowed to change this rate"},
        {"a new employee", [&] { addOfKind(*store, ItemKind::Employee, "Eve", "", "E3"); },
         "not allowed to change this employee"},
        {"an employee deleted", [&] { kindFolder(*store, ItemKind::Employee)->Items()->Item(1)->Delete(); },
         "not allowed to change this employee"},
        {"a folder", [&] { store->rootFolder()->Folders()->Add("Mine"); },
         "not allowed to change the folders"},
        {"a home page", [&] { store->rootFolder()->setWebViewURL("/tmp/x.html"); },
         "not allowed to change the folder \"Horalux\""},
    };
    for (const auto& c : refusals) {
        const std::string message = refusal(c.write);
        EXPECT_TRUE(contains(message, c.refused)) << c.what << ": " << message;
    }
    auto ownerEntries = kindFolder(*owner, ItemKind::TimeEntry)->Items();
    EXPECT_EQ(ownerEntries->Restrict(R"([Employee] = "E2")")->Count(), 1) << "Bob's entries unchanged";
    EXPECT_EQ(ownerEntries->Restrict(R"([Employee] = "E1")")->Count(), 2);
    EXPECT_EQ(kindFolder(*owner, ItemKind::Rate)->Items()->Item(1)->Subject(), "Standard");
    EXPECT_EQ(kindFolder(*owner, ItemKind::Employee)->Items()->Count(), 2);
    EXPECT_EQ(owner->rootFolder()->Folders()->Count(), 2);
    EXPECT_EQ(owner->rootFolder()->WebViewURL(), "");
}

// The rules hold for statements written by hand too, not only for what the object model sends.
TEST_F(TeamRights, TheServerRefusesStatementsAroundTheObjectModel) {
    pg::PgConnection server(site.location());
    const std::string bobsEntry =
        server.run("SELECT id::text FROM items WHERE subject = $1", {std::string("Bob's work")}).text(0, 0);
    pg::PgConnection annsConnection(site.locationFor(ann));
    const struct {
        const char* what;
        const char* sql;
        std::vector<pg::PgValue> values;
        bool refused;  // else the rules hide the rows and nothing changes
    } cases[] = {
        {"a field forged onto Bob's entry",
         "INSERT INTO properties(item, message_class, employee, name, type, value) "
         "VALUES ($1::bigint, 'IPM.Activity.Time Entry', 'E1', 'Forged', 0, 'x')",
         {bobsEntry},
         true},
        {"her entries handed to Bob", "UPDATE items SET employee = 'E2' WHERE employee = 'E1'", {}, true},
        {"Bob's entries edited", "UPDATE items SET subject = 'mine' WHERE employee = 'E2'", {}, false},
        {"Bob's fields removed", "DELETE FROM properties WHERE employee = 'E2'", {}, false},
        {"a rate edited",
         "UPDATE items SET subject = 'free' WHERE message_class = 'IPM.Activity.Rate'",
         {},
         false},
        {"a grant of her own", "UPDATE team_grants SET reporter = true", {}, true},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(annsConnection.run(c.sql, c.values).affected(), 0) << c.what;
            EXPECT_FALSE(c.refused) << c.what << " ran";
        } catch (const pg::PgError& e) {
            EXPECT_TRUE(c.refused) << c.what << ": " << e.what();
            EXPECT_EQ(e.kind(), pg::PgFailure::RightsRefused) << c.what << ": " << e.what();
        }
    }
    EXPECT_EQ(server.run("SELECT count(*) FROM properties WHERE name = 'Forged'").integer(0, 0), 0);
    EXPECT_EQ(server.run("SELECT count(*) FROM items WHERE employee = 'E2'").integer(0, 0), 2);
    EXPECT_EQ(server.run("SELECT count(*) FROM properties WHERE employee = 'E2'").integer(0, 0), 2);
    EXPECT_EQ(server.run("SELECT count(*) FROM items WHERE subject IN ('mine', 'free')").integer(0, 0), 0);
    EXPECT_EQ(server.run("SELECT count(*) FROM team_grants WHERE reporter").integer(0, 0), 1);
}

TEST_F(TeamRights, AReporterReadsEverythingAndWritesNothing) {
    auto store = as(rita);
    auto entries = kindFolder(*store, ItemKind::TimeEntry)->Items();
    EXPECT_EQ(entries->Count(), 2);
    EXPECT_EQ(kindFolder(*store, ItemKind::Expense)->Items()->Count(), 1);
    const std::string add = refusal([&] { addOfKind(*store, ItemKind::TimeEntry, "Rita's", "E1"); });
    EXPECT_TRUE(contains(add, "not allowed to change this time entry")) << add;
    const std::string edit = refusal([&] {
        auto entry = entries->Item(1);
        entry->setDuration(5);
        entry->Save();
    });
    EXPECT_TRUE(contains(edit, "not allowed to change this time entry")) << edit;
    const std::string remove = refusal([&] { entries->Item(2)->Delete(); });
    EXPECT_TRUE(contains(remove, "not allowed to change this time entry")) << remove;
    EXPECT_EQ(kindFolder(*owner, ItemKind::TimeEntry)->Items()->Count(), 2);
    EXPECT_EQ(kindFolder(*owner, ItemKind::TimeEntry)->Items()->Find(R"([Duration] = 5)"), nullptr);
}

// Adds `count` entries from a process of its own and ends with 0 when every one was acknowledged.
pid_t writerProcess(const std::string& address, const std::string& name, int count) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    int status = 0;
    try {
        auto store = openTeamStore(address);
        auto folder = kindFolder(*store, ItemKind::TimeEntry);
        for (int i = 0; i < count; ++i) {
            auto item = folder->Items()->Add(items::messageClassOf(ItemKind::TimeEntry));
            item->setSubject(name + " " + std::to_string(i));
            item->setDuration(i % 600);
            setText(*item, items::kEmployeeField, name);
            item->Save();
        }
    } catch (...) {
        status = 1;
    }
    ::_exit(status);
}

TEST_F(TeamStore, TwoProcessesWritingAtOnceLoseNothing) {
    auto store = site.createBlank();
    const pid_t first = writerProcess(site.location(), "E1", 500);
    const pid_t second = writerProcess(site.location(), "E2", 500);
    for (const pid_t pid : {first, second}) {
        int status = -1;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    auto entries = kindFolder(*store, ItemKind::TimeEntry)->Items();
    EXPECT_EQ(entries->Count(), 1000);
    EXPECT_EQ(entries->Restrict(R"([Employee] = "E1")")->Count(), 500);
    EXPECT_EQ(entries->Restrict(R"([Employee] = "E2")")->Count(), 500);
    EXPECT_NE(entries->Find(R"([Subject] = "E2 499")"), nullptr);
}

TEST_F(TeamStore, AServerStoppedDuringWritesKeepsEveryAcknowledgedAdd) {
    site.createBlank();
    auto writing = openTeamStore(site.location());
    std::mutex mutex;
    std::condition_variable progress;
    std::vector<std::string> acknowledged;
    std::string failure;
    bool ended = false;
    std::thread writer([&] {
        try {
            auto folder = kindFolder(*writing, ItemKind::TimeEntry);
            // Writes until the server is gone; the bound only keeps a broken stop from running forever.
            for (int i = 0; i < 1000000; ++i) {
                const std::string subject = "entry " + std::to_string(i);
                auto item = folder->Items()->Add(items::messageClassOf(ItemKind::TimeEntry));
                item->setSubject(subject);
                item->Save();
                std::lock_guard lock(mutex);
                acknowledged.push_back(subject);
                progress.notify_all();
            }
        } catch (const StoreError& e) {
            std::lock_guard lock(mutex);
            failure = e.what();
        }
        std::lock_guard lock(mutex);
        ended = true;
        progress.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        progress.wait(lock, [&] { return acknowledged.size() >= 50 || ended; });
    }
    horalux::testsupport::sharedCluster().stopImmediately();
    writer.join();
    horalux::testsupport::sharedCluster().start();
    EXPECT_TRUE(contains(failure, "connection to the team store was lost")) << failure;
    ASSERT_GE(acknowledged.size(), 50u);
    auto entries = kindFolder(*site.open(), ItemKind::TimeEntry)->Items();
    EXPECT_GE(entries->Count(), static_cast<std::int32_t>(acknowledged.size()));
    EXPECT_LE(entries->Count(), static_cast<std::int32_t>(acknowledged.size()) + 1)
        << "only the one in flight";
    for (const std::string& subject : acknowledged) {
        EXPECT_NE(entries->Find("[Subject] = \"" + subject + "\""), nullptr) << subject;
    }
    // The writer's next action connects again.
    addOfKind(*writing, ItemKind::TimeEntry, "after the restart");
    EXPECT_NE(
        kindFolder(*site.open(), ItemKind::TimeEntry)->Items()->Find(R"([Subject] = "after the restart")"),
        nullptr);
}

}  // namespace
}  // namespace horalux::store
