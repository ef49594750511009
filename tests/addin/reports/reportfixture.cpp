// The report test installation.
#include "tests/addin/reports/reportfixture.h"

#include "addin/reports/installscripts.h"

namespace horalux::testsupport {

// Seeds the shared grid sheet that every services() spreadsheet writes into, after creating the
// databases in the temporary folder. Cells are keyed {row, column}. The anchor "Report" is B4,
// "ReportName" is B1, "DateBegin" is B2 and "DateEnd" is C2. Row 4 gets headings in columns B to
// I: c = 2 gives "H1" in B4 and c = 9 gives "H8" in I4. The footer sits in B8.
ReportFixture::ReportFixture() : m_sheet(std::make_shared<GridSpreadsheet::Sheet>()) {
    reports::createReportDatabases(m_folder.path(), false);
    m_sheet->names = {{"Report", {4, 2}}, {"ReportName", {1, 2}}, {"DateBegin", {2, 2}}, {"DateEnd", {2, 3}}};
    for (int c = 2; c <= 9; ++c) {
        m_sheet->cells[{4, c}] = GridSpreadsheet::Cell{std::string("H") + std::to_string(c - 1), {}};
    }
    m_sheet->cells[{8, 2}] = GridSpreadsheet::Cell{std::string("footer"), {}};
}

// Each call opens a new connection, so a test holding one connection is not affected by another.
host::Connection ReportFixture::reportsDb() const {
    return host::Connection::open(m_folder / "reports.mdb");
}
host::Connection ReportFixture::tempDb() const {
    return host::Connection::open(m_folder / "temp.mdb");
}

// Enums are stored as their codes through codeOf. The new id is read on the same connection that
// inserted the row, and that is the connection that can report it.
std::int64_t ReportFixture::addReport(const std::string& name, reports::Estimate estimate,
                                      reports::ReportType typeReport, int num,
                                      reports::SelectedField selectedField,
                                      const std::string& templateField) {
    host::Connection db = reportsDb();
    db.execute(
        "INSERT INTO Reports (Name, Estimate, TypeReport, Template, Num, SelectedField) VALUES (?,?,?,?,?,?)",
        {name, std::int64_t{reports::codeOf(estimate)}, std::int64_t{reports::codeOf(typeReport)},
         templateField, std::int64_t{num}, std::int64_t{reports::codeOf(selectedField)}});
    return db.lastInsertId();
}

// The brackets quote the column name Row, which takes the field's role code. Sorting and grouping
// are stored as codes beside their plain ints.
std::int64_t ReportFixture::addField(std::int64_t report, const FieldSpec& f) {
    host::Connection db = reportsDb();
    db.execute(
        "INSERT INTO ReportFields (Name, Report, [Row], Num, Grouping, NumGrouping, FieldCondition, "
        "FieldSorting, NumSorting) VALUES (?,?,?,?,?,?,?,?,?)",
        {f.name, report, std::int64_t{reports::codeOf(f.row)}, std::int64_t{f.num},
         std::int64_t{reports::codeOf(f.grouping)}, std::int64_t{f.numGrouping},
         std::int64_t{f.fieldCondition}, std::int64_t{reports::codeOf(f.fieldSorting)},
         std::int64_t{f.numSorting}});
    return db.lastInsertId();
}

// Attaches one condition value to the field with the given id.
void ReportFixture::addCondition(std::int64_t field, const std::string& value) {
    reportsDb().execute("INSERT INTO ReportConditions (Name, IDField) VALUES (?, ?)", {value, field});
}

// Builds the column list and placeholders in the map's key order, and pushes the values in that
// same order so each "?" lines up with its column. For example, {"Project", "TypeEntry"} gives
// "Project, TypeEntry" and "?, ?". Only the values are bound; the column names are written into
// the SQL text.
void ReportFixture::addWorkingRow(const WorkingRow& row) {
    std::string columns;
    std::string marks;
    std::vector<host::DbValue> values;
    for (const auto& [column, value] : row) {
        columns += (columns.empty() ? "" : ", ") + column;
        marks += marks.empty() ? "?" : ", ?";
        values.push_back(value);
    }
    tempDb().execute("INSERT INTO Expenses (" + columns + ") VALUES (" + marks + ")", values);
}

// The spreadsheet factory captures a copy of the shared_ptr, so every GridSpreadsheet it makes
// writes into the sheet that sheet() returns. machineSetting answers only "AppPath". userSetting
// is always empty.
reports::ReportServices ReportFixture::services() {
    reports::ReportServices services;
    auto sheet = m_sheet;
    services.spreadsheet = [sheet] { return std::make_unique<GridSpreadsheet>(sheet); };
    const std::string path = appPath();
    services.machineSetting = [path](std::string_view name) {
        return name == "AppPath" ? path : std::string();
    };
    services.userSetting = [](std::string_view) { return std::string(); };
    // Records "template" or "anchor" when those steps fail and goes on regardless. The results of
    // the sheet name and the ReportName value are not checked.
    services.prepare = [](host::SpreadsheetApp& app, const reports::ReportRequest& request) {
        std::vector<std::string> skipped;
        if (!app.addWorkbook(request.templateField)) {
            skipped.push_back("template");
        }
        app.setActiveSheetName("Horalux");
        app.setNamedValue("ReportName", request.name);
        if (!app.selectNamed("Report")) {
            skipped.push_back("anchor");
        }
        return skipped;
    };
    // Extraction does nothing, so the body reads only the rows tests put in with addWorkingRow.
    services.extract = [](const reports::ReportRequest&) {};
    return services;
}

// A fixed request: 1 to 31 March 2004, estimate 3 and the template name "report.xltx". Tests pick
// only the report id.
reports::ReportRequest ReportFixture::request(std::int64_t reportId) const {
    reports::ReportRequest request;
    request.id = reportId;
    request.name = "Test report";
    request.dateBegin = base::makeDateTime(2004, 3, 1);
    request.dateEnd = base::makeDateTime(2004, 3, 31);
    request.estimate = 3;
    request.templateField = "report.xltx";
    return request;
}

}  // namespace horalux::testsupport
