// The user's private working database: made from the installation's copy, owner-only, and reserved by one
// run at a time, so a second run waits (or refuses) instead of refilling the table under the first.
#include "addin/reports/workingdatabase.h"

#include "addin/host/database.h"
#include "addin/reports/installscripts.h"
#include "tests/addin/reports/reportfixture.h"
#include "tests/support/damageddatabase.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace horalux::reports {
namespace {

// Returns the full permission bits of the path, including setuid, setgid and sticky. lstat looks
// at a symbolic link itself, not at its target. If lstat fails, the test records a failure and the
// zeroed struct yields 0, so every later mode check also fails.
unsigned permissions(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Each test gets a fresh cache folder, and XDG_CACHE_HOME points at it, so the working database is
// made under cache/horalux. The fixture supplies an installation folder holding its own temp.mdb.
class WorkingDatabaseTest : public ::testing::Test {
  protected:
    testsupport::TempDir cache;
    // Declared after cache because its initialiser reads cache.path(). Members are built in
    // declaration order, so swapping the two would read a TempDir not yet built.
    testsupport::ScopedEnv cacheHome{"XDG_CACHE_HOME", cache.path().string()};
    testsupport::ReportFixture installation;
};

TEST_F(WorkingDatabaseTest, IsAPrivateCopyOfTheInstallationsSchemaCopyThatRunsNeverWrite) {
    // A snapshot of the installation's file, taken before any reservation, so the last check can
    // show that only the user's copy was written.
    const std::string shipped = testsupport::readFile(installation.folder() / "temp.mdb");
    {
        // The inner block ends working's lifetime, and with it the reservation. The later Refuse
        // call would otherwise throw, as the busy-run test shows.
        const WorkingDatabase working = reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse);
        EXPECT_EQ(working.file, cache.path() / "horalux" / "temp.mdb");
        // Owner-only: 0700 on the folder, 0600 on the file, with no group or other bits.
        EXPECT_EQ(permissions(cache.path() / "horalux"), 0700u);
        EXPECT_EQ(permissions(working.file), 0600u);
        host::Connection db = host::Connection::open(working.file);
        // This row must outlive the release, to show that the next reservation reuses this file
        // instead of copying the installation's again.
        db.execute("INSERT INTO Expenses (Project) VALUES ('P01')");
    }
    // The next run finds the user's copy (with the last run's rows, emptied by extraction); the
    // installation's copy is as shipped.
    const WorkingDatabase again = reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse);
    // eof() being false means the earlier row is still there, so the copy was not remade.
    EXPECT_FALSE(host::Connection::open(again.file).query("SELECT * FROM Expenses").eof());
    EXPECT_EQ(testsupport::readFile(installation.folder() / "temp.mdb"), shipped);
}

TEST_F(WorkingDatabaseTest, LoosePermissionsAreTightenedAndAMissingSchemaCopyIsNamed) {
    // The folder is made beforehand with group and other read/execute (0755), to show that
    // reservation tightens an existing folder and not only one it creates.
    const std::filesystem::path folder = cache.path() / "horalux";
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), 0755);
    std::filesystem::path file;
    {
        const WorkingDatabase working = reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse);
        EXPECT_EQ(permissions(folder), 0700u);
        file = working.file;
        // The file is loosened after release, to check that the next reservation puts it back to
        // 0600 even when the copy is reused.
        chmod(file.c_str(), 0644);
    }
    {
        const WorkingDatabase working = reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse);
        EXPECT_EQ(permissions(working.file), 0600u);
    }
    // With both the user's copy and the installation's copy gone, there is nothing to build from.
    // The call uses Wait yet must still throw, since no other run holds the reservation.
    std::filesystem::remove(file);
    std::filesystem::remove(installation.folder() / "temp.mdb");
    try {
        reserveWorkingDatabase(installation.appPath(), WhenBusy::Wait);
        ADD_FAILURE() << "a working table without its schema copy";
    } catch (const WorkingDatabaseError& e) {
        // The message must contain the full path of the missing installation copy.
        EXPECT_NE(std::string(e.what()).find((installation.folder() / "temp.mdb").string()),
                  std::string::npos)
            << e.what();
    }
    // The failed call must leave no file behind at the user's path.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(WorkingDatabaseTest, ASecondRunRefusesOrWaitsUntilTheFirstHasFinished) {
    // Kept mutable so that its reservation member can be reset later, ending the first run's hold.
    auto first = reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse);
    try {
        // While first holds the reservation, Refuse must throw at once, with a message that names
        // another report run.
        reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse);
        ADD_FAILURE() << "two runs held the working table at once";
    } catch (const WorkingDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("another report run"), std::string::npos) << e.what();
    }

    // The waiting call runs this callback, fulfilling the promise, once it finds the reservation
    // busy. Without it, the check below could run before the thread had even tried.
    std::promise<void> waiting;
    // Atomic because the second thread writes it and the main thread reads it.
    std::atomic<bool> reserved{false};
    std::thread second([&] {
        const auto working = reserveWorkingDatabase(installation.appPath(), WhenBusy::Wait,
                                                    [&waiting] { waiting.set_value(); });
        reserved = true;
    });
    waiting.get_future().wait();
    // False here shows that the second thread is blocked inside reserveWorkingDatabase and has not
    // returned.
    EXPECT_FALSE(reserved);  // the first run still holds it
    // Releasing first's reservation is what lets the waiting call return. If the release did not
    // wake it, join would hang.
    first.reservation.reset();
    second.join();
    EXPECT_TRUE(reserved);
}

