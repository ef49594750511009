// Small workbook packages built in a test's temporary folder, and helpers that read output parts back.
#pragma once

#include "platform/workbook/package.h"
#include "tests/support/tempdir.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>

namespace horalux::testsupport {

using workbook::Package;

inline const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline const char* kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A workbook whose sheets are given as the inner XML of <worksheet> (sheetData included).
struct WorkbookSpec {
    bool isTemplate = true;
    bool date1904 = false;
    std::vector<std::pair<std::string, std::string>> sheets;  // name, worksheet body
    std::string definedNames;                                 // <definedName> elements
    int activeTab = 0;
    std::string stylesBody =
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"0\" fontId=\"0\"/>"
        "<xf numFmtId=\"164\"/></cellXfs>";
    std::map<std::string, std::string> extraParts;      // part name -> content
    std::map<std::string, std::string> extraOverrides;  // part name -> content type
    std::map<int, std::string> sheetRelationships;      // sheet index -> <Relationship> elements
    bool calcChain = true;
};

inline void writeParts(const std::filesystem::path& path, const std::map<std::string, std::string>& parts) {
    Package package;
    for (const auto& [name, content] : parts) {
        package.setPart(name, content);
    }
    package.write(path);
}

inline std::filesystem::path buildWorkbook(const std::filesystem::path& path, const WorkbookSpec& spec) {
    std::map<std::string, std::string> parts;
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
        "package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
        "ContentType=\"application/xml\"/>";
    types += std::string(
                 "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.") +
             (spec.isTemplate ? "template" : "sheet") + ".main+xml\"/>";
    types +=
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    std::string sheets;
    std::string rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "relationships\">";
    for (std::size_t i = 0; i < spec.sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        types +=
            "<Override PartName=\"/xl/worksheets/sheet" + n +
            ".xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        sheets +=
            "<sheet name=\"" + spec.sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelType +
                "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts["xl/worksheets/sheet" + n + ".xml"] =
            std::string("<?xml version=\"1.0\"?><worksheet xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel +
            "\">" + spec.sheets[i].second + "</worksheet>";
        if (auto it = spec.sheetRelationships.find(static_cast<int>(i));
            it != spec.sheetRelationships.end()) {
            parts["xl/worksheets/_rels/sheet" + n + ".xml.rels"] =
                "<?xml version=\"1.0\"?><Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                "relationships\">" +
                it->second + "</Relationships>";
        }
    }
    rels += std::string("<Relationship Id=\"rIdS\" Type=\"") + kRelType + "styles\" Target=\"styles.xml\"/>";
    if (spec.calcChain) {
        rels += std::string("<Relationship Id=\"rIdC\" Type=\"") + kRelType +
                "calcChain\" Target=\"calcChain.xml\"/>";
        types +=
            "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>";
        parts["xl/calcChain.xml"] = std::string("<?xml version=\"1.0\"?><calcChain xmlns=\"") + kMain +
                                    "\"><c r=\"B6\" i=\"1\"/></calcChain>";
    }
    for (const auto& [name, type] : spec.extraOverrides) {
        types += "<Override PartName=\"/" + name + "\" ContentType=\"" + type + "\"/>";
    }
    parts["[Content_Types].xml"] = types + "</Types>";
    parts["_rels/.rels"] =
        std::string(
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
            "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"") +
        kRelType + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    parts["xl/workbook.xml"] = std::string("<?xml version=\"1.0\"?><workbook xmlns=\"") + kMain +
                               "\" xmlns:r=\"" + kRel + "\"><workbookPr" +
                               (spec.date1904 ? " date1904=\"1\"" : "") +
                               "/><bookViews><workbookView activeTab=\"" + std::to_string(spec.activeTab) +
                               "\"/></bookViews><sheets>" + sheets + "</sheets><definedNames>" +
                               spec.definedNames + "</definedNames><calcPr calcId=\"1\"/></workbook>";
    parts["xl/styles.xml"] = std::string("<?xml version=\"1.0\"?><styleSheet xmlns=\"") + kMain + "\">" +
                             spec.stylesBody + "</styleSheet>";
    for (const auto& [name, content] : spec.extraParts) {
        parts[name] = content;
    }
    writeParts(path, parts);
    return path;
}

// A part of a written package, parsed.
inline pugi::xml_document readPart(const std::filesystem::path& path, const std::string& part) {
    pugi::xml_document doc;
    const auto package = Package::read(path);
    const std::string& text = package.part(part);
    EXPECT_TRUE(doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single))
        << part;
    return doc;
}

// The value of `attribute` on the first element an XPath (by local names) finds, or the element's text.
inline std::string valueAt(const pugi::xml_document& doc, const std::string& xpath,
                           const std::string& attribute) {
    const auto node = doc.select_node(xpath.c_str()).node();
    if (!node) {
        return "(missing)";
    }
    return attribute.empty() ? node.text().get() : node.attribute(attribute.c_str()).value();
}

}  // namespace horalux::testsupport
