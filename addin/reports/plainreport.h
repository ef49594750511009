// Plain reports: the working table's rows as a list with nested grouping levels, each group row carrying
// its value and the sums of the summed fields, written below the template's anchor cell.
#pragma once

#include "addin/host/database.h"
#include "addin/host/spreadsheet.h"
#include "addin/reports/reportcondition.h"
#include "addin/reports/reportrequest.h"
#include "addin/reports/rowhandover.h"
#include "addin/reports/workingtable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace horalux::reports {

ReportOutcome MakePlainReport(const ReportRequest& request, const ReportServices& services);

// The body of a plain report over open databases, with the workbook's anchor selected.
class PlainReport {
  public:
    PlainReport(host::SpreadsheetApp& sheet, host::Connection& tempDb, host::Connection& reportsDb,
                std::int64_t reportId, ReportOutcome& outcome);

    // Reads the definition and builds every level's statement parts; throws ReportError or DatabaseError.
    void build();
    // Writes everything: n starts at 0 and level 1 runs under the report condition.
    void write();
    // Writes level d's rows and below each row its deeper levels, every one of them in the workbook when it
    // returns. A failing step is skipped.
    void WriteGroupLevel(int d, const SqlCondition& condition);

    int columnCount() const { return m_columnCount; }
    int groupingCount() const { return m_groupingCount; }

  private:
    // One level of the level table; level 0 is the detail level, 1 the outermost grouping.
    // A level may group by several fields (a code and its name): the group rows carry each of them.
    struct GroupField {
        std::string column;   // "Expenses.<column>"
        int alias = 0;        // i of the alias "F" + i
        host::DbValue value;  // the value of the level's current row, set while the walk is inside it
    };
    struct Level {
        std::string selectList;
        std::string groupBy;
        std::vector<GroupField> groupFields;
        std::string orderBy;
    };

    void readFields();
    void readDetailOrder();
    // One step of the walk for the workbook: a row's fields to write, or a row to insert below.
    struct SheetStep {
        bool insertBelow = false;
        long row = 0;  // the row counter n when the step was taken
        std::vector<host::DbValue> fields;
    };
    // The walk reads the working table on the calling thread and hands its steps to a thread of its own
    // that writes them into the workbook (rowhandover.h); the sheet is that thread's until the walk ends.
    void walkLevel(int d, const SqlCondition& condition, RowHandover<SheetStep>& steps);
    void takeStep(SheetStep& step);
    std::string statementFor(int d, const SqlCondition& where) const;
    void writeRow(std::vector<host::DbValue>& fields, long row);
    void insertRowBelow(long row);
    void mapWorkingTable();
    void createLevelIndex();
    void dropLevelIndex();

    host::SpreadsheetApp& m_sheet;
    host::Connection& m_tempDb;
    host::Connection& m_reportsDb;
    std::int64_t m_reportId;
    ReportOutcome& m_outcome;

    std::vector<Level> m_levels;
    std::vector<ColumnKind> m_columnKinds;  // per displayed column, 1-based through index - 1
    int m_columnCount = 0;
    int m_groupingCount = 0;
    bool m_detail = false;
    SqlCondition m_reportCondition;
    long m_row = 0;  // the row counter n
};

}  // namespace horalux::reports
