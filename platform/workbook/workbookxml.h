// Inside the template engine: the XML of the package's parts (names without their prefixes, parsing
// within limits, serialising, part paths) and the small text helpers every engine file uses.
#pragma once

#include "base/text.h"
#include "platform/workbook/formula.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xmltext.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::workbook {

// The content type that writeWorkbook gives the workbook part's override entry.
inline constexpr std::string_view kSheetMain =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr std::string_view kTemplateMain =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
inline constexpr std::string_view kWorksheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr std::string_view kCalcChainType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml";
// The text of the comment writeSheet looks for in the serialised sheet, marking where the rows are
// spliced in.
inline constexpr std::string_view kRowsMarker = "horalux-rows";

// Strips a namespace prefix, so "x:row" gives "row"; a name without a colon comes back whole.
inline std::string_view localName(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Keeps the colon, so "x:worksheet" gives "x:" and an unprefixed name gives an empty string.
// Either way, prefix + "col" forms a valid tag.
inline std::string prefixOf(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

// Returns the first direct element child with the given local name, whatever its prefix, or a null
// node when there is none.
inline pugi::xml_node childNamed(pugi::xml_node node, std::string_view local) {
    for (auto child : node.children()) {
        if (child.type() == pugi::node_element && localName(child.name()) == local) {
            return child;
        }
    }
    return {};
}

inline pugi::xml_attribute attributeNamed(pugi::xml_node node, std::string_view local) {
    for (auto attr : node.attributes()) {
        if (localName(attr.name()) == local) {
            return attr;
        }
    }
    return {};
}

// Accepts the two spellings XML uses for a true boolean.
inline bool isTrue(std::string_view value) {
    return value == "1" || value == "true";
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

// Output is unindented and in UTF-8. With format_no_declaration pugixml adds no declaration of its
// own, but one kept by parsePart is written back.
inline std::string serialize(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.out);
}

// Real parts nest a dozen elements at most; the engine walks some parts recursively, so a part nested
// deeper than this is refused instead of running the stack out.
inline constexpr int kMaxElementDepth = 256;

// The deepest element nesting of a document, counted without recursion.
inline int elementDepth(const pugi::xml_document& doc) {
    // Walks the tree without recursion, counting every node kind. For example, a root holding one
    // element that holds text gives 3.
    int depth = 0;
    int deepest = 0;
    pugi::xml_node node = doc.first_child();
    while (node) {
        deepest = std::max(deepest, depth + 1);
        // The walk goes down to the first child, or else climbs until a parent has a next sibling,
        // adjusting the depth each step.
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node) {
            node = node.next_sibling();
        }
    }
    return deepest;
}

inline void parsePart(pugi::xml_document& doc, const std::string& text, const std::string& name) {
    const auto result =
        doc.load_buffer(text.data(), text.size(),
                        pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
    if (!result) {
        throw WorkbookError("the workbook part " + name + " is damaged: " + result.description());
    }
    if (elementDepth(doc) > kMaxElementDepth) {
        // The parsed tree is freed before the error is thrown.
        doc.reset();
        throw WorkbookError("the workbook part " + name + " nests its elements more than " +
                            std::to_string(kMaxElementDepth) + " deep; no spreadsheet does that");
    }
}

// Folder of a part ("xl/worksheets/sheet1.xml" -> "xl/worksheets/").
inline std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// For example, "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
inline std::string relsPathFor(const std::string& part) {
    const auto slash = part.rfind('/');
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folderOf(part) + "_rels/" + file + ".rels";
}

inline std::string resolveTarget(const std::string& sourcePart, const std::string& target) {
    // A leading slash makes the target relative to the package root; otherwise it is relative to
    // the source part's folder.
    std::string joined =
        !target.empty() && target.front() == '/' ? target.substr(1) : folderOf(sourcePart) + target;
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const auto slash = joined.find('/', start);
        const std::string segment =
            joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // ".." drops the previous segment and is ignored at the root, while "." and empty segments
        // are dropped. For example, "../drawings/drawing1.xml" from "xl/worksheets/sheet1.xml"
        // gives "xl/drawings/drawing1.xml".
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& s : segments) {
        out += (out.empty() ? "" : "/") + s;
    }
    return out;
}

inline bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

using base::containsIgnoreCase;

inline void appendNumber(std::string& out, double value) {
    char buffer[32];
    // to_chars without a format writes the shortest text that reads back to the same double.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

inline void appendNumber(std::string& out, std::uint64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

inline const Binding& templateBinding() {
    // Both maps return their input unchanged.
    static const Binding binding{[](std::uint32_t row) { return row; },
                                 [](std::uint32_t col) { return col; }};
    return binding;
}

// Function names as the office suite stores them: upper case, outside string literals.
inline std::string upperFunctionNames(std::string_view formula) {
    std::string out(formula);
    std::size_t i = 0;
    while (i < out.size()) {
        const char c = out[i];
        // String literals and quoted sheet names are skipped whole, with a doubled quote read as
        // an escaped one inside them.
        if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < out.size() && !(out[j] == c && (j + 1 >= out.size() || out[j + 1] != c))) {
                j += out[j] == c ? 2 : 1;
            }
            i = j + 1;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            // Dots count as part of a name, and a name is raised to upper case only when "("
            // follows it. For example, "sum(a1)" gives "SUM(a1)".
            while (j < out.size() &&
                   (std::isalnum(static_cast<unsigned char>(out[j])) || out[j] == '_' || out[j] == '.')) {
                ++j;
            }
            if (j < out.size() && out[j] == '(') {
                for (std::size_t k = i; k < j; ++k) {
                    out[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[k])));
                }
            }
            i = j;
            continue;
        }
        ++i;
    }
    return out;
}

}  // namespace horalux::workbook
