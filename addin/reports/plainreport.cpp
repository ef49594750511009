// Plain report generation: one statement per grouping level and one for the detail rows, walked depth
// first. Grouping values go back into the deeper statements as bound values, so a value with a quote, a
// numeric grouping column or an empty group all find their own rows.
#include "addin/reports/plainreport.h"

#include "addin/reports/reportcodes.h"
#include "addin/reports/reportrun.h"

#include <optional>
#include <set>

namespace horalux::reports {

namespace {

struct FieldRow {
    std::string name;
    Grouping grouping = Grouping::Ordinary;
    int numGrouping = 0;
    Sorting fieldSorting = Sorting::None;
};

}  // namespace

ReportOutcome MakePlainReport(const ReportRequest& request, const ReportServices& services) {
    return runReport(request, services,
                     [&request](host::SpreadsheetApp& sheet, host::Connection& tempDb,
                                host::Connection& reportsDb, ReportOutcome& outcome) {
                         PlainReport report(sheet, tempDb, reportsDb, request.id, outcome);
                         report.build();
                         report.write();
                     });
}

PlainReport::PlainReport(host::SpreadsheetApp& sheet, host::Connection& tempDb, host::Connection& reportsDb,
                         std::int64_t reportId, ReportOutcome& outcome)
    : m_sheet(sheet), m_tempDb(tempDb), m_reportsDb(reportsDb), m_reportId(reportId), m_outcome(outcome) {}

void PlainReport::build() {
    readFields();
    readDetailOrder();
    m_reportCondition = buildReportCondition(m_reportsDb, m_reportId);
}

void PlainReport::readFields() {
    std::vector<FieldRow> fields;
    host::Recordset rs = m_reportsDb.query(
        "SELECT ReportFields.Num, ReportFields.Name, ReportFields.Grouping, ReportFields.NumGrouping, "
        "ReportFields.FieldSorting, ReportFields.Total FROM ReportFields "
        "WHERE ReportFields.Num > 0 AND ReportFields.Report = ? ORDER BY ReportFields.Num, ReportFields.ID",
        {m_reportId});
    for (; !rs.eof(); rs.moveNext()) {
        fields.push_back(FieldRow{host::toText(rs.field("Name")), Grouping{smallInt(rs.field("Grouping"))},
                                  smallInt(rs.field("NumGrouping")),
                                  Sorting{smallInt(rs.field("FieldSorting"))}});
    }
    if (fields.empty()) {
        throw ReportError("the report has no displayed fields");
    }

    // Levels are numbered 1 to g without gaps; any depth is honoured, not only four. Grouping fields that
    // share a number group together on that level.
    std::set<int> levelNumbers;
    for (const FieldRow& field : fields) {
        if (field.grouping == Grouping::Group) {
            levelNumbers.insert(field.numGrouping);
        }
    }
    m_groupingCount = static_cast<int>(levelNumbers.size());
    if (m_groupingCount > 0 && (*levelNumbers.begin() != 1 || *levelNumbers.rbegin() != m_groupingCount)) {
        throw ReportError("the grouping levels of the report are not numbered 1 to " +
                          std::to_string(m_groupingCount));
    }

    m_levels.assign(static_cast<std::size_t>(m_groupingCount) + 1, Level{});
    m_columnKinds.clear();
    m_detail = false;
    int i = 0;
    for (const FieldRow& field : fields) {
        ++i;
        const std::string column = columnRef(field.name);
        const std::string alias = " AS F" + std::to_string(i) + ",";
        m_columnKinds.push_back(findReportField(field.name)->kind);
        if (field.grouping == Grouping::Ordinary) {
            m_levels[0].selectList += " " + column + alias;
            for (int k = 1; k <= m_groupingCount; ++k) {
                m_levels[static_cast<std::size_t>(k)].selectList += " Max(' ')" + alias;
            }
            m_detail = true;
        } else if (field.grouping == Grouping::Group) {
            m_levels[0].selectList += " ' '" + alias;
            for (int k = 1; k <= m_groupingCount; ++k) {
                Level& level = m_levels[static_cast<std::size_t>(k)];
                if (k != field.numGrouping) {
                    level.selectList += " Max(' ')" + alias;
                    continue;
                }
                level.selectList += " " + column + alias;
                level.groupBy += " " + column + ",";
                level.groupFields.push_back(GroupField{column, i, {}});
                if (field.fieldSorting == Sorting::Ascending || field.fieldSorting == Sorting::Descending) {
                    level.orderBy += (level.orderBy.empty() ? " ORDER BY " : ", ") + column +
                                     (field.fieldSorting == Sorting::Descending ? " DESC" : " ");
                }
            }
        } else if (field.grouping == Grouping::Summed) {
            m_levels[0].selectList += " " + column + alias;
            for (int k = 1; k <= m_groupingCount; ++k) {
                m_levels[static_cast<std::size_t>(k)].selectList += " Sum(" + column + ")" + alias;
            }
        } else {
            throw ReportError("the field \"" + field.name + "\" has an unknown grouping code " +
                              std::to_string(codeOf(field.grouping)));
        }
    }
    m_columnCount = i;
    for (Level& level : m_levels) {
        if (!level.groupBy.empty()) {
            level.groupBy = " GROUP BY " + withoutLastCharacter(level.groupBy);
        }
        level.selectList = withoutLastCharacter(level.selectList);
    }
}

void PlainReport::readDetailOrder() {
    std::string order;
    host::Recordset rs = m_reportsDb.query(
        "SELECT ReportFields.Name, ReportFields.FieldSorting FROM ReportFields "
        "WHERE ReportFields.Report = ? AND ReportFields.FieldSorting > ? AND ReportFields.Grouping = ? "
        "ORDER BY ReportFields.NumSorting, ReportFields.ID",
        {m_reportId, static_cast<std::int64_t>(codeOf(Sorting::None)),
         static_cast<std::int64_t>(codeOf(Grouping::Ordinary))});
    for (; !rs.eof(); rs.moveNext()) {
        const Sorting sorting{smallInt(rs.field("FieldSorting"))};
        const std::string column = columnRef(host::toText(rs.field("Name")));
        if (sorting == Sorting::Ascending) {
            order += " " + column + ",";
        } else if (sorting == Sorting::Descending) {
            order += " " + column + " DESC,";
        }
    }
    if (!order.empty()) {
        m_levels[0].orderBy = " ORDER BY " + withoutLastCharacter(order);
    }
}

std::string PlainReport::statementFor(int d, const SqlCondition& where) const {
    if (d > m_groupingCount) {
        const Level& detail = m_levels[0];
        return "SELECT " + detail.selectList + " FROM Expenses " + where.whereClause() + detail.orderBy;
    }
    const Level& level = m_levels[static_cast<std::size_t>(d)];
    return "SELECT " + level.selectList + " FROM Expenses " + where.whereClause() + level.groupBy +
           level.orderBy;
}

void PlainReport::write() {
    mapWorkingTable();
    // One a run left behind goes for good first.
    dropLevelIndex();
    // The level index is made in a transaction that is rolled back once the walk ends, however it ends: it
    // is never written to the disk, and its dropping costs nothing. Where no transaction can be begun, it is
    // made and dropped as changes of their own.
    std::optional<host::Transaction> walkOnly;
    if (m_groupingCount > 0) {
        try {
            walkOnly.emplace(m_tempDb);
        } catch (const host::DatabaseError&) {
            walkOnly.reset();
        }
    }
    createLevelIndex();
    m_row = 0;
    try {
        WriteGroupLevel(1, m_reportCondition);
    } catch (...) {
        if (!walkOnly) {
            dropLevelIndex();
        }
        throw;
    }
    if (!walkOnly) {
        dropLevelIndex();
    }
}

void PlainReport::WriteGroupLevel(int d, const SqlCondition& condition) {
    RowHandover<SheetStep> steps([this](SheetStep& step) { takeStep(step); });
    walkLevel(d, condition, steps);
    steps.finish();
}

void PlainReport::walkLevel(int d, const SqlCondition& condition, RowHandover<SheetStep>& steps) {
    SqlCondition where = condition;
    for (int k = 1; k < d && k <= m_groupingCount; ++k) {
        // IS rather than =: a group of rows without a value keeps its own detail rows.
        for (const GroupField& field : m_levels[static_cast<std::size_t>(k)].groupFields) {
            where.add("(" + field.column + " IS ?)", {field.value});
        }
    }
    const bool deeper = d < m_groupingCount + (m_detail ? 1 : 0);
    const auto insertRowBelow = [this, &steps] {
        SheetStep& step = steps.next();
        step.insertBelow = true;
        step.row = m_row;
        steps.push();
    };
    try {
        host::Recordset rs = m_tempDb.query(statementFor(d, where), where.values);
        while (!rs.eof()) {
            ++m_row;
            SheetStep& step = steps.next();
            step.insertBelow = false;
            step.row = m_row;
            step.fields.resize(static_cast<std::size_t>(m_columnCount));
            for (int c = 0; c < m_columnCount; ++c) {
                step.fields[static_cast<std::size_t>(c)] = rs.field(c);
            }
            steps.push();
            if (deeper) {
                for (GroupField& field : m_levels[static_cast<std::size_t>(d)].groupFields) {
                    field.value = rs.field(field.alias - 1);
                }
                walkLevel(d + 1, condition, steps);
                insertRowBelow();
            }
            rs.moveNext();
            if (!rs.eof()) {
                insertRowBelow();
            }
        }
    } catch (const host::DatabaseError& e) {
        // A row the workbook refused before this one ends the report first, as it did when each row was
        // written as it was read.
        steps.finish();
        // The rows of this level belong in the report: without them it is incomplete, not finished.
        throw ReportError("reading grouping level " + std::to_string(d) +
                          " of the working table: " + e.what());
    }
}

// On the workbook's thread.
void PlainReport::takeStep(SheetStep& step) {
    if (step.insertBelow) {
        insertRowBelow(step.row);
    } else {
        writeRow(step.fields, step.row);
    }
}

void PlainReport::writeRow(std::vector<host::DbValue>& fields, long row) {
    ++m_outcome.rowsWritten;
    const int sheetRow = static_cast<int>(row) + 1;
    for (int c = 1; c <= m_columnCount; ++c) {
        host::DbValue& field = fields[static_cast<std::size_t>(c - 1)];
        // Text goes to the cell as it is; moved rather than copied, as most of a report's cells are text.
        const host::CellValue value =
            std::holds_alternative<std::string>(field)
                ? host::CellValue(std::move(std::get<std::string>(field)))
                : cellValueFor(field, m_columnKinds[static_cast<std::size_t>(c - 1)]);
        if (!m_sheet.setValue(sheetRow, c, value)) {
            throw ReportError("writing row " + std::to_string(sheetRow) +
                              " of the report: " + m_sheet.lastError());
        }
    }
}

void PlainReport::insertRowBelow(long row) {
    // Without the new row the next one would overwrite what was just written.
    if (!m_sheet.insertRow(static_cast<int>(row) + 2) || !m_sheet.selectNamed("Report")) {
        throw ReportError("inserting a row below row " + std::to_string(row + 1) + ": " +
                          m_sheet.lastError());
    }
}

// The walk reads the working table once per level, in index order rather than file order; mapping the
// file saves a copy of every page read, and a larger cache lets the level index be sorted in memory.
void PlainReport::mapWorkingTable() {
    try {
        m_tempDb.execute("PRAGMA mmap_size = 1073741824");
        m_tempDb.execute(kWorkingPageCache);
    } catch (const host::DatabaseError&) {
        // Without the mapping the walk only reads more slowly.
    }
}

// Each group's statement filters on the enclosing levels' values; one index over the grouping columns
// keeps that from scanning the whole table once per group.
void PlainReport::createLevelIndex() {
    if (m_groupingCount == 0) {
        return;
    }
    std::string columns;
    for (int k = 1; k <= m_groupingCount; ++k) {
        for (const GroupField& field : m_levels[static_cast<std::size_t>(k)].groupFields) {
            columns += (columns.empty() ? "" : ", ") + field.column.substr(field.column.find('.') + 1);
        }
    }
    try {
        m_tempDb.execute("DROP INDEX IF EXISTS HoraluxLevels");
        m_tempDb.execute("CREATE INDEX HoraluxLevels ON Expenses (" + columns + ")");
    } catch (const host::DatabaseError& e) {
        noteSkipped(m_outcome, std::string("indexing the grouping columns: ") + e.what());
    }
}

void PlainReport::dropLevelIndex() {
    if (m_groupingCount == 0) {
        return;
    }
    try {
        m_tempDb.execute("DROP INDEX IF EXISTS HoraluxLevels");
    } catch (const host::DatabaseError&) {
        // Left for the next report to drop; it only slows the next refill.
    }
}

}  // namespace horalux::reports
