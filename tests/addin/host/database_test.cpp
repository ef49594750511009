// The database wrapper: missing files, bound values, results by name and index, transactions.
#include "addin/host/database.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace horalux::host {
namespace {

// Each test gets its own temporary folder for its database files.
class DatabaseTest : public ::testing::Test {
  protected:
    // Creates t.mdb with a Name column that compares without case, and hands back the open
    // connection.
    Connection makeTable() {
        Connection db = Connection::create(m_folder / "t.mdb");
        db.executeScript("CREATE TABLE T (Name TEXT COLLATE NOCASE, Qty INTEGER, Amount REAL);");
        return db;
    }

    testsupport::TempDir m_folder;
};

TEST_F(DatabaseTest, OpeningAMissingFileFailsAndCreatesNothing) {
    // Opening never creates a file.
    EXPECT_THROW(Connection::open(m_folder / "missing.mdb"), DatabaseError);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing.mdb"));
}

TEST_F(DatabaseTest, OpeningAFileThatIsNoDatabaseFails) {
    std::ofstream(m_folder / "text.mdb")
        << "this is not a database file, but long enough to look like one.....";
    EXPECT_THROW(Connection::open(m_folder / "text.mdb"), DatabaseError);
}

TEST_F(DatabaseTest, CreateRefusesAnExistingFile) {
    // The connection makeTable returns is dropped, but the file it made stays and blocks the
    // create.
    makeTable();
    EXPECT_THROW(Connection::create(m_folder / "t.mdb"), DatabaseError);
}

TEST_F(DatabaseTest, BoundTextIsStoredWholeWhateverItsQuotes) {
    Connection db = makeTable();
    // The texts carry quotes, SQL-looking text, an empty string and a non-ASCII letter; bound as
    // values, each must come back unchanged.
    const std::vector<std::string> names = {"O'Brien", "say \"hi\"", "a'); DROP TABLE T; --", "", "ümlaut"};
    for (const std::string& name : names) {
        db.execute("INSERT INTO T (Name, Qty) VALUES (?, ?)", {name, std::int64_t{1}});
    }
    // Ordering by rowid gives the rows back in insertion order.
    Recordset rs = db.query("SELECT Name FROM T ORDER BY rowid");
    for (const std::string& name : names) {
        // ASSERT stops the loop before a read past the end.
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(toText(rs.field("Name")), name);
        rs.moveNext();
    }
    EXPECT_TRUE(rs.eof());
}

TEST_F(DatabaseTest, FieldsByNameAndByIndexWithTheirNamesAndTypes) {
    Connection db = makeTable();
    db.execute("INSERT INTO T VALUES (?, ?, ?)", {std::string("P01"), std::int64_t{3}, 12.5});
    // DbValue{} binds a null.
    db.execute("INSERT INTO T VALUES (?, ?, ?)", {DbValue{}, std::int64_t{-2}, 0.25});
    // The bracketed alias keeps its space; descending order puts the row with a quantity of 3
    // first.
    Recordset rs = db.query("SELECT Name AS F1, Qty AS F2, Amount AS [F 3] FROM T ORDER BY Qty DESC");
    ASSERT_EQ(rs.fieldCount(), 3);
    EXPECT_EQ(rs.fieldName(0), "F1");
    EXPECT_EQ(rs.fieldName(2), "F 3");
    EXPECT_EQ(rs.fieldIndex("f2"), 1);  // names compare without regard to case
    // An unknown name gives -1 from fieldIndex, whereas field("Other") throws in the next test.
    EXPECT_EQ(rs.fieldIndex("F4"), -1);
    EXPECT_EQ(rs.field(0), DbValue{std::string("P01")});
    EXPECT_EQ(rs.field("F2"), DbValue{std::int64_t{3}});
    EXPECT_EQ(rs.field("F 3"), DbValue{12.5});
    rs.moveNext();
    EXPECT_TRUE(isNull(rs.field("F1")));
    EXPECT_EQ(toNumber(rs.field(1)), -2.0);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    // Moving past the end, or reading at it, is an error.
    EXPECT_THROW(rs.moveNext(), DatabaseError);
    EXPECT_THROW(rs.field(0), DatabaseError);
}

TEST_F(DatabaseTest, AFieldThatIsNotThereIsAnError) {
    Connection db = makeTable();
    // execute takes no values when the SQL has no placeholders.
    db.execute("INSERT INTO T (Name) VALUES ('x')");
    Recordset rs = db.query("SELECT Name FROM T");
    EXPECT_THROW(rs.field("Other"), DatabaseError);
    EXPECT_THROW(rs.field(1), DatabaseError);
    EXPECT_THROW(rs.fieldName(-1), DatabaseError);
}

TEST_F(DatabaseTest, AMismatchedNumberOfValuesIsRejectedBeforeRunning) {
    Connection db = makeTable();
    // Binding one value where two are needed throws before the statement runs.
    EXPECT_THROW(db.execute("INSERT INTO T (Name, Qty) VALUES (?, ?)", {std::string("x")}), DatabaseError);
    EXPECT_THROW(db.query("SELEKT 1"), DatabaseError);
    // Neither failed call left a row behind.
    EXPECT_TRUE(db.query("SELECT * FROM T").eof());
}

TEST_F(DatabaseTest, ATransactionLeftWithoutCommitLeavesNothing) {
    Connection db = makeTable();
    {
        // Destroying a Transaction without commit rolls back what it covered.
        Transaction transaction(db);
        db.execute("INSERT INTO T (Name) VALUES ('kept?')");
    }
    EXPECT_TRUE(db.query("SELECT * FROM T").eof());
    {
        Transaction transaction(db);
        db.execute("INSERT INTO T (Name) VALUES ('kept')");
        transaction.commit();
    }
    // A second connection on the same file sees the committed row.
    Connection other = Connection::open(m_folder / "t.mdb");
    EXPECT_EQ(toText(other.query("SELECT Name FROM T").field(0)), "kept");
}

TEST_F(DatabaseTest, ExecuteCountsChangedRowsAndKeysAreSixtyFourBit) {
    Connection db = Connection::create(m_folder / "k.mdb");
    db.executeScript("CREATE TABLE K (ID INTEGER PRIMARY KEY AUTOINCREMENT, V TEXT);");
    db.execute("INSERT INTO K (ID, V) VALUES (?, 'big')", {std::int64_t{40000}});
    db.execute("INSERT INTO K (V) VALUES ('next')");
    // An explicit ID of 40000 makes the next automatic key 40001.
    EXPECT_EQ(db.lastInsertId(), 40001);
    // The return value counts the rows changed, here both rows.
    EXPECT_EQ(db.execute("UPDATE K SET V = 'x' WHERE ID > ?", {std::int64_t{0}}), 2);
}

TEST_F(DatabaseTest, APreparedStatementRunsAgainWithNewValuesAndAFailingRunLosesOnlyItsRow) {
    Connection db = Connection::create(m_folder / "p.mdb");
    db.executeScript("CREATE TABLE P (Name TEXT CHECK (length(Name) <= 3), Qty INTEGER);");
    Statement insert = db.prepareStatement("INSERT INTO P (Name, Qty) VALUES (?, ?)");
    // One prepared statement is run repeatedly; a CHECK failure or a wrong value count throws, and
    // the statement still runs afterwards.
    EXPECT_EQ(insert.execute({std::string("a"), std::int64_t{1}}), 1);
    EXPECT_THROW(insert.execute({std::string("toolong"), std::int64_t{2}}), DatabaseError);
    EXPECT_THROW(insert.execute({std::string("b")}), DatabaseError);
    EXPECT_EQ(insert.execute({std::string("c"), DbValue{}}), 1);
    Recordset rs = db.query("SELECT group_concat(Name, ',') FROM P");
    // Only the successful runs stored a row.
    EXPECT_EQ(toText(rs.field(0)), "a,c");
}

// Values bound one by one: each kind stored as bound, a text read where it lies (a part of a longer one
// stores that part only), and no binding kept after a run, failed or not, so that a position left unbound
// is null and never a text that has gone.
TEST_F(DatabaseTest, ValuesBoundOneByOneAreStoredAsBoundAndDroppedAfterEveryRun) {
    Connection db = Connection::create(m_folder / "b.mdb");
    db.executeScript("CREATE TABLE B (Name TEXT CHECK (length(Name) <= 5), Qty INTEGER, Amount REAL);");
    Statement insert = db.prepareStatement("INSERT INTO B (Name, Qty, Amount) VALUES (?, ?, ?)");
    const std::string longer = "O'Neil \"x\" and more";
    // Five characters of the longer text, "O'Nei", are stored; quote() doubles the apostrophe.
    insert.bindText(1, std::string_view(longer).substr(0, 5));
    // One shifted left by 40 is 1099511627776, past 32 bits.
    insert.bindInteger(2, std::int64_t{1} << 40);
    insert.bindReal(3, 2.5);
    EXPECT_EQ(insert.run(), 1);
    insert.bindText(1, longer);  // refused by the CHECK
    insert.bindInteger(2, 7);
    EXPECT_THROW(insert.run(), DatabaseError);
    insert.bindReal(3, 0.25);  // the failed run's name and quantity are gone
    EXPECT_EQ(insert.run(), 1);
    insert.bindNull(1);
    // The amount bound for the previous run is gone as well, so this row is all nulls.
    EXPECT_EQ(insert.run(), 1);
    // The statement has three placeholders, so position 4 is refused.
    EXPECT_THROW(insert.bindInteger(4, 1), DatabaseError);

    Recordset rs = db.query("SELECT quote(Name), quote(Qty), quote(Amount) FROM B ORDER BY rowid");
    std::vector<std::string> rows;
    for (; !rs.eof(); rs.moveNext()) {
        rows.push_back(toText(rs.field(0)) + " " + toText(rs.field(1)) + " " + toText(rs.field(2)));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"'O''Nei' 1099511627776 2.5", "NULL NULL 0.25", "NULL NULL NULL"}));
}

TEST(DatabaseValues, TextAndNumberForms) {
    // A null reads as empty text; text that is not a number reads as 0.
    EXPECT_EQ(toText(DbValue{}), "");
    EXPECT_EQ(toText(DbValue{std::int64_t{-7}}), "-7");
    EXPECT_EQ(toText(DbValue{0.1}), "0.1");
    EXPECT_EQ(toNumber(DbValue{std::string("2.5")}), 2.5);
    EXPECT_EQ(toNumber(DbValue{std::string("abc")}), 0.0);
}

}  // namespace
}  // namespace horalux::host
