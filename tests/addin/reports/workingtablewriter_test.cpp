// Working-table rows as the writer stores them.
#include "addin/reports/workingtablewriter.h"

#include "tests/addin/reports/reportfixture.h"

#include <gtest/gtest.h>

namespace horalux::reports {
namespace {

using testsupport::ReportFixture;

// Returns "name=value" for each column of the first matching row, in table order. SQL NULL is
// shown as null, so an empty string and a missing value stay apart. The recordset never advances,
// and no match gives an empty list.
std::vector<std::string> columnTexts(host::Connection& db, const std::string& where) {
    host::Recordset rs = db.query("SELECT * FROM Expenses WHERE " + where);
    std::vector<std::string> texts;
    for (int i = 0; !rs.eof() && i < rs.fieldCount(); ++i) {
        texts.push_back(rs.fieldName(i) + "=" +
                        (host::isNull(rs.field(i)) ? "null" : host::toText(rs.field(i))));
    }
    return texts;
}

TEST(WorkingTableWriter, TimeEntryAndExpenseLineRowsFillTheirColumnsOnly) {
    ReportFixture fixture;
    host::Connection db = fixture.tempDb();
    WorkingTableWriter writer(db);
    TimeEntryRow entry;
    // The time 17:45 is dropped. Start stores only the day count of the date, which the check
    // below computes as march5.
    entry.start = base::makeDateTime(2004, 3, 5, 17, 45);
    // Double quotes and an apostrophe must come back unchanged in ProjectName and Purpose.
    entry.project = {"P01", "Say \"cheese\" O'Neil", 1};
    // An empty name and status 0 must be stored as an empty string and 0, not as null.
    entry.employee = {"E1", "", 0};
    // Stored as a fraction of a day: 90 / 1440 = 0.0625.
    entry.durationMinutes = 90;
    entry.amount = 60.0;
    entry.billable = true;
    entry.purpose = "It's \"done\"";
    writer.insert(entry);

    ExpenseLineRow line;
    line.start = base::makeDateTime(2004, 3, 6);
    line.expenseType = {"TRAVEL", "Travel costs", 1};
    line.quantity = 2.0;
    // A 200-character purpose is expected back cut to 150.
    line.purpose = std::string(200, 'p');
    writer.insert(line);

    const double march5 = base::toDayCount(base::makeDateTime(2004, 3, 5));
    // On a time entry, the fields never set (activity, expense type, quantity) are null. Customer,
    // also never set, reads "no".
    EXPECT_EQ(columnTexts(db, "TypeEntry = 0"),
              (std::vector<std::string>{"Start=" + host::toText(host::DbValue{march5}),
                                        "TypeEntry=0",
                                        "Project=P01",
                                        "ProjectName=Say \"cheese\" O'Neil",
                                        "ProjectStatus=1",
                                        "Activity=null",
                                        "ActivityName=null",
                                        "ActivityStatus=null",
                                        "Employee=E1",
                                        "EmployeeName=",
                                        "EmployeeStatus=0",
                                        "ExpenseType=null",
                                        "ExpenseTypeName=null",
                                        "ExpenseTypeStatus=null",
                                        "Customer=no",
                                        "Duration=0.0625",
                                        "Quantity=null",
                                        "Amount=60",
                                        "Billable=1",
                                        "Purpose=It's \"done\""}));
    // On an expense line, every time-entry column and Duration are null, while Amount and Billable
    // store 0, not null.
    EXPECT_EQ(columnTexts(db, "TypeEntry = 1"),
              (std::vector<std::string>{"Start=" + host::toText(host::DbValue{march5 + 1}),
                                        "TypeEntry=1",
                                        "Project=null",
                                        "ProjectName=null",
                                        "ProjectStatus=null",
                                        "Activity=null",
                                        "ActivityName=null",
                                        "ActivityStatus=null",
                                        "Employee=null",
                                        "EmployeeName=null",
                                        "EmployeeStatus=null",
                                        "ExpenseType=TRAVEL",
                                        "ExpenseTypeName=Travel costs",
                                        "ExpenseTypeStatus=1",
                                        "Customer=no",
                                        "Duration=null",
                                        "Quantity=2",
                                        "Amount=0",
                                        "Billable=0",
                                        "Purpose=" + std::string(150, 'p')}));
    // After clear, the table must have no rows.
    writer.clear();
    EXPECT_TRUE(db.query("SELECT * FROM Expenses").eof());
}

}  // namespace
}  // namespace horalux::reports
