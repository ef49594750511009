// Inside the template engine: the cell model, the parts bound to row and column identities, and the state
// of one open workbook. Shared by the engine's source files only.
#pragma once

#include "base/text.h"
#include "platform/workbook/axis.h"
#include "platform/workbook/formula.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xmltext.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace horalux::workbook {

inline constexpr std::string_view kSheetMain =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr std::string_view kTemplateMain =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
inline constexpr std::string_view kWorksheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr std::string_view kCalcChainType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml";
inline constexpr std::string_view kRowsMarker = "horalux-rows";

inline std::string_view localName(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

inline std::string prefixOf(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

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

inline bool isTrue(std::string_view value) {
    return value == "1" || value == "true";
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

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
    int depth = 0;
    int deepest = 0;
    pugi::xml_node node = doc.first_child();
    while (node) {
        deepest = std::max(deepest, depth + 1);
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

inline std::string relsPathFor(const std::string& part) {
    const auto slash = part.rfind('/');
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folderOf(part) + "_rels/" + file + ".rels";
}

inline std::string resolveTarget(const std::string& sourcePart, const std::string& target) {
    std::string joined =
        !target.empty() && target.front() == '/' ? target.substr(1) : folderOf(sourcePart) + target;
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const auto slash = joined.find('/', start);
        const std::string segment =
            joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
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
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

inline void appendNumber(std::string& out, std::uint64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

inline const Binding& templateBinding() {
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

// Built-in number formats by the ids every spreadsheet application knows without a numFmt element.
inline constexpr int kFormatGeneral = 0;
inline constexpr int kFormatShortDate = 14;  // the short date of the reader's regional settings
inline constexpr int kFormatTime = 20;       // h:mm
inline constexpr int kFormatDateTime = 22;   // short date and h:mm

enum class CellType : std::uint8_t {
    Empty,
    Number,
    SharedString,
    InlineString,
    InlineRich,
    Boolean,
    Error,
    DateIso,
    Formula,
    ArrayFormula
};

struct Cell {
    std::uint32_t col = 0;  // column identity
    std::int32_t style = -1;
    CellType type = CellType::Empty;
    double number = 0.0;
    // Text, shared string index, error, rich text XML, or the bound formula; an array formula keeps its bound
    // range first, then kArraySeparator, then the formula.
    std::string text;
};

inline constexpr char kArraySeparator = '\x03';

struct Row {
    std::uint32_t attrSet = 0;
    std::vector<Cell> cells;
};

// Template rows by identity in a hash map; inserted rows, which are many and numbered densely, in a vector.
class RowStore {
  public:
    explicit RowStore(std::uint32_t templateRows) : m_templateRows(templateRows) {}

    Row* find(std::uint32_t id) {
        if (id > m_templateRows) {
            const std::size_t index = id - m_templateRows - 1;
            return index < m_inserted.size() && m_present[index] ? &m_inserted[index] : nullptr;
        }
        const auto it = m_template.find(id);
        return it == m_template.end() ? nullptr : &it->second;
    }
    const Row* find(std::uint32_t id) const { return const_cast<RowStore*>(this)->find(id); }

    Row& get(std::uint32_t id) {
        if (id <= m_templateRows) {
            return m_template[id];
        }
        const std::size_t index = id - m_templateRows - 1;
        if (index >= m_inserted.size()) {
            m_inserted.resize(index + 1);
            m_present.resize(index + 1, false);
        }
        m_present[index] = true;
        return m_inserted[index];
    }

    std::size_t size() const { return m_template.size() + m_inserted.size(); }

    template <typename Visit>
    void forEach(Visit&& visit) {
        for (auto& [id, row] : m_template) {
            visit(id, row);
        }
        for (std::size_t i = 0; i < m_inserted.size(); ++i) {
            if (m_present[i]) {
                visit(static_cast<std::uint32_t>(m_templateRows + 1 + i), m_inserted[i]);
            }
        }
    }

  private:
    std::uint32_t m_templateRows;
    std::unordered_map<std::uint32_t, Row> m_template;
    std::vector<Row> m_inserted;
    std::vector<bool> m_present;
};

using AttrList = std::vector<std::pair<std::string, std::string>>;

struct AttrSets {
    std::vector<AttrList> lists{AttrList{}};
    std::vector<int> styles{-1};
    std::map<AttrList, std::uint32_t> index{{AttrList{}, 0}};

    std::uint32_t intern(AttrList list, std::string_view styleName, bool needsCustomFormat) {
        if (auto it = index.find(list); it != index.end()) {
            return it->second;
        }
        int style = -1;
        bool custom = !needsCustomFormat;
        for (const auto& [name, value] : list) {
            if (name == styleName) {
                style = std::atoi(value.c_str());
            } else if (name == "customFormat") {
                custom = isTrue(value);
            }
        }
        const auto id = static_cast<std::uint32_t>(lists.size());
        index.emplace(list, id);
        lists.push_back(std::move(list));
        styles.push_back(custom ? style : -1);
        return id;
    }
};

struct BoundAttr {
    pugi::xml_attribute attr;
    std::string bound;
};

struct BoundText {
    pugi::xml_node node;
    std::string bound;
};

// A single row or column number kept in an attribute (page breaks, frozen pane splits).
struct BoundIndex {
    pugi::xml_attribute attr;
    bool row = true;
    std::uint32_t id = 0;
    bool zeroBased = false;  // page breaks name the row below them, counting from 0
};

// A part beside the sheet whose "ref" attributes name its cells (tables, comments).
struct TablePart {
    std::string part;
    pugi::xml_document doc;
    std::vector<BoundAttr> attrs;
    std::optional<Reference> tableRef;  // a table's own range, in template positions
};

// A picture or chart anchored to cells: zero-based column and row numbers in element texts.
struct DrawingAnchor {
    pugi::xml_node from[2];  // column, row
    pugi::xml_node to[2];
    std::uint32_t fromId[2] = {0, 0};
    std::uint32_t toId[2] = {0, 0};
    bool resize = true;  // both corners follow their cells; otherwise the object moves whole
};

struct DrawingPart {
    std::string part;
    pugi::xml_document doc;
    std::vector<DrawingAnchor> anchors;
    std::vector<std::pair<pugi::xml_node, std::vector<std::uint32_t>>> vmlAnchors;  // legacy note boxes
    std::vector<std::pair<pugi::xml_node, std::pair<bool, std::uint32_t>>> vmlCells;
};

// A chart series keeps a copy of the values its reference named; once the reference has moved the copy is
// stale, and without it the office suite reads the cells afresh.
inline void dropChartCache(pugi::xml_node formula) {
    pugi::xml_node series = formula.parent();
    for (std::string_view cache : {"numCache", "strCache", "multiLvlStrCache"}) {
        while (const pugi::xml_node copy = childNamed(series, cache)) {
            series.remove_child(copy);
        }
    }
}

struct DefinedName {
    pugi::xml_node node;
    std::string name;
    int localSheet = -1;
    std::string text;
    std::string bound;
};

inline bool isRangeAttribute(std::string_view local) {
    return local == "ref" || local == "sqref" || local == "activeCell" || local == "topLeftCell" ||
           local == "location";
}

inline bool isFormulaElement(std::string_view local) {
    return local == "formula" || local == "formula1" || local == "formula2" || local == "f" ||
           local == "sqref";
}

struct Workbook::Impl {
    // The package and the parts the engine edits, each kept parsed from load to save.
    Package pkg;
    std::string workbookPart;
    std::string workbookRelsPart;
    std::string sheetPart;  // the active sheet, the only one the engine fills
    std::string stylesPart;
    std::string sharedStringsPart;
    pugi::xml_document contentTypes;
    pugi::xml_document workbookDoc;
    pugi::xml_document workbookRels;
    pugi::xml_document sheetDoc;  // the sheet without its rows: they live in rowStore until save
    pugi::xml_document stylesDoc;
    pugi::xml_node sheetEntry;   // the active sheet's <sheet> element in the workbook part
    int sheetIndex = 0;          // its position, which local defined names refer to
    std::string originalName;    // the sheet's name in the template: formulas elsewhere name it so
    std::string currentName;     // its name now (renameSheet); formulas naming it are rewritten at save
    bool is1904 = false;         // the workbook counts dates from 1904
    bool stylesChanged = false;  // derived cell formats were added: the styles part is written back
    std::size_t textsCut = 0;    // cell texts cut to the longest a cell holds (Workbook::textsCut)
    std::vector<std::string> worksheetParts;  // every sheet, for formulas that refer to the active one

    // Everything outside the cells that names a cell of the active sheet is bound to row and column
    // identities when loaded and rendered at the cells' final places when saved.
    std::vector<DefinedName> names;
    std::vector<BoundAttr> attrs;
    std::vector<BoundText> texts;
    std::vector<BoundIndex> indexes;
    std::vector<std::unique_ptr<TablePart>> tables;
    std::vector<std::unique_ptr<DrawingPart>> drawings;
    pugi::xml_node colsNode;       // rebuilt from colAttr at save
    pugi::xml_node dimensionNode;  // its "ref" set to the used range at save
    std::string prefix;            // namespace prefix of the sheet's elements

    // Rows and columns have identities that never change; the axes map them to positions, which
    // inserting rows shifts. Cells, formulas and bound references all speak in identities.
    Axis rows{kMaxRows};
    Axis cols{kMaxColumns};
    RowStore rowStore{kMaxRows};
    // Row and column attributes (height, format, hidden...) are interned: many rows share a few sets.
    AttrSets rowSets;
    AttrSets colSets;
    std::vector<std::uint32_t> colAttr = std::vector<std::uint32_t>(kMaxColumns + 1, 0);  // by identity
    // A template row's attribute set -> the set of rows inserted below it (without hidden, collapsed and
    // the thick borders, which a copy must not take over), made once per set.
    std::unordered_map<std::uint32_t, std::uint32_t> insertedRowSet;
    std::uint32_t lastRow = 0;  // the last template row and column holding anything
    std::uint32_t lastCol = 0;
    std::uint32_t activeRow = 1;  // identities
    std::uint32_t activeCol = 1;

    // The shared strings are read only when a cell's text is asked for.
    mutable std::vector<std::string> sharedStrings;
    mutable bool sharedStringsLoaded = false;

    pugi::xml_node cellXfs;
    std::vector<pugi::xml_node> xfs;
    // (cell format, number format) -> the cell format added for it, so each pair is added once.
    std::map<std::pair<int, int>, int> derivedStyles;

    // --- loading ---
    std::string contentTypeOf(const std::string& part) const;
    pugi::xml_document loadRels(const std::string& part) const;
    void loadWorkbook();
    void loadStyles();
    void loadSheet();
    void loadSheetData(pugi::xml_node sheetData);
    void bindSheetAttributes(pugi::xml_node node);
    void loadTables();
    void loadDrawing(const std::string& part, bool legacy);
    void writeDrawings();
    void addTableColumns(TablePart& table);

    // --- editing ---
    Row& rowFor(std::uint32_t rowId);
    Cell& cellFor(Row& row, std::uint32_t rowId, std::uint32_t colId);
    int derivedStyle(int style, int numFmtId);
    int durationFormatId();
    Placement placement() const;
    void checkPosition(CellPos pos) const;

    // --- writing ---
    void writeSheet();
    // The rows in sheet order, each cell with its reference, the used range into `dimension`.
    void appendRows(std::string& out, pugi::xml_attribute dimension);
    std::vector<std::uint32_t> columnPositions() const;
    std::vector<std::pair<std::uint64_t, const Row*>> rowsInSheetOrder();
    void writeWorkbook();
    void rewriteFormulaParts();
    void rewriteFormulaPart(const std::string& part, bool worksheet);
};

}  // namespace horalux::workbook
