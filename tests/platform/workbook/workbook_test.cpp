// The template engine on a small template holding one of each thing an insert must move.
#include "platform/workbook/workbook.h"

#include "tests/platform/workbook/fixtures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

namespace horalux::workbook {
namespace {

using testsupport::TempDir;
using testsupport::WorkbookSpec;

// The data sheet has frozen rows 1 to 3, data row 4 with styled cells, a total row 6, shared and
// array formulas at 7 and 8, a footer at 9 and a table at 11 to 12. InsertedTemplate inserts rows
// at 5 and 6 and a column at C. So each item at row 5 or below moves down two, and each at column
// C or right moves one, which kMoved checks. D6 quotes "B4" as text, which must not move.
constexpr const char* kDataSheet = R"(<dimension ref="A1:E12"/>
<sheetViews><sheetView workbookViewId="0"><pane ySplit="3" topLeftCell="A4" activePane="bottomLeft" state="frozen"/>
<selection pane="bottomLeft" activeCell="B4" sqref="B4"/></sheetView></sheetViews>
<sheetFormatPr defaultRowHeight="15"/>
<cols><col min="1" max="2" width="11" customWidth="1"/><col min="3" max="3" width="22" customWidth="1" style="2"/>
<col min="4" max="6" width="9" customWidth="1"/></cols>
<sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>Title</t></is></c></row>
<row r="3"><c r="A3" t="inlineStr"><is><t>Head</t></is></c><c r="B3" s="1" t="inlineStr"><is><t>Amount</t></is></c></row>
<row r="4" ht="20" customHeight="1"><c r="A4" s="1"/><c r="B4" s="2"/><c r="C4" s="1"/></row>
<row r="6"><c r="A6" t="inlineStr"><is><t>Total</t></is></c><c r="B6"><f>SUM(B4:B5)</f><v>0</v></c>
<c r="C6"><f>SUM(B:B)</f><v>0</v></c><c r="D6" t="str"><f>B3&amp;"B4"</f><v>x</v></c><c r="E6"><f>$B$4*2</f><v>0</v></c></row>
<row r="7"><c r="B7"><f t="shared" ref="B7:B8" si="0">B4+1</f><v>1</v></c><c r="C7"><f t="array" ref="C7:C8">B4:B5*2</f><v>0</v></c></row>
<row r="8"><c r="B8"><f t="shared" si="0"/><v>1</v></c></row>
<row r="9" ht="30" customHeight="1"><c r="A9" t="inlineStr"><is><t>Foot</t></is></c></row>
<row r="11"><c r="A11" t="inlineStr"><is><t>Name</t></is></c><c r="B11" t="inlineStr"><is><t>Value</t></is></c></row>
<row r="12"><c r="A12" t="inlineStr"><is><t>x</t></is></c><c r="B12"><v>1</v></c></row>
</sheetData>
<autoFilter ref="A3:C5"/>
<mergeCells count="3"><mergeCell ref="A1:C1"/><mergeCell ref="D4:D5"/><mergeCell ref="A9:C9"/></mergeCells>
<conditionalFormatting sqref="B4:B5"><cfRule type="expression" dxfId="0" priority="1"><formula>B4&gt;$E$9</formula></cfRule></conditionalFormatting>
<dataValidations count="1"><dataValidation type="list" sqref="C4:C5"><formula1>$A$9:$A$10</formula1></dataValidation></dataValidations>
<hyperlinks><hyperlink ref="A9" r:id="rIdH"/><hyperlink ref="B9" location="'Data Sheet'!A9" display="x"/></hyperlinks>
<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>
<rowBreaks count="2" manualBreakCount="2"><brk id="4" max="16383" man="1"/><brk id="6" max="16383" man="1"/></rowBreaks>
<drawing r:id="rIdD"/><legacyDrawing r:id="rIdV"/><tableParts count="1"><tablePart r:id="rIdT"/></tableParts>)";

// The other sheet points at the data sheet by its quoted name. B2 shares B1's formula shifted one
// row, so it reads 'Data Sheet'!B5, which the inserts at 5 and 6 move to B7. C1 keeps its cached
// 5.
constexpr const char* kOtherSheet = R"(<sheetData><row r="1"><c r="A1"><f>'Data Sheet'!B6*2</f><v>0</v></c>
<c r="B1"><f t="shared" ref="B1:B2" si="0">'Data Sheet'!B4</f><v>0</v></c><c r="C1"><f>Other2!A1</f><v>5</v></c></row>
<row r="2"><c r="B2"><f t="shared" si="0"/><v>0</v></c></row></sheetData>)";

