// The spreadsheet application as the report generators drive it, checked by our reader and, end to end,
// by an independent one (openpyxl).
#include "platform/workbook/workbookapp.h"

#include "tests/platform/workbook/fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace horalux::workbook {
namespace {

using testsupport::TempDir;
using testsupport::WorkbookSpec;

// Templates are read from the source tree's data/templates folder, so the end-to-end and grouped
// tests depend on the checked-in plain.xltx, cross.xltx and plain-grouped.xltx rather than on
// files built at run time.
const std::filesystem::path kTemplates = std::filesystem::path(HORALUX_SOURCE_DIR) / "data" / "templates";

// Builds a smallest template whose one sheet has a single cell B3, named Report, so that tests can
// select an anchor and check addresses counted from it.
WorkbookSpec anchoredSheet() {
    WorkbookSpec spec;
    spec.sheets = {{"Sheet1", "<sheetData><row r=\"3\"><c r=\"B3\"/></row></sheetData>"}};
    spec.definedNames = "<definedName name=\"Report\">Sheet1!$B$3</definedName>";
    return spec;
}

// One case of a template that addWorkbook must refuse: what becomes the test name, make writes the
// file into the test's temporary folder and returns its path, and error is a piece of text that
// lastError must contain.
struct BadTemplate {
    const char* what;
    std::function<std::filesystem::path(const TempDir&)> make;
    const char* error;
};

class WorkbookAppBadTemplate : public ::testing::TestWithParam<BadTemplate> {};

// After a refused template, the app must keep the first failure as its answer: each later call
// returns false and repeats that reason instead of a new one, release yields an empty path, and no
// output file appears.
TEST_P(WorkbookAppBadTemplate, LeavesNoWorkbookAndSaysWhy) {
    TempDir folder;
    WorkbookApp app(folder / "out.xlsx");
    EXPECT_FALSE(app.addWorkbook(GetParam().make(folder).string()));
    EXPECT_NE(app.lastError().find(GetParam().error), std::string::npos) << app.lastError();
    // Every later step is skipped with the template's own reason, and nothing is written.
    EXPECT_FALSE(app.setActiveSheetName("Horalux"));
    EXPECT_FALSE(app.setValue(1, 1, 1.0));
    EXPECT_NE(app.lastError().find(GetParam().error), std::string::npos) << app.lastError();
    EXPECT_FALSE(app.setVisible(true));
    EXPECT_NE(app.lastError().find(GetParam().error), std::string::npos) << app.lastError();
    EXPECT_EQ(app.release(), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "out.xlsx"));
}

