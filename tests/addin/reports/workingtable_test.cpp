// The working table made from its one column list: the schema SQLite builds, the insert, the report
// fields, and private copies of an earlier version made again.
#include "addin/reports/workingtable.h"

#include "addin/host/database.h"
#include "addin/reports/installscripts.h"
#include "addin/reports/workingdatabase.h"
#include "addin/reports/workingtablewriter.h"
#include "tests/addin/reports/reportfixture.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace horalux::reports {
namespace {

// One row of SQLite's table_info, holding the declared name and type, compared as a whole by the
// defaulted ==.
struct TableColumn {
    std::string name;
    std::string type;
    bool operator==(const TableColumn&) const = default;
};

std::vector<TableColumn> tableColumns(host::Connection& db) {
    std::vector<TableColumn> columns;
    for (host::Recordset rs = db.query("SELECT name, type FROM pragma_table_info('Expenses')"); !rs.eof();
         rs.moveNext()) {
        columns.push_back({host::toText(rs.field(0)), host::toText(rs.field(1))});
    }
    return columns;
}

std::string userVersion(const std::filesystem::path& file) {
    return host::toText(host::Connection::open(file).query("PRAGMA user_version").field(0));
}

TEST(WorkingTable, TheSchemaSqliteBuildsHasEveryColumnOfTheListInOrder) {
    testsupport::ReportFixture installation;
    host::Connection db = installation.tempDb();
    std::vector<TableColumn> expected;
    for (const WorkingColumn& column : kWorkingColumns) {
        const std::string_view type = sqlTypeOf(column.kind);
        // table_info reports only the type name and not the constraints after it, so only the part
        // of sqlTypeOf's text before the first space is expected.
        expected.push_back({std::string(column.name), std::string(type.substr(0, type.find(' ')))});
    }
    EXPECT_EQ(tableColumns(db), expected);
    // The installation's copy carries the version number that isCurrentWorkingDatabase checks.
    EXPECT_EQ(userVersion(installation.folder() / "temp.mdb"), std::to_string(kWorkingTableVersion));
    EXPECT_TRUE(isCurrentWorkingDatabase(installation.folder() / "temp.mdb"));

    // Text groups without regard to case; the purpose keeps its length limit.
    db.execute("INSERT INTO Expenses (Project, Purpose) VALUES ('p01', 'x'), ('P01', 'y')");
    // 'p01' and 'P01' count as one distinct Project, so comparisons on this column ignore case.
    EXPECT_EQ(host::toText(db.query("SELECT count(DISTINCT Project) FROM Expenses").field(0)), "1");
    // A 151-character Purpose is refused by the table itself, so the limit is at most 150. The
    // writer test shows longer text cut to 150.
    EXPECT_THROW(db.execute("INSERT INTO Expenses (Purpose) VALUES (?)", {std::string(151, 'p')}),
                 host::DatabaseError);
}

TEST(WorkingTable, TheInsertNamesEveryColumnAndBindsItsValueByPosition) {
    // The expected text is built from the same column list, with ":Name" parameters in list order,
    // so a column added to the list changes both sides alike.
    const std::string insert = workingTableInsert();
    std::string names;
    std::string parameters;
    for (const WorkingColumn& column : kWorkingColumns) {
        names += (names.empty() ? "" : ", ") + std::string(column.name);
        parameters += (parameters.empty() ? ":" : ", :") + std::string(column.name);
    }
    EXPECT_EQ(insert, "INSERT INTO Expenses (" + names + ") VALUES (" + parameters + ")");

    // Each value bound at a column's index lands in that column.
    testsupport::ReportFixture installation;
    host::Connection db = installation.tempDb();
    // Text columns get "t<i>" and the others get the integer i, so each value is unique to its
    // index and any mix-up of positions shows as a mismatch.
    std::vector<host::DbValue> values;
    for (std::size_t i = 0; i < kWorkingColumns.size(); ++i) {
        values.push_back(kWorkingColumns[i].kind == ColumnKind::Text ? host::DbValue{"t" + std::to_string(i)}
                                                                     : host::DbValue{std::int64_t(i)});
    }
    // Binds by position even though the statement has named parameters. This checks that the nth
    // value reaches the nth parameter.
    db.prepareStatement(insert).execute(values);
    host::Recordset rs = db.query("SELECT * FROM Expenses");
    // SELECT * returns the columns in table order, which must match the list, so index i means the
    // same column on both sides.
    ASSERT_EQ(rs.fieldCount(), static_cast<int>(kWorkingColumns.size()));
    for (int i = 0; i < rs.fieldCount(); ++i) {
        EXPECT_EQ(rs.fieldName(i), kWorkingColumns[static_cast<std::size_t>(i)].name);
        EXPECT_EQ(host::toText(rs.field(i)), host::toText(values[static_cast<std::size_t>(i)]))
            << rs.fieldName(i);
    }
    // columnIndex works in a constant expression, so its position for Purpose is checked at
    // compile time.
    static_assert(kWorkingColumns[columnIndex("Purpose")].name == "Purpose");
}

TEST(WorkingTable, ReportFieldsAreTheColumnsButBillableFoundWithoutRegardToCase) {
    for (const WorkingColumn& column : kWorkingColumns) {
        // Every column except Billable must be found by its exact name and return that same entry.
        // Billable must not be found.
        const WorkingColumn* found = findReportField(column.name);
        if (column.name == "Billable") {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr) << column.name;
            EXPECT_EQ(found->name, column.name);
        }
    }
    // Lookup ignores case, so "PROJECTNAME" finds ProjectName. An unknown name gives nullptr.
    EXPECT_EQ(findReportField("PROJECTNAME")->name, "ProjectName");
    EXPECT_EQ(findReportField("Projekt"), nullptr);
    // findStatusColumn maps a field name, in any case, to its Status column. Customer has none, so
    // nothing is found.
    EXPECT_EQ(findStatusColumn("expensetype")->name, "ExpenseTypeStatus");
    EXPECT_EQ(findStatusColumn("Customer"), nullptr);
}