WorkbookSpec richTemplate() {
    WorkbookSpec spec;
    spec.sheets = {{"Data Sheet", kDataSheet}, {"Other", kOtherSheet}};
    // Print_Area is local to the first sheet. Report and Footer are single cells on the data
    // sheet, Range spans two cells, Elsewhere lies on the other sheet and Constant is no
    // reference; namedCell must tell these cases apart.
    spec.definedNames =
        R"(<definedName name="_xlnm.Print_Area" localSheetId="0">'Data Sheet'!$A$1:$E$9</definedName>
<definedName name="Report">'Data Sheet'!$A$3</definedName><definedName name="Footer">'Data Sheet'!$A$9</definedName>
<definedName name="Range">'Data Sheet'!$A$3:$B$4</definedName><definedName name="Elsewhere">Other!$A$1</definedName>
<definedName name="Constant">0.5</definedName>)";
    // Relationships of the data sheet. The ids match the r:id values of kDataSheet's hyperlink,
    // tablePart, drawing and legacyDrawing; rIdM ties the comments part to the sheet only through
    // this list.
    spec.sheetRelationships[0] =
        std::string("<Relationship Id=\"rIdH\" Type=\"") + testsupport::kRelType +
        "hyperlink\" Target=\"https://example.org/\" TargetMode=\"External\"/>"
        "<Relationship Id=\"rIdT\" Type=\"" +
        testsupport::kRelType + "table\" Target=\"../tables/table1.xml\"/>" +
        "<Relationship Id=\"rIdD\" Type=\"" + testsupport::kRelType +
        "drawing\" Target=\"../drawings/drawing1.xml\"/><Relationship Id=\"rIdV\" Type=\"" +
        testsupport::kRelType + "vmlDrawing\" Target=\"../drawings/vmlDrawing1.vml\"/>" +
        "<Relationship Id=\"rIdM\" Type=\"" + testsupport::kRelType +
        "comments\" Target=\"../comments1.xml\"/>";
    // A picture over the footer (moves and, spanning nothing inserted, keeps its size), one over the data
    // rows that moves as a whole, a note on A9 with its legacy box.
    spec.extraParts["xl/drawings/drawing1.xml"] =
        "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\">"
        "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>8</xdr:row>"
        "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</xdr:col><xdr:colOff>0</"
        "xdr:colOff><xdr:row>9</xdr:row>"
        "<xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:clientData/></xdr:twoCellAnchor>"
        "<xdr:twoCellAnchor editAs=\"oneCell\"><xdr:from><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff>"
        "<xdr:row>3</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>6</xdr:col><xdr:colOff>0</"
        "xdr:colOff>"
        "<xdr:row>5</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:clientData/></xdr:twoCellAnchor></"
        "xdr:wsDr>";
    // Each added part gets a content type override so the package lists it.
    spec.extraOverrides["xl/drawings/drawing1.xml"] =
        "application/vnd.openxmlformats-officedocument.drawing+xml";
    // x:Anchor lists, zero-based, the left column and offset, top row and offset, right column and
    // offset, and bottom row and offset. After the inserts, top row 7 (row 8) becomes 9 and bottom
    // row 11 becomes 13. Right column 3 (D) becomes 4 and left column 1 (B) stays, giving "1, 15,
    // 9, 10, 4, 15, 13, 4". x:Row 8 becomes 10.
    spec.extraParts["xl/drawings/vmlDrawing1.vml"] =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><v:shape>"
        "<x:ClientData ObjectType=\"Note\"><x:Anchor>1, 15, 7, 10, 3, 15, 11, 4</x:Anchor><x:Row>8</x:Row>"
        "<x:Column>0</x:Column></x:ClientData></v:shape></xml>";
    spec.extraOverrides["xl/drawings/vmlDrawing1.vml"] =
        "application/vnd.openxmlformats-officedocument.vmlDrawing";
    // The note's cell A9 must follow to A11.
    spec.extraParts["xl/comments1.xml"] =
        std::string("<comments xmlns=\"") + testsupport::kMain +
        "\"><authors><author>a</author></authors><commentList><comment ref=\"A9\" "
        "authorId=\"0\"><text><t>note</t></text></comment></commentList></comments>";
    spec.extraOverrides["xl/comments1.xml"] =
        "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml";
    // Table over A11:B12 with its own filter; both refs must move to A13:B14.
    spec.extraParts["xl/tables/table1.xml"] =
        std::string("<?xml version=\"1.0\"?><table xmlns=\"") + testsupport::kMain +
        "\" id=\"1\" name=\"Table1\" displayName=\"Table1\" ref=\"A11:B12\"><autoFilter ref=\"A11:B12\"/>"
        "<tableColumns count=\"2\"><tableColumn id=\"1\" name=\"Name\"/><tableColumn id=\"2\" "
        "name=\"Value\"/>"
        "</tableColumns></table>";
    spec.extraOverrides["xl/tables/table1.xml"] =
        "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml";
    // Sheet titles in the document properties, the print area among them, qualified by the sheet
    // name; the renamed sheet's two entries must take the new name.
    spec.extraParts["docProps/app.xml"] =
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\"><TitlesOfParts>"
        "<vt:vector size=\"3\" baseType=\"lpstr\"><vt:lpstr>Data Sheet</vt:lpstr><vt:lpstr>Other</vt:lpstr>"
        "<vt:lpstr>'Data Sheet'!Print_Area</vt:lpstr></vt:vector></TitlesOfParts></Properties>";
    // A chart over the data rows with the values it showed when the template was saved.
    spec.extraParts["xl/charts/chart1.xml"] =
        "<c:chartSpace "
        "xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart><c:plotArea>"
        "<c:barChart><c:ser><c:tx><c:strRef><c:f>'Data Sheet'!$B$3</c:f></c:strRef></c:tx>"
        "<c:cat><c:strRef><c:f>'Data Sheet'!$A$4:$A$5</c:f><c:strCache><c:ptCount val=\"2\"/></c:strCache>"
        "</c:strRef></c:cat><c:val><c:numRef><c:f>'Data Sheet'!$B$4:$B$5</c:f><c:numCache><c:ptCount "
        "val=\"2\"/></c:numCache></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart></"
        "c:chartSpace>";
    // The series refs must grow with the inserted rows and the cached values be dropped, as kMoved
    // checks.
    spec.extraOverrides["xl/charts/chart1.xml"] =
        "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
    // The length 17 keeps the embedded NUL byte in the text; the part must come back byte for
    // byte.
    spec.extraParts["xl/media/logo.bin"] = std::string("\x89PNG\r\n\x1a\n\0\x01keep me", 17);
    return spec;
}