INSTANTIATE_TEST_SUITE_P(
    Templates, WorkbookAppBadTemplate,
    ::testing::Values(
        BadTemplate{"missing", [](const TempDir& f) { return f / "none.xltx"; }, "does not exist"},
        BadTemplate{"not_a_zip",
                    [](const TempDir& f) {
                        // The text is long enough that the refusal comes from the zip check and
                        // not from the file looking empty.
                        std::ofstream(f / "text.xltx") << "just some text, long enough to look like a file";
                        return f / "text.xltx";
                    },
                    "not a zip archive"},
        BadTemplate{"zip_without_package",
                    [](const TempDir& f) {
                        // A well-formed zip with no spreadsheet parts, so the archive check passes
                        // and the package check must refuse it.
                        testsupport::writeParts(f / "z.xltx", {{"readme.txt", "hello"}});
                        return f / "z.xltx";
                    },
                    "not a spreadsheet"},
        BadTemplate{"word_document",
                    [](const TempDir& f) {
                        // Starts from a valid workbook and changes only the main part's content
                        // type to a word-processing one, so every other part still looks like a
                        // spreadsheet and only the type check can catch it.
                        auto spec = anchoredSheet();
                        auto path = testsupport::buildWorkbook(f / "d.docx", spec);
                        auto package = Package::read(path);
                        std::string types = package.part("[Content_Types].xml");
                        const std::string main = "spreadsheetml.template.main+xml";
                        types.replace(types.find(main), main.size(), "wordprocessingml.document.main+xml");
                        package.setPart("[Content_Types].xml", types);
                        package.write(path);
                        return path;
                    },
                    "not a spreadsheet"},
        BadTemplate{"duplicate_part",
                    [](const TempDir& f) {
                        // Two entries of one name: written with names of one length, then one renamed in
                        // place (a zip stores names outside what its checksums cover).
                        auto spec = anchoredSheet();
                        // The extra part name has the same length as xl/styles.xml, so renaming it
                        // later changes no offsets in the archive.
                        spec.extraParts["xl/styles.xmZ"] = "<styleSheet/>";
                        auto path = testsupport::buildWorkbook(f / "dup.xltx", spec);
                        std::string bytes = testsupport::readFile(path);
                        // Each occurrence is renamed in turn; searching again from the same offset
                        // moves on because the renamed text no longer matches.
                        for (auto at = bytes.find("xl/styles.xmZ"); at != std::string::npos;
                             at = bytes.find("xl/styles.xmZ", at)) {
                            // "xl/styles.xmZ" is 13 characters, so index 12 is the final 'Z';
                            // setting it to 'l' gives a second entry named xl/styles.xml beside
                            // the real one.
                            bytes[at + 12] = 'l';
                        }
                        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
                        return path;
                    },
                    "holds the part xl/styles.xml twice"},
        BadTemplate{"damaged_sheet",
                    [](const TempDir& f) {
                        auto spec = anchoredSheet();
                        // The sheet's XML opens a row and a cell and never closes them, so parsing
                        // fails partway through.
                        spec.sheets[0].second = "<sheetData><row r=\"1\"><c r=\"A1\">";
                        return testsupport::buildWorkbook(f / "b.xltx", spec);
                    },
                    "damaged"},
        BadTemplate{"deeply_nested_sheet",
                    [](const TempDir& f) {
                        // Nested 50,000 deep where the sheet's attributes are bound: once a stack overflow.
                        auto spec = anchoredSheet();
                        // 50,000 opening tags, then as many closing ones, give well-formed XML
                        // that is far deeper than the 256 levels named in the expected error.
                        std::string nested;
                        for (int i = 0; i < 50000; ++i) {
                            nested += "<x>";
                        }
                        for (int i = 0; i < 50000; ++i) {
                            nested += "</x>";
                        }
                        // The nesting goes into an extLst after sheetData, so the rows stay valid
                        // and only the depth limit can refuse the sheet.
                        spec.sheets[0].second += "<extLst>" + nested + "</extLst>";
                        return testsupport::buildWorkbook(f / "n.xltx", spec);
                    },
                    "nests its elements more than 256 deep"},
        BadTemplate{"oversized_sheet",
                    [](const TempDir& f) {
                        // 17 MB of varied numbers, so that it packs too poorly to count as a zip bomb.
                        std::string rows;
                        std::uint32_t value = 1;
                        // 17u << 20 is 17,825,792 bytes; rows are appended until the sheet text
                        // reaches that size.
                        for (int r = 1; rows.size() < (17u << 20); ++r) {
                            // A linear congruential step that wraps at 2^32, so each row gets
                            // different digits and the part does not compress well.
                            value = value * 1664525u + 1013904223u;
                            rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
                                    "\"><v>" + std::to_string(value) + "</v></c></row>";
                        }
                        auto spec = anchoredSheet();
                        spec.sheets[0].second = "<sheetData>" + rows + "</sheetData>";
                        return testsupport::buildWorkbook(f / "big.xltx", spec);
                    },
                    "more than a report template can hold"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(WorkbookApp, RelativeCellsCountFromTheSelectedAnchor) {
    TempDir folder;
    WorkbookApp app(folder / "out.xlsx");
    ASSERT_TRUE(app.addWorkbook(testsupport::buildWorkbook(folder / "t.xltx", anchoredSheet()).string()));
    // Address arguments are row then column, both counted from the active cell, which at this
    // point is A1.
    EXPECT_EQ(app.address(1, 1), "$A$1");  // before any selection the sheet's first cell is active
    ASSERT_TRUE(app.selectNamed("Report"));
    EXPECT_EQ(app.address(1, 1), "$B$3");
    // With the anchor at B3, row 2 and column 3 give row 3 + 1 = 4 and column B + 2 = D.
    EXPECT_EQ(app.address(2, 3), "$D$4");
    // Zero steps back one: row 0 is the row above B3 (row 2) and column 0 is the column left of B
    // (A).
    EXPECT_EQ(app.address(0, 0), "$A$2");
    // Row -2 would be row 3 - 3 = 0, which is not on the sheet, so the address is empty.
    EXPECT_EQ(app.address(-2, 1), "");
    EXPECT_TRUE(app.insertRow(1));  // above the anchor: the anchor moves with its row
    EXPECT_TRUE(app.insertColumn(1));
    // The name has to be selected again after the inserts, so that the anchor read back is the
    // moved cell, now C4, one row and one column further on.
    ASSERT_TRUE(app.selectNamed("Report"));
    EXPECT_EQ(app.address(1, 1), "$C$4");
    // From anchor row 4, relative row 1048576 lands on row 1048579, beyond the sheet's 1048576
    // rows; the same check refuses column 16384 from column C.
    EXPECT_FALSE(app.setValue(1048576, 1, 1.0));  // past the last row
    EXPECT_NE(app.lastError().find("outside the sheet"), std::string::npos);
    EXPECT_FALSE(app.setValue(1, 16384, 1.0));  // past column XFD
    EXPECT_FALSE(app.selectNamed("Missing"));
    EXPECT_NE(app.lastError().find("no name \"Missing\""), std::string::npos);
}

TEST(WorkbookApp, TextsLongerThanACellHoldsAreCutOnACharacterAndNoted) {
    TempDir folder;
    WorkbookApp app(folder / "out.xlsx");
    ASSERT_TRUE(app.addWorkbook(testsupport::buildWorkbook(folder / "t.xltx", anchoredSheet()).string()));
    ASSERT_TRUE(app.selectNamed("Report"));
    const std::string emoji = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
    const struct {
        std::string text;
        std::string kept;
    } cases[] = {
        {std::string(40000, 'x'), std::string(kMaxCellText, 'x')},
        {std::string(kMaxCellText, 'y'), std::string(kMaxCellText, 'y')},  // just fits
        {std::string(kMaxCellText - 1, 'z') + emoji, std::string(kMaxCellText - 1, 'z')},
        {std::string(kMaxCellText - 2, 'w') + emoji + "tail", std::string(kMaxCellText - 2, 'w') + emoji},
    };
    std::string umlauts;
    for (int i = 0; i < 40000; ++i) {
        umlauts += "\xC3\xBC";  // two bytes, one character
    }
    // Relative row r from anchor B3 is absolute row r + 2 in column 2, so the first case is read
    // back from cell {3, 2}.
    std::uint32_t row = 1;
    for (const auto& c : cases) {
        ASSERT_TRUE(app.setValue(static_cast<int>(row), 1, c.text)) << app.lastError();
        EXPECT_EQ(app.workbook()->cell({row + 2, 2}).text, c.kept) << row;
        ++row;
    }
    ASSERT_TRUE(app.setValue(static_cast<int>(row), 1, umlauts));
    // Each umlaut is two UTF-8 bytes but one UTF-16 unit, so keeping kMaxCellText characters keeps
    // 2 * kMaxCellText bytes.
    EXPECT_EQ(app.workbook()->cell({row + 2, 2}).text, umlauts.substr(0, 2 * kMaxCellText));
    // Only one note covers all the cuts. The 40000 x's, the dropped emoji, the dropped tail and
    // the umlauts make 4, and the text that just fits is not counted.
    ASSERT_EQ(app.notes().size(), 1u);
    EXPECT_NE(app.notes()[0].find("4 texts were longer than the 32767 characters"), std::string::npos)
        << app.notes()[0];
    ASSERT_TRUE(app.setVisible(true));
    ASSERT_NE(app.release(), "");
    // release must leave the notes in place, so callers can still read them after the file is
    // written.
    EXPECT_EQ(app.notes().size(), 1u) << "still told after the workbook is written";
    EXPECT_EQ(Workbook::open(folder / "out.xlsx")->cell({3, 2}).text, std::string(kMaxCellText, 'x'));
}

TEST(WorkbookApp, WritesOnlyAVisibleWorkbookAndLeavesNoTemporaryFile) {
    TempDir folder;
    const auto templ = testsupport::buildWorkbook(folder / "t.xltx", anchoredSheet()).string();
    {
        // A workbook that was never made visible is not saved: release returns an empty path and
        // says why.
        WorkbookApp hidden(folder / "hidden.xlsx");
        ASSERT_TRUE(hidden.addWorkbook(templ));
        EXPECT_EQ(hidden.release(), "");
        EXPECT_NE(hidden.lastError().find("never made visible"), std::string::npos);
    }
    {
        // A target inside a folder that does not exist makes release fail and leave an error
        // message.
        WorkbookApp nowhere(folder / "no-such-folder" / "out.xlsx");
        ASSERT_TRUE(nowhere.addWorkbook(templ));
        ASSERT_TRUE(nowhere.setVisible(true));
        EXPECT_EQ(nowhere.release(), "");
        EXPECT_FALSE(nowhere.lastError().empty());
    }
    // A file already at the target path must be replaced by the new report.
    std::ofstream(folder / "out.xlsx") << "an older report";
    WorkbookApp app(folder / "out.xlsx");
    ASSERT_TRUE(app.addWorkbook(templ));
    ASSERT_TRUE(app.selectNamed("Report"));
    ASSERT_TRUE(app.setValue(2, 1, std::string("new")));
    ASSERT_TRUE(app.setVisible(true));
    EXPECT_EQ(app.release(), (folder / "out.xlsx").string());
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    // Only the template and the report are left afterwards, so no temporary file, and nothing from
    // the two failed apps, remains in the folder.
    EXPECT_EQ(files, (std::vector<std::string>{"out.xlsx", "t.xltx"}));
    EXPECT_EQ(Workbook::open(folder / "out.xlsx")->cell({4, 2}).text, "new");
}

// --- end to end, read by openpyxl ---

bool haveOpenpyxl() {
    // std::system returns 0 only if python3 could import openpyxl; otherwise the end-to-end tests
    // are skipped rather than failed.
    return std::filesystem::exists("/usr/bin/python3") &&
           std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0;
}

// One line per cell: "B7 str E1", "G11 str =SUM(G7:G10)", "B2 datetime 2024-03-01T00:00:00".
std::string readWithOpenpyxl(const std::filesystem::path& file, const std::vector<std::string>& cells,
                             const TempDir& folder) {
    // The script prints the active sheet's title and the Report name's target, then one line per
    // cell: its reference, the Python type name, and an ISO date for date values or the value
    // itself otherwise.
    const auto script = folder / "read.py";
    std::ofstream(script)
        << "import sys, openpyxl\n"
           "wb = openpyxl.load_workbook(sys.argv[1])\n"
           "ws = wb.active\n"
           "print(ws.title, wb.defined_names['Report'].attr_text)\n"
           "for ref in sys.argv[2:]:\n"
           "    v = ws[ref].value\n"
           "    print(ref, type(v).__name__, v.isoformat() if hasattr(v, 'isoformat') else v)\n";
    // The script and file paths are wrapped in single quotes; cell references are passed as they
    // are, each as one argument.
    std::string command = "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "'";
    for (const auto& cell : cells) {
        command += " " + cell;
    }
    std::string output;
    // stderr goes into the same output, so a Python error appears in the string and makes the
    // comparison fail with its message; if popen fails, the result is empty.
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        std::array<char, 512> buffer;
        while (fgets(buffer.data(), buffer.size(), pipe)) {
            output += buffer.data();
        }
        pclose(pipe);
    }
    return output;
}

// The order the generators use: open the template, rename the sheet, fill the named header cells,
// select the Report anchor, then make the workbook visible so that release writes it.
void prepare(WorkbookApp& app, const std::string& templ) {
    ASSERT_TRUE(app.addWorkbook(templ)) << app.lastError();
    ASSERT_TRUE(app.setActiveSheetName("Horalux"));
    // The leading '=' must stay text, as the openpyxl check shows ("str =1+1 is not a formula").
    ASSERT_TRUE(app.setNamedValue("ReportName", std::string("=1+1 is not a formula")));
    ASSERT_TRUE(app.setNamedValue("DateBegin", base::makeDateTime(2024, 3, 1)));
    ASSERT_TRUE(app.setNamedValue("DateEnd", base::makeDateTime(2024, 3, 31)));
    ASSERT_TRUE(app.setNamedValue("CompanyName", std::string("Velbrook & Co")));
    ASSERT_TRUE(app.selectNamed("Report"));
    ASSERT_TRUE(app.setVisible(true));
}

TEST(WorkbookAppEndToEnd, PlainTemplateGrowsItsBodyAndTotals) {
    if (!haveOpenpyxl()) {
        GTEST_SKIP() << "/usr/bin/python3 cannot import openpyxl";
    }
    TempDir folder;
    WorkbookApp app(folder / "plain.xlsx");
    prepare(app, (kTemplates / "plain.xltx").string());
    const std::vector<std::vector<host::CellValue>> rows = {
        {base::makeDateTime(2024, 3, 4), std::string("E1"), std::string("P01"), std::string("A1"),
         std::string("+49 30 1234"), base::DayFraction{0.5}, 100.0},
        {base::makeDateTime(2024, 3, 5), std::string("E2"), std::string("P01"), std::string("A2"),
         std::string("-minus"), base::DayFraction{0.25}, 50.5},
        {base::makeDateTime(2024, 3, 6), std::string("E1"), std::string("P02"), std::string("A1"),
         std::string("@at"), base::DayFraction{1.0}, 0.25}};
    int n = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ++n;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            // Data row n is written at relative row n + 1, one row below the anchor; Report reads
            // back as Horalux!$A$6, so the first row lands on row 7 and columns 1 to 7 give A to
            // G.
            ASSERT_TRUE(app.setValue(n + 1, static_cast<int>(c) + 1, rows[r][c])) << app.lastError();
        }
        if (r + 1 < rows.size()) {
            // A row is inserted below the one just written, for all rows but the last, and the
            // anchor is selected again before the next row. Three rows therefore take two inserts,
            // which moves the totals down so that their sums read F7:F10.
            ASSERT_TRUE(app.insertRow(n + 2));
            ASSERT_TRUE(app.selectNamed("Report"));
        }
    }
    const auto written = app.release();
    ASSERT_FALSE(written.empty()) << app.lastError();
    EXPECT_EQ(
        readWithOpenpyxl(written, {"A1", "B2", "G1", "A7", "B8", "E7", "E8", "E9", "G9", "A11", "F11", "G11"},
                         folder),
        "Horalux Horalux!$A$6\n"
        "A1 str =1+1 is not a formula\n"
        "B2 datetime 2024-03-01T00:00:00\n"
        "G1 str Velbrook & Co\n"
        "A7 datetime 2024-03-04T00:00:00\n"
        "B8 str E2\n"
        "E7 str +49 30 1234\n"
        "E8 str -minus\n"
        "E9 str @at\n"
        "G9 float 0.25\n"
        "A11 str Total\n"
        "F11 str =SUM(F7:F10)\n"
        "G11 str =SUM(G7:G10)\n");
}

