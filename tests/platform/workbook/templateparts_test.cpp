// Parts of a template that must not reach a delivered workbook: names that point outside the package and
// links to other workbooks are left out, and the user is told.
#include "platform/workbook/workbookapp.h"

#include "tests/platform/workbook/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace horalux::workbook {
namespace {

using testsupport::TempDir;
using testsupport::WorkbookSpec;

// Content type given to the external link part in [Content_Types].xml, so the template lists it as
// a link part.
constexpr const char* kExternalLinkType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml";

// One sheet with B3 in a row of its own and the name Report on it, the anchor that deliver
// selects.
WorkbookSpec anchoredSheet() {
    WorkbookSpec spec;
    spec.sheets = {{"Sheet1", "<sheetData><row r=\"3\"><c r=\"B3\"/></row></sheetData>"}};
    spec.definedNames = "<definedName name=\"Report\">Sheet1!$B$3</definedName>";
    return spec;
}

// Opens the template, writes one value and saves: the delivered workbook and what the app noted.
std::pair<Package, std::vector<std::string>> deliver(const std::filesystem::path& templ,
                                                     const TempDir& folder) {
    // Report names B3, and setValue(1, 1, ...) after selectNamed writes the selected cell itself,
    // which the tests read back as cell {3, 2}.
    WorkbookApp app(folder / "out.xlsx");
    EXPECT_TRUE(app.addWorkbook(templ.string())) << app.lastError();
    EXPECT_TRUE(app.selectNamed("Report")) << app.lastError();
    EXPECT_TRUE(app.setValue(1, 1, std::string("row")));
    EXPECT_TRUE(app.setVisible(true));
    EXPECT_EQ(app.release(), (folder / "out.xlsx").string()) << app.lastError();
    // Returns the saved archive as read back, together with the notes the app gathered while
    // delivering.
    return {Package::read(folder / "out.xlsx"), app.notes()};
}

// True when any note contains the text as a substring.
bool mentions(const std::vector<std::string>& notes, const std::string& text) {
    return std::any_of(notes.begin(), notes.end(),
                       [&](const std::string& note) { return note.find(text) != std::string::npos; });
}

TEST(TemplateParts, NamesOutsideThePackageAreLeftOutAndNoted) {
    // Each name leaves the package a different way: a leading step up, an absolute path, a step up
    // past the root after a folder, and the same with backslashes.
    const std::vector<std::string> outside = {"../escape.txt", "/etc/cron.d/x", "xl/../../up.txt",
                                              "xl\\..\\win.txt"};
    TempDir folder;
    WorkbookSpec spec = anchoredSheet();
    for (const std::string& name : outside) {
        spec.extraParts[name] = "not for the report";
    }
    // Two dots inside a file name are not a path step, so this part stays.
    spec.extraParts["xl/media/inside..name.txt"] = "a part of the package";
    const auto [delivered, notes] = deliver(testsupport::buildWorkbook(folder / "t.xltx", spec), folder);
    for (const std::string& name : outside) {
        EXPECT_FALSE(delivered.has(name)) << name;
        // The note must quote the dropped name.
        EXPECT_TRUE(mentions(notes, "\"" + name + "\"")) << name;
    }
    EXPECT_TRUE(delivered.has("xl/media/inside..name.txt")) << "two dots inside a name are no step up";
    EXPECT_EQ(Workbook::open(folder / "out.xlsx")->cell({3, 2}).text, "row");
}

TEST(TemplateParts, LinksToOtherWorkbooksAreLeftOutWithEverythingThatNamesThem) {
    TempDir folder;
    WorkbookSpec spec = anchoredSheet();
    // An external link part and its relationships, whose only target is a file outside the package
    // marked External.
    spec.extraParts["xl/externalLinks/externalLink1.xml"] =
        std::string("<?xml version=\"1.0\"?><externalLink xmlns=\"") + testsupport::kMain +
        "\"><externalBook r:id=\"rId1\" xmlns:r=\"" + testsupport::kRel + "\"/></externalLink>";
    spec.extraParts["xl/externalLinks/_rels/externalLink1.xml.rels"] =
        std::string(
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
            "2006/relationships\"><Relationship Id=\"rId1\" Type=\"") +
        testsupport::kRelType +
        "externalLinkPath\" Target=\"file:///srv/secret/prices.xlsx\" TargetMode=\"External\"/>"
        "</Relationships>";
    spec.extraOverrides["xl/externalLinks/externalLink1.xml"] = kExternalLinkType;
    const auto templ = testsupport::buildWorkbook(folder / "t.xltx", spec);
    {
        // Rewrites the built template in place. A workbook relationship rIdX to the link part goes
        // just before </Relationships>. externalReferences goes just before definedNames, its
        // place in the workbook element's child order.
        Package package = Package::read(templ);
        std::string rels = package.part("xl/_rels/workbook.xml.rels");
        rels.insert(rels.rfind("</Relationships>"),
                    std::string("<Relationship Id=\"rIdX\" Type=\"") + testsupport::kRelType +
                        "externalLink\" Target=\"externalLinks/externalLink1.xml\"/>");
        package.setPart("xl/_rels/workbook.xml.rels", rels);
        std::string book = package.part("xl/workbook.xml");
        book.insert(book.find("<definedNames>"),
                    "<externalReferences><externalReference r:id=\"rIdX\"/></externalReferences>");
        package.setPart("xl/workbook.xml", book);
        package.write(templ);
    }
    // Every trace of the link must be gone: the part, its relationships, the workbook's
    // relationship and reference, and the content type override.
    const auto [delivered, notes] = deliver(templ, folder);
    EXPECT_FALSE(delivered.has("xl/externalLinks/externalLink1.xml"));
    EXPECT_FALSE(delivered.has("xl/externalLinks/_rels/externalLink1.xml.rels"));
    EXPECT_EQ(delivered.part("xl/_rels/workbook.xml.rels").find("externalLink"), std::string::npos);
    EXPECT_EQ(delivered.part("xl/workbook.xml").find("externalReference"), std::string::npos);
    EXPECT_EQ(delivered.part("[Content_Types].xml").find("externalLink"), std::string::npos);
    EXPECT_TRUE(mentions(notes, "link to another workbook was left out")) << ::testing::PrintToString(notes);
    // The cell written through the name still reads back.
    EXPECT_EQ(Workbook::open(folder / "out.xlsx")->cell({3, 2}).text, "row");
}

TEST(TemplateParts, AnOrdinaryTemplateIsDeliveredWithoutNotes) {
    TempDir folder;
    const auto [delivered, notes] =
        deliver(testsupport::buildWorkbook(folder / "t.xltx", anchoredSheet()), folder);
    // An ordinary template produces no notes at all.
    EXPECT_TRUE(notes.empty()) << ::testing::PrintToString(notes);
    EXPECT_TRUE(delivered.has("xl/workbook.xml"));
}

}  // namespace
}  // namespace horalux::workbook