// The plain generator's pattern below the anchor (data row 4): write, insert below, write, ... then a
// column inserted left of C and the sheet renamed.
class InsertedTemplate : public ::testing::Test {
  protected:
    // Each write lands on the last data row and the next insert goes right below it, so the values
    // end in B4, B5 and B6 and old row 5 ends at 7. The column insert comes last and lies right of
    // B, so the written values stay in column B.
    void SetUp() override {
        const auto source = testsupport::buildWorkbook(folder / "rich.xltx", richTemplate());
        auto book = Workbook::open(source);
        // The rename comes before any insert; every qualifier naming the data sheet must read
        // Horalux in the saved file.
        book->renameSheet("Horalux");
        book->setValue({4, 2}, 10.0);
        book->insertRow(5);
        book->setValue({5, 2}, 20.0);
        book->insertRow(6);
        book->setValue({6, 2}, 30.0);
        book->insertColumn(3);
        output = folder / "out.xlsx";
        book->save(output);
    }

    // The temporary folder lives as long as the fixture, so output stays readable in each test.
    TempDir folder;
    std::filesystem::path output;
};

// One value to look up in a saved part by XPath; expected "(missing)" marks a node that must be
// absent.
struct PartExpectation {
    const char* part;
    const char* xpath;
    const char* attribute;  // empty: the element's text
    const char* expected;
};