TEST(WorkbookAppEndToEnd, CrossTemplateGrowsColumnsAndTakesTotalsFormulas) {
    if (!haveOpenpyxl()) {
        GTEST_SKIP() << "/usr/bin/python3 cannot import openpyxl";
    }
    TempDir folder;
    WorkbookApp app(folder / "cross.xlsx");
    prepare(app, (kTemplates / "cross.xltx").string());
    const std::vector<std::string> employees = {"E1", "E2", "E3"};
    // C is 4: column 1 holds the project names and columns 2 to 4 hold the three employees.
    const int C = 1 + static_cast<int>(employees.size());
    for (int c = 2; c <= C; ++c) {
        ASSERT_TRUE(app.setValue(1, c, employees[static_cast<std::size_t>(c - 2)]));
        if (c < C) {
            // A column is inserted after each header but the last, and the anchor is reselected;
            // the template's Total column thus moves out to E.
            ASSERT_TRUE(app.insertColumn(c + 1));
            ASSERT_TRUE(app.selectNamed("Report"));
        }
    }
    const std::vector<std::string> projects = {"P01", "P02"};
    const int R = static_cast<int>(projects.size());
    for (int r = 1; r <= R; ++r) {
        ASSERT_TRUE(app.setValue(r + 1, 1, projects[static_cast<std::size_t>(r - 1)]));
        for (int c = 2; c <= C; ++c) {
            // Values are 10 * r + c, so project 2 in column 4 holds 24, read back as D8.
            ASSERT_TRUE(app.setValue(r + 1, c, static_cast<double>(10 * r + c)));
        }
        // The row total goes in column C + 1 (E) and sums its own row from column 1 to C; for r =
        // 1 the addresses are $A$7 and $D$7, and the lower-case sum is read back as SUM.
        ASSERT_TRUE(app.setFormula(r + 1, C + 1,
                                   "=sum(" + app.address(r + 1, 1) + ":" + app.address(r + 1, C) + ")"));
        if (r < R) {
            ASSERT_TRUE(app.insertRow(r + 2));
            ASSERT_TRUE(app.selectNamed("Report"));
        }
    }
    for (int c = 2; c <= C + 1; ++c) {
        // The footer row is R + 2 (absolute row 9). Each column, the totals column included, sums
        // the data rows, for example $B$7:$B$8.
        ASSERT_TRUE(
            app.setFormula(R + 2, c, "=sum(" + app.address(2, c) + ":" + app.address(R + 1, c) + ")"));
    }
    const auto written = app.release();
    ASSERT_FALSE(written.empty()) << app.lastError();
    EXPECT_EQ(
        readWithOpenpyxl(
            written, {"B3", "F1", "A6", "B6", "D6", "E6", "A8", "D8", "E7", "E8", "A9", "B9", "E9"}, folder),
        "Horalux Horalux!$A$6\n"
        "B3 datetime 2024-03-31T00:00:00\n"
        "F1 str Velbrook & Co\n"
        "A6 str Project\n"
        "B6 str E1\n"
        "D6 str E3\n"
        "E6 str Total\n"
        "A8 str P02\n"
        "D8 int 24\n"
        "E7 str =SUM($A$7:$D$7)\n"
        "E8 str =SUM($A$8:$D$8)\n"
        "A9 str Total\n"
        "B9 str =SUM($B$7:$B$8)\n"
        "E9 str =SUM($E$7:$E$8)\n");
}

}  // namespace
}  // namespace horalux::workbook