// A fresh cache folder set as XDG_CACHE_HOME, then an installation fixture whose temp.mdb is
// current.
class PrivateWorkingTable : public ::testing::Test {
  protected:
    testsupport::TempDir cache;
    testsupport::ScopedEnv cacheHome{"XDG_CACHE_HOME", cache.path().string()};
    testsupport::ReportFixture installation;
};

// Each parameter is a SQL script that builds a stale private copy before reserving.
class OlderWorkingTable : public PrivateWorkingTable, public ::testing::WithParamInterface<const char*> {};

// An earlier private table: made again from the installation's copy, private as before, and filled.
TEST_P(OlderWorkingTable, IsMadeAgainFromTheInstallationsCopy) {
    const std::filesystem::path folder = cache.path() / "horalux";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "temp.mdb";
    // The script builds the stale table right at the user's path, and the chmod makes it
    // owner-only, so only the content is out of date.
    host::Connection::create(file).executeScript(GetParam());
    chmod(file.c_str(), 0600);

    // The reservation must remake the stale copy at the same path, with an empty note, and keep it
    // at 0600.
    const WorkingDatabase working = reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse);
    EXPECT_EQ(working.file, file);
    EXPECT_EQ(working.note, "");
    EXPECT_TRUE(isCurrentWorkingDatabase(file));
    struct stat info {};
    ASSERT_EQ(lstat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    host::Connection db = host::Connection::open(file);
    // Inserting through the writer shows that the remade table has every column the writer fills.
    // The lowercase 'p01' lookup also relies on Project comparing without regard to case.
    WorkingTableWriter writer(db);
    TimeEntryRow row;
    row.project = {"P01", "Project one", 1};
    row.purpose = "checked";
    writer.insert(row);
    EXPECT_EQ(host::toText(db.query("SELECT Purpose FROM Expenses WHERE Project = 'p01'").field(0)),
              "checked");
}

// Three stale shapes: every column but no version number, a version number with too few columns,
// and a version number with no table.
INSTANTIATE_TEST_SUITE_P(
    Cases, OlderWorkingTable,
    ::testing::Values(
        // unversioned, with every column
        "CREATE TABLE Expenses (Start REAL, TypeEntry INTEGER, Project TEXT, ProjectName TEXT, ProjectStatus "
        "INTEGER, Activity TEXT, ActivityName TEXT, ActivityStatus INTEGER, Employee TEXT, EmployeeName "
        "TEXT, "
        "EmployeeStatus INTEGER, ExpenseType TEXT, ExpenseTypeName TEXT, ExpenseTypeStatus INTEGER, Customer "
        "TEXT, Duration REAL, Quantity REAL, Amount REAL, Billable INTEGER, Purpose TEXT)",
        // of this version, but a column short
        "CREATE TABLE Expenses (Start REAL, Project TEXT); PRAGMA user_version = 1;",
        // no table at all
        "PRAGMA user_version = 1;"));

TEST_F(PrivateWorkingTable, AnInstallationCopyOutOfDateGivesWayToTheColumnListAndTheUserIsTold) {
    const std::filesystem::path installed = installation.folder() / "temp.mdb";
    std::filesystem::remove(installed);
    // A one-column Expenses table at the installation path makes the shipped copy out of date.
    host::Connection::create(installed).execute("CREATE TABLE Expenses (Start REAL)");
    const std::string shipped = testsupport::readFile(installed);

    const WorkingDatabase working = reserveWorkingDatabase(installation.appPath(), WhenBusy::Refuse);
    EXPECT_TRUE(isCurrentWorkingDatabase(working.file));
    // The note must name the installation's file and mention horalux setup.
    EXPECT_NE(working.note.find(installed.string()), std::string::npos) << working.note;
    EXPECT_NE(working.note.find("horalux setup"), std::string::npos) << working.note;
    EXPECT_EQ(testsupport::readFile(installed), shipped);  // the installation is setup's to change
    struct stat info {};
    ASSERT_EQ(lstat(working.file.c_str(), &info), 0);
    // Even built without the installation's copy, the private file stays owner-only.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace horalux::reports