// Worked cases: merge D4:D5 lies right of the inserted column, so D becomes E, and its end row 5
// becomes 7. Print area $A$1:$E$9 becomes $A$1:$F$11. The second picture has editAs="oneCell": its
// from and to rows stay 3 and 5 while its column 5 becomes 6.
const PartExpectation kMoved[] = {
    {"xl/worksheets/sheet1.xml", "//mergeCell[1]", "ref", "A1:D1"},  // spans the inserted column: grows
    {"xl/worksheets/sheet1.xml", "//mergeCell[2]", "ref", "E4:E7"},  // spans the inserted rows: grows
    {"xl/worksheets/sheet1.xml", "//mergeCell[3]", "ref", "A11:D11"},
    {"xl/worksheets/sheet1.xml", "//autoFilter", "ref", "A3:D7"},
    {"xl/worksheets/sheet1.xml", "//conditionalFormatting", "sqref", "B4:B7"},
    {"xl/worksheets/sheet1.xml", "//cfRule/formula", "", "B4>$F$11"},
    {"xl/worksheets/sheet1.xml", "//dataValidation", "sqref", "D4:D7"},
    {"xl/worksheets/sheet1.xml", "//dataValidation/formula1", "", "$A$11:$A$12"},
    {"xl/worksheets/sheet1.xml", "//hyperlink", "ref", "A11"},
    {"xl/worksheets/sheet1.xml", "//hyperlink[2]", "location", "Horalux!A11"},
    {"xl/drawings/drawing1.xml", "//xdr:twoCellAnchor[1]/xdr:from/xdr:row", "", "10"},
    {"xl/drawings/drawing1.xml", "//xdr:twoCellAnchor[1]/xdr:to/xdr:row", "", "11"},
    {"xl/drawings/drawing1.xml", "//xdr:twoCellAnchor[1]/xdr:to/xdr:col", "", "4"},
    {"xl/drawings/drawing1.xml", "//xdr:twoCellAnchor[2]/xdr:from/xdr:row", "", "3"},
    {"xl/drawings/drawing1.xml", "//xdr:twoCellAnchor[2]/xdr:to/xdr:row", "",
     "5"},  // moves whole, no stretch
    {"xl/drawings/drawing1.xml", "//xdr:twoCellAnchor[2]/xdr:from/xdr:col", "", "6"},
    {"xl/drawings/vmlDrawing1.vml", "//x:Anchor", "", "1, 15, 9, 10, 4, 15, 13, 4"},
    {"xl/drawings/vmlDrawing1.vml", "//x:Row", "", "10"},
    {"xl/comments1.xml", "//comment", "ref", "A11"},
    {"xl/worksheets/sheet1.xml", "//brk[1]", "id", "6"},  // above old row 5, which moved to 7
    {"xl/worksheets/sheet1.xml", "//brk[2]", "id", "8"},
    {"xl/worksheets/sheet1.xml", "//pane", "ySplit", "3"},  // inserts below the frozen rows leave them
    {"xl/worksheets/sheet1.xml", "//pane", "topLeftCell", "A4"},
    {"xl/worksheets/sheet1.xml", "//dimension", "ref", "A1:F14"},
    {"xl/worksheets/sheet1.xml", "//row[@r='5']", "ht", "20"},  // inserted rows take the height above
    {"xl/worksheets/sheet1.xml", "//row[@r='6']", "ht", "20"},
    {"xl/worksheets/sheet1.xml", "//row[@r='11']", "ht", "30"},
    {"xl/worksheets/sheet1.xml", "//c[@r='A5']", "s", "1"},  // ... and the cell formats above
    {"xl/worksheets/sheet1.xml", "//c[@r='B6']", "s", "2"},
    {"xl/worksheets/sheet1.xml", "//c[@r='C5']", "s", "2"},  // the inserted column: formats from the left
    {"xl/worksheets/sheet1.xml", "//c[@r='D5']", "s", "1"},
    {"xl/worksheets/sheet1.xml", "//col[1]", "max", "3"},  // widths: A:B, and C copies B
    {"xl/worksheets/sheet1.xml", "//col[2]", "min", "4"},
    {"xl/worksheets/sheet1.xml", "//col[2]", "width", "22"},
    {"xl/worksheets/sheet1.xml", "//col[3]", "max", "7"},
    {"xl/worksheets/sheet1.xml", "//c[@r='B8']/f", "", "SUM(B4:B7)"},
    {"xl/worksheets/sheet1.xml", "//c[@r='D8']/f", "", "SUM(B:B)"},
    {"xl/worksheets/sheet1.xml", "//c[@r='E8']/f", "", "B3&\"B4\""},
    {"xl/worksheets/sheet1.xml", "//c[@r='F8']/f", "", "$B$4*2"},
    {"xl/worksheets/sheet1.xml", "//c[@r='B9']/f", "", "B4+1"},  // shared formulas expanded
    {"xl/worksheets/sheet1.xml", "//c[@r='B10']/f", "", "B7+1"},
    {"xl/worksheets/sheet1.xml", "//c[@r='D9']/f", "ref", "D9:D10"},  // an array formula and its range
    {"xl/worksheets/sheet1.xml", "//c[@r='D9']/f", "", "B4:B7*2"},
    {"xl/worksheets/sheet1.xml", "//c[@r='B8']/v", "", "(missing)"},  // no stale cached values
    {"xl/worksheets/sheet1.xml", "//c[@r='E8']", "t", ""},
    {"xl/worksheets/sheet2.xml", "//c[@r='A1']/f", "", "Horalux!B8*2"},
    {"xl/worksheets/sheet2.xml", "//c[@r='B1']/f", "", "Horalux!B4"},
    {"xl/worksheets/sheet2.xml", "//c[@r='B2']/f", "", "Horalux!B7"},
    {"xl/worksheets/sheet2.xml", "//c[@r='C1']/v", "", "5"},  // formulas on other sheets only move
    {"xl/charts/chart1.xml", "//c:tx//c:f", "", "Horalux!$B$3"},
    {"xl/charts/chart1.xml", "//c:cat//c:f", "", "Horalux!$A$4:$A$7"},  // series grow with the rows
    {"xl/charts/chart1.xml", "//c:val//c:f", "", "Horalux!$B$4:$B$7"},
    {"xl/charts/chart1.xml", "//c:numCache", "", "(missing)"},  // no stale copies of the values
    {"xl/charts/chart1.xml", "//c:strCache", "", "(missing)"},
    {"xl/tables/table1.xml", "/table", "ref", "A13:B14"},
    {"xl/tables/table1.xml", "//autoFilter", "ref", "A13:B14"},
    {"xl/workbook.xml", "//sheet[1]", "name", "Horalux"},
    {"docProps/app.xml", "//vt:lpstr[1]", "", "Horalux"},
    {"docProps/app.xml", "//vt:lpstr[2]", "", "Other"},
    {"docProps/app.xml", "//vt:lpstr[3]", "", "Horalux!Print_Area"},
    {"xl/workbook.xml", "//definedName[@name='_xlnm.Print_Area']", "", "Horalux!$A$1:$F$11"},
    {"xl/workbook.xml", "//definedName[@name='Report']", "", "Horalux!$A$3"},
    {"xl/workbook.xml", "//definedName[@name='Footer']", "", "Horalux!$A$11"},
    {"xl/workbook.xml", "//definedName[@name='Elsewhere']", "", "Other!$A$1"},
    {"xl/workbook.xml", "//calcPr", "fullCalcOnLoad", "1"},
    {"[Content_Types].xml", "//Override[@PartName='/xl/workbook.xml']", "ContentType",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
    {"[Content_Types].xml", "//Override[@PartName='/xl/calcChain.xml']", "ContentType", "(missing)"},
    {"xl/_rels/workbook.xml.rels", "//Relationship[@Id='rIdC']", "Id", "(missing)"},
};

// Each part is parsed once, on its first expectation, and reused for the rest; a mismatch message
// names the part and the path.
TEST_F(InsertedTemplate, EverythingBelowAndRightMoves) {
    std::map<std::string, pugi::xml_document> parts;
    for (const auto& e : kMoved) {
        if (!parts.count(e.part)) {
            parts[e.part] = testsupport::readPart(output, e.part);
        }
        EXPECT_EQ(testsupport::valueAt(parts[e.part], e.xpath, e.attribute), e.expected)
            << e.part << " " << e.xpath;
    }
}

TEST_F(InsertedTemplate, ReadsBackWithValuesWhereTheyWereWritten) {
    auto book = Workbook::open(output);
    EXPECT_EQ(book->sheetName(), "Horalux");
    const std::pair<CellPos, double> numbers[] = {
        {{4, 2}, 10.0}, {{5, 2}, 20.0}, {{6, 2}, 30.0}, {{14, 2}, 1.0}};
    for (const auto& [pos, value] : numbers) {
        const auto cell = book->cell(pos);
        EXPECT_EQ(cell.kind, CellView::Kind::Number) << cellName(pos);
        EXPECT_EQ(cell.number, value) << cellName(pos);
    }
    EXPECT_EQ(book->cell({11, 1}).text, "Foot");
    // A formula cell reads back as its formula text; the total's range grew from B4:B5 to B4:B7.
    EXPECT_EQ(book->cell({8, 2}).text, "SUM(B4:B7)");
    EXPECT_EQ(book->namedCell("Footer"), (CellPos{11, 1}));
    // No calculation chain part is written.
    EXPECT_FALSE(Package::read(output).has("xl/calcChain.xml"));
    EXPECT_EQ(Package::read(output).part("xl/media/logo.bin"),
              std::string("\x89PNG\r\n\x1a\n\0\x01keep me", 17));
}

// A header cell of the table's first column already reads "Column2", so a generated name must skip
// it.
TEST(WorkbookTables, AColumnInsertedInsideATableBecomesOneOfItsColumns) {
    TempDir folder;
    WorkbookSpec spec;
    spec.sheets = {
        {"S",
         "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Column2</t></is></c><c r=\"B1\" "
         "t=\"inlineStr\"><is><t>B</t></is></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></c>"
         "<c r=\"B2\"><v>2</v></c></row></sheetData><tableParts count=\"1\"><tablePart r:id=\"rIdT\"/>"
         "</tableParts>"}};
    spec.sheetRelationships[0] = std::string("<Relationship Id=\"rIdT\" Type=\"") + testsupport::kRelType +
                                 "table\" Target=\"../tables/table1.xml\"/>";
    spec.extraParts["xl/tables/table1.xml"] =
        std::string("<table xmlns=\"") + testsupport::kMain +
        "\" id=\"1\" name=\"T\" displayName=\"T\" ref=\"A1:B2\"><tableColumns count=\"2\"><tableColumn "
        "id=\"1\" "
        "name=\"Column2\"/><tableColumn id=\"2\" name=\"B\"/></tableColumns></table>";
    spec.extraOverrides["xl/tables/table1.xml"] =
        "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml";
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xltx", spec));
    // Column B lies inside the table's A:B, so the table grows to A:C.
    book->insertColumn(2);
    book->insertColumn(5);  // right of the table: not one of its columns
    book->save(folder / "out.xlsx");
    const auto table = testsupport::readPart(folder / "out.xlsx", "xl/tables/table1.xml");
    EXPECT_EQ(testsupport::valueAt(table, "/table", "ref"), "A1:C2");
    EXPECT_EQ(testsupport::valueAt(table, "//tableColumns", "count"), "3");
    EXPECT_EQ(testsupport::valueAt(table, "//tableColumn[2]", "name"), "Column3");  // "Column2" is taken
    // The new column gets id 3, one past the ids 1 and 2 already in use.
    EXPECT_EQ(testsupport::valueAt(table, "//tableColumn[2]", "id"), "3");
    EXPECT_EQ(testsupport::valueAt(table, "//tableColumn[3]", "name"), "B");
    // The header cell B1 of the new column holds its name, so the sheet and the table agree.
    EXPECT_EQ(Workbook::open(folder / "out.xlsx")->cell({1, 2}).text, "Column3");
}

TEST(WorkbookNames, OnlyNamesOfOneCellOnTheEditedSheetAreCells) {
    TempDir folder;
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xltx", richTemplate()));
    EXPECT_EQ(book->namedCell("report"), (CellPos{3, 1}));  // names match regardless of case
    // Each failing name is paired with text its error message must contain.
    const std::pair<const char*, const char*> failures[] = {{"Range", "range"},
                                                            {"Elsewhere", "another sheet"},
                                                            {"Constant", "does not refer to one cell"},
                                                            {"Missing", "no name"}};
    for (const auto& [name, why] : failures) {
        try {
            book->namedCell(name);
            ADD_FAILURE() << name << " was accepted";
        } catch (const WorkbookError& e) {
            EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
        }
    }
    // A name below an insert follows it.
    book->insertRow(4);
    // Footer at A9 lies at or below row 4, so it moves to A10, while Report at A3 stays.
    EXPECT_EQ(book->namedCell("Footer"), (CellPos{10, 1}));
    EXPECT_EQ(book->namedCell("Report"), (CellPos{3, 1}));
}

// Names are looked up once and kept: asked for again after inserts, under any spelling, each is where its cell
// has moved to, and a name that is not one cell stays an error.
TEST(WorkbookNames, ANameAskedForAgainIsWhereItsCellHasMoved) {
    TempDir folder;
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xltx", richTemplate()));
    // The first lookups happen before any insert.
    ASSERT_EQ(book->namedCell("Report"), (CellPos{3, 1}));
    ASSERT_EQ(book->namedCell("Footer"), (CellPos{9, 1}));
    struct Insert {
        bool row;
        std::uint32_t at;
        CellPos report;
        CellPos footer;
    };
    // Each insert applies on top of all before it, and report and footer give the places
    // afterwards. After the row at 4, Footer is at 10; the row at 1 moves both down one (4 and
    // 11); the column at 1 moves both to column 2. The column at 3 and the row at 12 lie beyond
    // both. The row at 11 pushes Footer from 11 to 12: an insert at a cell's own row moves it.
    const Insert inserts[] = {
        {true, 4, {3, 1}, {10, 1}},   // a row between them
        {true, 1, {4, 1}, {11, 1}},   // a row above both
        {false, 1, {4, 2}, {11, 2}},  // a column left of both
        {false, 3, {4, 2}, {11, 2}},  // a column right of both
        {true, 12, {4, 2}, {11, 2}},  // a row below both
        {true, 11, {4, 2}, {12, 2}},  // a row at the footer's own place
    };
    for (const auto& insert : inserts) {
        SCOPED_TRACE(std::string(insert.row ? "row " : "column ") + std::to_string(insert.at));
        if (insert.row) {
            book->insertRow(insert.at);
        } else {
            book->insertColumn(insert.at);
        }
        for (const char* spelling : {"Report", "REPORT", "report"}) {
            EXPECT_EQ(book->namedCell(spelling), insert.report) << spelling;
        }
        EXPECT_EQ(book->namedCell("Footer"), insert.footer);
        for (const char* failing : {"Range", "Missing", "Range"}) {
            EXPECT_THROW(book->namedCell(failing), WorkbookError) << failing;
        }
    }
    // Selecting the looked-up cell makes it the active cell.
    book->select(book->namedCell("report"));
    EXPECT_EQ(book->activeCell(), (CellPos{4, 2}));
}

// --- values ---

WorkbookSpec plainSheet(bool date1904 = false) {
    // One sheet whose A1 has style 2 and carries the name Report; date1904 picks the workbook's
    // date system.
    WorkbookSpec spec;
    spec.date1904 = date1904;
    spec.sheets = {{"S", "<sheetData><row r=\"1\"><c r=\"A1\" s=\"2\"/></row></sheetData>"}};
    spec.definedNames = "<definedName name=\"Report\">S!$A$1</definedName>";
    return spec;
}

// Texts that could read as formulas (a leading =, +, - or @), spaces, line breaks, control
// characters, the _xHHHH_ escape form, XML specials and non-ASCII text must all come back
// unchanged as text.
TEST(WorkbookValues, TextIsNeverAFormula) {
    TempDir folder;
    WorkbookSpec spec = plainSheet();
    spec.isTemplate = false;  // a workbook serves as a template as well
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xlsx", spec));
    const std::string texts[] = {
        "=SUM(A1:A3)",      "+1",       "-2",      "@x",     "=\"quoted\"", " two  spaces ", "line\nbreak",
        "tab\tand\rreturn", "bell\x07", "_x0041_", "<&>\"'", "Zürich €"};
    // One text per row from row 2 down, in column A.
    std::uint32_t row = 2;
    for (const auto& text : texts) {
        book->setValue({row++, 1}, text);
    }
    book->save(folder / "out.xlsx");
    auto back = Workbook::open(folder / "out.xlsx");
    const auto sheet = testsupport::readPart(folder / "out.xlsx", "xl/worksheets/sheet1.xml");
    // No <f> element may appear anywhere in the sheet.
    EXPECT_FALSE(sheet.select_node("//f")) << "a text became a formula";
    row = 2;
    for (const auto& text : texts) {
        const auto cell = back->cell({row++, 1});
        EXPECT_EQ(cell.kind, CellView::Kind::Text) << text;
        EXPECT_EQ(cell.text, text);
    }
}

// A sheet whose elements carry a namespace prefix keeps it on every element written, each kind of cell
// included, and reads back with the values written.
TEST(WorkbookValues, ASheetWithPrefixedElementsIsWrittenWithItsPrefix) {
    TempDir folder;
    WorkbookSpec spec = plainSheet();
    // Replaces the sheet part with one whose elements all carry the x: prefix.
    spec.extraParts["xl/worksheets/sheet1.xml"] =
        std::string("<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"") + testsupport::kMain +
        "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" s=\"2\"/></x:row></x:sheetData></x:worksheet>";
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xltx", spec));
    book->setValue({2, 1}, 1.5);
    book->setValue({2, 2}, std::string(" spaced "));
    book->setValue({3, 1}, std::string("plain & simple"));
    book->setValue({3, 2}, true);
    book->setFormula({4, 1}, "SUM(A2:A3)");
    book->save(folder / "out.xlsx");

    const auto sheet = testsupport::readPart(folder / "out.xlsx", "xl/worksheets/sheet1.xml");
    // Selects every element whose qualified name does not start with x:; there must be none.
    EXPECT_TRUE(sheet.select_nodes("//*[not(starts-with(name(), 'x:'))]").empty())
        << "an element without the sheet's prefix";
    const std::pair<const char*, const char*> cells[] = {
        {"//x:c[@r='A1']", ""},          {"//x:c[@r='A2']/x:v", "1.5"},
        {"//x:c[@r='B2']/x:is/x:t", " spaced "}, {"//x:c[@r='A3']/x:is/x:t", "plain & simple"},
        {"//x:c[@r='B3']/x:v", "1"},      {"//x:c[@r='A4']/x:f", "SUM(A2:A3)"}};
    for (const auto& [path, text] : cells) {
        const auto node = sheet.select_node(path).node();
        ASSERT_TRUE(node) << path;
        EXPECT_EQ(std::string(node.text().get()), text) << path;
    }
    EXPECT_EQ(testsupport::valueAt(sheet, "//x:c[@r='A1']", "s"), "2");
    // Leading and trailing spaces need xml:space="preserve" to survive reading.
    EXPECT_EQ(testsupport::valueAt(sheet, "//x:c[@r='B2']/x:is/x:t", "xml:space"), "preserve");
    // Text is written as an inline string.
    EXPECT_EQ(testsupport::valueAt(sheet, "//x:c[@r='B2']", "t"), "inlineStr");
    auto back = Workbook::open(folder / "out.xlsx");
    EXPECT_EQ(back->cell({2, 1}).number, 1.5);
    EXPECT_EQ(back->cell({2, 2}).text, " spaced ");
    EXPECT_EQ(back->cell({3, 1}).text, "plain & simple");
    EXPECT_EQ(back->cell({3, 2}).kind, CellView::Kind::Boolean);
    EXPECT_EQ(back->cell({4, 1}).text, "SUM(A2:A3)");
}

// A cell written again holds what was written last, of whatever kind; a workbook saved, edited and saved
// again gives two whole files, each as it stood.
TEST(WorkbookValues, ACellWrittenAgainHoldsTheLastValueAndEachSaveIsWhole) {
    // A cell's first and last value, and what it must read back as.
    struct Overwrite {
        host::CellValue first;
        host::CellValue last;
        CellView::Kind kind;
        double number;
        std::string text;
    };
    // Worked: 40000 x's come back cut to kMaxCellText, and an empty string leaves the cell empty
    // rather than holding empty text.
    const Overwrite cases[] = {
        {std::string("text"), 2.5, CellView::Kind::Number, 2.5, ""},
        {7.0, std::string("then text"), CellView::Kind::Text, 0.0, "then text"},
        {std::string("a"), std::string(40000, 'x'), CellView::Kind::Text, 0.0,
         std::string(kMaxCellText, 'x')},
        {std::string("long text before an empty one"), std::string(), CellView::Kind::Empty, 0.0, ""},
        {true, std::string("Zürich"), CellView::Kind::Text, 0.0, "Zürich"},
    };
    TempDir folder;
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xltx", plainSheet()));
    std::uint32_t col = 1;
    // Each case gets its own column of row 2, written twice.
    for (const auto& c : cases) {
        book->setValue({2, col}, c.first);
        book->setValue({2, col++}, c.last);
    }
    // The first save comes before the later edits. The second follows a write to A3 and a row
    // inserted at 2, so row 2 moves to 3 and A3 to A4.
    book->save(folder / "first.xlsx");
    book->setValue({3, 1}, std::string("later"));
    book->insertRow(2);
    book->save(folder / "second.xlsx");

    const auto first = Workbook::open(folder / "first.xlsx");
    const auto second = Workbook::open(folder / "second.xlsx");
    col = 1;
    for (const auto& c : cases) {
        // The same cell is at row 2 in the first file and row 3 in the second.
        for (const auto& [saved, row] : {std::pair{first.get(), 2u}, std::pair{second.get(), 3u}}) {
            const CellView cell = saved->cell({row, col});
            EXPECT_EQ(cell.kind, c.kind) << "column " << col << ", row " << row;
            EXPECT_EQ(cell.number, c.number) << "column " << col << ", row " << row;
            EXPECT_EQ(cell.text, c.text) << "column " << col << ", row " << row;
        }
        ++col;
    }
    EXPECT_EQ(first->cell({3, 1}).kind, CellView::Kind::Empty);
    EXPECT_EQ(second->cell({4, 1}).text, "later");
    // The inserted row 2 is empty.
    EXPECT_EQ(second->cell({2, 1}).kind, CellView::Kind::Empty);
}

// A value, the date system, the serial it must be stored as and the number format its cell gets.
struct DateCase {
    const char* what;
    host::CellValue value;
    bool date1904;
    double serial;
    int numFmtId;  // -1: the custom "[h]:mm"
};

class WorkbookDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(WorkbookDates, AreSerialNumbersWithADateFormat) {
    const auto& c = GetParam();
    TempDir folder;
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xltx", plainSheet(c.date1904)));
    book->setValue({3, 1}, c.value);
    book->save(folder / "out.xlsx");
    auto back = Workbook::open(folder / "out.xlsx");
    const auto cell = back->cell({3, 1});
    EXPECT_EQ(cell.kind, CellView::Kind::Number);
    // EXPECT_DOUBLE_EQ allows the small rounding of a day fraction.
    EXPECT_DOUBLE_EQ(cell.number, c.serial);
    // The style index the cell carries leads to its number format.
    const auto format = back->numberFormat(cell.style);
    if (c.numFmtId < 0) {
        EXPECT_EQ(format.code, "[h]:mm");
    } else {
        EXPECT_EQ(format.id, c.numFmtId);
    }
}

// Worked: serials count days with 1900-01-01 as 1 and include a 29 February 1900, so 28 February
// is 59 and 1 March is 61. 13:30 adds 13.5/24 = 0.5625. The 1904 system starts 1462 days later, so
// 45356 becomes 43894. 1899-12-30 is day 0, so 06:00 is 0.25. Formats 14, 22 and 20 are the
// built-in date, date-and-time and time formats; a DayFraction gets the custom "[h]:mm".
INSTANTIATE_TEST_SUITE_P(
    Values, WorkbookDates,
    ::testing::Values(DateCase{"day", base::makeDateTime(2024, 3, 5), false, 45356.0, 14},
                      DateCase{"day_and_time", base::makeDateTime(2024, 3, 5, 13, 30), false, 45356.5625, 22},
                      DateCase{"first_of_march_1900", base::makeDateTime(1900, 3, 1), false, 61.0, 14},
                      DateCase{"before_the_false_leap_day", base::makeDateTime(1900, 2, 28), false, 59.0, 14},
                      DateCase{"first_day", base::makeDateTime(1900, 1, 1), false, 1.0, 14},
                      DateCase{"system_1904", base::makeDateTime(2024, 3, 5), true, 43894.0, 14},
                      DateCase{"time_of_day", base::makeDateTime(1899, 12, 30, 6), false, 0.25, 20},
                      DateCase{"duration", base::DayFraction{1.5}, false, 1.5, -1}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(WorkbookValues, AFormattedCellKeepsItsFormatAndOthersStayAsWritten) {
    TempDir folder;
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xltx", plainSheet()));
    book->setValue({1, 1}, base::makeDateTime(2024, 3, 5));  // the template formats A1 with "0.000"
    book->setValue({2, 1}, true);
    book->setValue({2, 2}, -0.125);
    book->setValue({2, 3}, 3.0);
    book->setValue({2, 3}, std::monostate{});  // emptied again
    // The leading = is dropped, and the function name comes back in capitals.
    book->setFormula({2, 4}, "=sum(B2:B2)*2");
    // Each failing write throws and leaves E2 empty: an infinite number, a date before the first
    // day of the 1900 system, and a formula with a control character.
    EXPECT_THROW(book->setValue({2, 5}, std::numeric_limits<double>::infinity()), WorkbookError);
    EXPECT_THROW(book->setValue({2, 5}, base::makeDateTime(1899, 12, 31)), WorkbookError);
    EXPECT_THROW(book->setFormula({2, 5}, "=A1&\"\x01\""), WorkbookError);
    book->save(folder / "out.xlsx");
    auto back = Workbook::open(folder / "out.xlsx");
    // A1 keeps its template style 2 though a date was written into it.
    EXPECT_EQ(back->cell({1, 1}).style, 2);
    EXPECT_EQ(back->cell({2, 1}).kind, CellView::Kind::Boolean);
    // A boolean reads back with number 1 for true.
    EXPECT_EQ(back->cell({2, 1}).number, 1.0);
    EXPECT_EQ(back->cell({2, 2}).number, -0.125);
    EXPECT_EQ(back->cell({2, 3}).kind, CellView::Kind::Empty);
    EXPECT_EQ(back->cell({2, 4}).text, "SUM(B2:B2)*2");
    EXPECT_EQ(back->cell({2, 5}).kind, CellView::Kind::Empty);
}

TEST(WorkbookValues, FormulasBindToTheCellsTheyNameWhenSet) {
    TempDir folder;
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xltx", plainSheet()));
    book->setFormula({3, 4}, "=SUM($A$3:$C$3)");  // a cross report's row total
    book->insertRow(4);                           // below it: nothing changes
    book->insertRow(3);                           // above it: the row moves
    book->insertColumn(2);                        // inside the range: it grows
    // A formula set after the inserts is bound to the cells as they now lie, so it stays as
    // written.
    book->setFormula({6, 2}, "=SUM(B2:B5)");
    // Worked: D3 moved to D4 with the row at 3, then to E4 with the column at 2. Its range A:C
    // grew to A:D and its row 3 became 4, absolute parts included.
    EXPECT_EQ(book->cell({4, 5}).text, "SUM($A$4:$D$4)");
    book->save(folder / "out.xlsx");
    const auto sheet = testsupport::readPart(folder / "out.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_EQ(testsupport::valueAt(sheet, "//c[@r='E4']/f", ""), "SUM($A$4:$D$4)");
    EXPECT_EQ(testsupport::valueAt(sheet, "//c[@r='B6']/f", ""), "SUM(B2:B5)");
}

// Regional settings of the process (decimal comma, a zone far from UTC) never reach the file.
TEST(WorkbookValues, RegionalSettingsDoNotLeakIntoTheFile) {
    // A numpunct facet whose decimal point is a comma, installed as the global locale.
    struct CommaDecimal : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // locale::global returns the previous locale, restored after the save.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const char* zone = std::getenv("TZ");
    const std::string previousZone = zone ? zone : "";
    // A zone far from UTC; tzset makes the C library read TZ again.
    setenv("TZ", "Pacific/Auckland", 1);
    tzset();
    TempDir folder;
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xltx", plainSheet()));
    book->setValue({3, 1}, 1234.5);
    book->setValue({3, 2}, base::makeDateTime(2024, 3, 5, 23, 0));
    book->save(folder / "out.xlsx");
    // Restored right after the save, so the file is read back under the usual settings.
    std::locale::global(previous);
    // TZ is put back when it was set and removed when it was not.
    zone ? setenv("TZ", previousZone.c_str(), 1) : unsetenv("TZ");
    tzset();
    const auto sheet = testsupport::readPart(folder / "out.xlsx", "xl/worksheets/sheet1.xml");
    // The decimal point in the file is a dot whatever the locale.
    EXPECT_EQ(testsupport::valueAt(sheet, "//c[@r='A3']/v", ""), "1234.5");
    // 23:00 on 2024-03-05 is 45356 + 23/24, with no shift for the zone.
    EXPECT_DOUBLE_EQ(std::stod(testsupport::valueAt(sheet, "//c[@r='B3']/v", "")), 45356.0 + 23.0 / 24.0);
}

// --- limits ---

TEST(WorkbookLimits, NothingIsPushedOffTheSheetAndNoWriteLandsPastIt) {
    TempDir folder;
    WorkbookSpec spec = plainSheet();
    // XFD1 fills the last column and A1048576 the last row, so any row or column insert would push
    // a cell off the sheet.
    spec.sheets[0].second =
        "<sheetData><row r=\"1\"><c r=\"XFD1\"><v>1</v></c></row><row r=\"1048576\"><c "
        "r=\"A1048576\"><v>2</v></c>"
        "</row></sheetData>";
    auto book = Workbook::open(testsupport::buildWorkbook(folder / "t.xltx", spec));
    // Both inserts throw rather than drop a cell.
    EXPECT_THROW(book->insertRow(5), WorkbookError);
    EXPECT_THROW(book->insertColumn(5), WorkbookError);
    // Writes one past the last row or column throw; the last cell itself, XFD1048576, takes a
    // value.
    EXPECT_THROW(book->setValue({1048577, 1}, 1.0), WorkbookError);
    EXPECT_THROW(book->setValue({1, 16385}, 1.0), WorkbookError);
    book->setValue({1048576, 16384}, 3.0);
    book->save(folder / "out.xlsx");
    auto back = Workbook::open(folder / "out.xlsx");
    EXPECT_EQ(back->cell({1048576, 1}).number, 2.0);
    EXPECT_EQ(back->cell({1, 16384}).number, 1.0);
    EXPECT_EQ(back->cell({1048576, 16384}).number, 3.0);
}

TEST(WorkbookLimits, ArchivesAreReadWithinLimits) {
    TempDir folder;
    const auto path = testsupport::buildWorkbook(folder / "t.xltx", plainSheet());
    PackageLimits small;
    // A 256-byte cap on any one part, under which the test expects opening this workbook to fail.
    small.maxPartSize = 256;
    EXPECT_THROW(Workbook::open(path, small), WorkbookError);
    // 4 MiB of zero bytes packs far tighter than 50 to 1, so reading under maxRatio 50 must fail
    // with the stated message.
    testsupport::writeParts(folder / "bomb.xlsx", {{"zeros.bin", std::string(4u << 20, '\0')}});
    PackageLimits ratio;
    ratio.maxRatio = 50;
    try {
        Package::read(folder / "bomb.xlsx", ratio);
        ADD_FAILURE() << "a highly compressed part was unpacked";
    } catch (const WorkbookError& e) {
        EXPECT_NE(std::string(e.what()).find("more than a workbook can hold"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace horalux::workbook