// A user's copy that does not fit (damaged, of another version, a column short, not a database at all) is
// made again from the installation's copy when it is opened, instead of failing every report.
TEST_F(WorkingDatabaseTest, ACopyThatDoesNotFitIsMadeAgainWhenOpened) {
    // The path the reservation uses under the test cache. The block below creates the file once,
    // so good holds the bytes of a copy that fits.
    const std::filesystem::path file = cache.path() / "horalux" / "temp.mdb";
    { reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse); }
    const std::string good = testsupport::readFile(file);
    // Each case carries a name for failure messages and damages the user's copy in place while no
    // reservation is held.
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"pageDamaged",
         [&] {
             // Rewrites the file with the good bytes after withSecondPageDamaged has passed over
             // them.
             std::ofstream(file, std::ios::binary | std::ios::trunc)
                 << testsupport::withSecondPageDamaged(good);
         }},
        {"cutShort", [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << good.substr(0, 100); }},
        {"notADatabase",
         [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, 'x'); }},
        {"otherVersion", [&] { host::Connection::open(file).execute("PRAGMA user_version = 0"); }},
        {"columnShort",
         [&] {
             // The file is removed so that create starts afresh, then given a two-column Expenses
             // table. The chmod to 0600 means only the schema is wrong.
             std::filesystem::remove(file);
             host::Connection::create(file).execute("CREATE TABLE Expenses (Start REAL, Project TEXT)");
             chmod(file.c_str(), 0600);
         }},
    };
    // The cases run one after another on the same file, so each spoil starts from the copy the
    // previous reservation remade.
    for (const auto& c : cases) {
        c.spoil();
        // Refuse succeeds because the previous iteration's working went out of scope at the end of
        // its body.
        const WorkingDatabase working = reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse);
        EXPECT_TRUE(isCurrentWorkingDatabase(working.file)) << c.what;
        // Remaking a private copy from a current installation copy must give the user no message.
        EXPECT_TRUE(working.note.empty())
            << c.what << ": made from the installation's copy: " << working.note;
        host::Connection db = host::Connection::open(working.file);
        // Clearing and inserting show that the remade table takes writes.
        db.execute("DELETE FROM Expenses");
        db.execute("INSERT INTO Expenses (Project) VALUES ('P01')");
        EXPECT_FALSE(db.query("SELECT * FROM Expenses").eof()) << c.what;
        // The remade copy must be owner-only, whatever the spoil left.
        EXPECT_EQ(permissions(working.file), 0600u) << c.what;
    }
}

TEST_F(WorkingDatabaseTest, AFolderOfAnotherUserIsNotUsed) {
    // Giving a folder to another owner needs root, so runs without it skip.
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    std::filesystem::create_directories(cache.path() / "horalux");
    // Hands the folder to a different owner; the reservation must refuse to use it.
    ASSERT_EQ(chown((cache.path() / "horalux").c_str(), 4242, 4242), 0);
    try {
        reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse);
        ADD_FAILURE() << "the working table went into another user's folder";
    } catch (const WorkingDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("not a folder of yours"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace horalux::reports