namespace horalux::workbook {
namespace {

// The plain generator's walk over a two-level report (projects, then detail rows), as it inserts rows.
struct GroupNode {
    // The text written in column B for this row.
    std::string value;
    // Rows nested under this one, written straight after it; empty for a detail row.
    std::vector<GroupNode> children;
};

// Writes rows depth-first. n counts every row written so far and lands at relative row n + 1,
// column 2. A row is inserted after each group's children and between siblings, and Report is
// selected again after each insert.
void writeLevel(WorkbookApp& app, const std::vector<GroupNode>& rows, int& n) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ++n;
        ASSERT_TRUE(app.setValue(n + 1, 2, rows[i].value));
        if (!rows[i].children.empty()) {
            writeLevel(app, rows[i].children, n);
            ASSERT_TRUE(app.insertRow(n + 2));
            ASSERT_TRUE(app.selectNamed("Report"));
        }
        if (i + 1 < rows.size()) {
            ASSERT_TRUE(app.insertRow(n + 2));
            ASSERT_TRUE(app.selectNamed("Report"));
        }
    }
}

TEST(WorkbookAppGrouped, GroupedTemplateKeepsItsFooterBelowTheWholeBody) {
    TempDir folder;
    WorkbookApp app(folder / "grouped.xlsx");
    ASSERT_TRUE(app.addWorkbook((kTemplates / "plain-grouped.xltx").string()));
    ASSERT_TRUE(app.selectNamed("Report"));
    ASSERT_TRUE(app.setVisible(true));
    // Two projects with three detail rows take four inserts: one between d1 and d2, one after
    // P01's children, one between P01 and P02, and one after P02's children.
    const std::vector<GroupNode> projects = {{"P01", {{"d1", {}}, {"d2", {}}}}, {"P02", {{"d3", {}}}}};
    int n = 0;
    writeLevel(app, projects, n);
    const auto written = app.release();
    ASSERT_FALSE(written.empty()) << app.lastError();
    auto book = Workbook::open(written);
    const char* expected[] = {"P01", "d1", "d2", "P02", "d3"};
    // The five rows walked, n = 1 to 5, sit at relative rows 2 to 6 and are read back in that
    // order from rows 7 to 11.
    for (std::uint32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(book->cell({7 + k, 2}).text, expected[k]) << "row " << 7 + k;
    }
    // Four inserts: the footer moved from row 13 to 17 and nothing was written over it; its grand totals
    // grew with the body.
    EXPECT_EQ(book->cell({17, 1}).text, "Total");
    // The reader returns the formula without its leading '='; its range now runs to row 16, so it
    // covers all of the grown body.
    EXPECT_EQ(book->cell({17, 6}).text, "SUMIF(A7:A16,\"<> \",F7:F16)");
    EXPECT_EQ(book->cell({17, 7}).text, "SUMIF(A7:A16,\"<> \",G7:G16)");
    // The rows added but not written, 12 to 16, must stay empty, so nothing that was moved down
    // was left in them.
    for (std::uint32_t row = 12; row <= 16; ++row) {
        EXPECT_EQ(book->cell({row, 2}).kind, CellView::Kind::Empty) << "row " << row;
    }
}

}  // namespace
}  // namespace horalux::workbook
