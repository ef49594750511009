// The template engine. Rows and columns of the edited sheet are identities on two axes; cells, formulas
// and every range-bearing attribute are bound to identities when read, and laid out once when written.
#include "platform/workbook/workbook.h"

#include "platform/workbook/axis.h"
#include "platform/workbook/formula.h"
#include "platform/workbook/xmltext.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace horalux::workbook {

namespace {

constexpr std::string_view kSheetMain =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr std::string_view kTemplateMain =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
constexpr std::string_view kWorksheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr std::string_view kCalcChainType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml";
constexpr std::string_view kRowsMarker = "horalux-rows";

std::string_view localName(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string prefixOf(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

pugi::xml_node childNamed(pugi::xml_node node, std::string_view local) {
    for (auto child : node.children()) {
        if (child.type() == pugi::node_element && localName(child.name()) == local) {
            return child;
        }
    }
    return {};
}

pugi::xml_attribute attributeNamed(pugi::xml_node node, std::string_view local) {
    for (auto attr : node.attributes()) {
        if (localName(attr.name()) == local) {
            return attr;
        }
    }
    return {};
}

bool isTrue(std::string_view value) {
    return value == "1" || value == "true";
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

std::string serialize(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.out);
}

void parsePart(pugi::xml_document& doc, const std::string& text, const std::string& name) {
    const auto result =
        doc.load_buffer(text.data(), text.size(),
                        pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
    if (!result) {
        throw WorkbookError("the workbook part " + name + " is damaged: " + result.description());
    }
}

// Folder of a part ("xl/worksheets/sheet1.xml" -> "xl/worksheets/").
std::string folderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string relsPathFor(const std::string& part) {
    const auto slash = part.rfind('/');
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folderOf(part) + "_rels/" + file + ".rels";
}

std::string resolveTarget(const std::string& sourcePart, const std::string& target) {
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

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool containsIgnoreCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) {
        return true;
    }
    auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != haystack.end();
}

void appendNumber(std::string& out, double value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void appendNumber(std::string& out, std::uint64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

const Binding& templateBinding() {
    static const Binding binding{[](std::uint32_t row) { return row; },
                                 [](std::uint32_t col) { return col; }};
    return binding;
}

// Function names as the office suite stores them: upper case, outside string literals.
std::string upperFunctionNames(std::string_view formula) {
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

constexpr char kArraySeparator = '\x03';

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

struct DefinedName {
    pugi::xml_node node;
    std::string name;
    int localSheet = -1;
    std::string text;
    std::string bound;
};

bool isRangeAttribute(std::string_view local) {
    return local == "ref" || local == "sqref" || local == "activeCell" || local == "topLeftCell" ||
           local == "location";
}

bool isFormulaElement(std::string_view local) {
    return local == "formula" || local == "formula1" || local == "formula2" || local == "f" ||
           local == "sqref";
}

}  // namespace

struct Workbook::Impl {
    Package pkg;
    std::string workbookPart;
    std::string workbookRelsPart;
    std::string sheetPart;
    std::string stylesPart;
    std::string sharedStringsPart;
    pugi::xml_document contentTypes;
    pugi::xml_document workbookDoc;
    pugi::xml_document workbookRels;
    pugi::xml_document sheetDoc;
    pugi::xml_document stylesDoc;
    pugi::xml_node sheetEntry;
    int sheetIndex = 0;
    std::string originalName;
    std::string currentName;
    bool is1904 = false;
    bool stylesChanged = false;
    std::vector<std::string> worksheetParts;

    std::vector<DefinedName> names;
    std::vector<BoundAttr> attrs;
    std::vector<BoundText> texts;
    std::vector<BoundIndex> indexes;
    std::vector<std::unique_ptr<TablePart>> tables;
    std::vector<std::unique_ptr<DrawingPart>> drawings;
    pugi::xml_node colsNode;
    pugi::xml_node dimensionNode;
    std::string prefix;  // namespace prefix of the sheet's elements

    Axis rows{kMaxRows};
    Axis cols{kMaxColumns};
    RowStore rowStore{kMaxRows};
    AttrSets rowSets;
    AttrSets colSets;
    std::vector<std::uint32_t> colAttr = std::vector<std::uint32_t>(kMaxColumns + 1, 0);
    std::unordered_map<std::uint32_t, std::uint32_t> insertedRowSet;
    std::uint32_t lastRow = 0;  // the last template row and column holding anything
    std::uint32_t lastCol = 0;
    std::uint32_t activeRow = 1;  // identities
    std::uint32_t activeCol = 1;

    mutable std::vector<std::string> sharedStrings;
    mutable bool sharedStringsLoaded = false;

    pugi::xml_node cellXfs;
    std::vector<pugi::xml_node> xfs;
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
    void appendRows(std::string& out, pugi::xml_attribute dimension);
    void writeWorkbook();
    void rewriteFormulaParts();
    void rewriteFormulaPart(const std::string& part, bool worksheet);
};

Workbook::Workbook() : m(std::make_unique<Impl>()) {}
Workbook::~Workbook() = default;

std::string Workbook::Impl::contentTypeOf(const std::string& part) const {
    const auto types = childNamed(contentTypes, "Types");
    for (auto node : types.children()) {
        if (localName(node.name()) == "Override" &&
            equalsIgnoreCase(node.attribute("PartName").value(), "/" + part)) {
            return node.attribute("ContentType").value();
        }
    }
    const auto dot = part.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : part.substr(dot + 1);
    for (auto node : types.children()) {
        if (localName(node.name()) == "Default" &&
            equalsIgnoreCase(node.attribute("Extension").value(), ext)) {
            return node.attribute("ContentType").value();
        }
    }
    return {};
}

pugi::xml_document Workbook::Impl::loadRels(const std::string& part) const {
    pugi::xml_document doc;
    const std::string path = relsPathFor(part);
    if (pkg.has(path)) {
        parsePart(doc, pkg.part(path), path);
    }
    return doc;
}

std::unique_ptr<Workbook> Workbook::open(const std::filesystem::path& path, const PackageLimits& limits) {
    std::unique_ptr<Workbook> book(new Workbook());
    Impl& m = *book->m;
    m.pkg = Package::read(path, limits);
    if (!m.pkg.has("[Content_Types].xml") || !m.pkg.has("_rels/.rels")) {
        throw WorkbookError(path.string() + " is not a spreadsheet (no package content types)");
    }
    parsePart(m.contentTypes, m.pkg.part("[Content_Types].xml"), "[Content_Types].xml");
    pugi::xml_document rootRels;
    parsePart(rootRels, m.pkg.part("_rels/.rels"), "_rels/.rels");
    for (auto rel : childNamed(rootRels, "Relationships").children()) {
        if (endsWith(rel.attribute("Type").value(), "/officeDocument")) {
            m.workbookPart = resolveTarget("", rel.attribute("Target").value());
        }
    }
    const std::string type = m.workbookPart.empty() ? std::string() : m.contentTypeOf(m.workbookPart);
    if ((type != kSheetMain && type != kTemplateMain) || !m.pkg.has(m.workbookPart)) {
        throw WorkbookError(path.string() + " is not a spreadsheet workbook or template");
    }
    m.loadWorkbook();
    m.loadStyles();
    m.loadSheet();
    m.loadTables();
    return book;
}

void Workbook::Impl::loadWorkbook() {
    parsePart(workbookDoc, pkg.part(workbookPart), workbookPart);
    workbookRelsPart = relsPathFor(workbookPart);
    workbookRels = loadRels(workbookPart);
    const auto root = workbookDoc.document_element();
    is1904 = isTrue(childNamed(root, "workbookPr").attribute("date1904").value());

    std::map<std::string, std::string> targets;  // relationship id -> part
    for (auto rel : childNamed(workbookRels, "Relationships").children()) {
        const std::string relType = rel.attribute("Type").value();
        const std::string target = resolveTarget(workbookPart, rel.attribute("Target").value());
        if (std::string_view(rel.attribute("TargetMode").value()) == "External") {
            continue;
        }
        targets[rel.attribute("Id").value()] = target;
        if (endsWith(relType, "/styles")) {
            stylesPart = target;
        } else if (endsWith(relType, "/sharedStrings")) {
            sharedStringsPart = target;
        } else if (endsWith(relType, "/worksheet")) {
            worksheetParts.push_back(target);
        }
    }

    std::vector<pugi::xml_node> sheets;
    for (auto sheet : childNamed(root, "sheets").children()) {
        if (sheet.type() == pugi::node_element) {
            sheets.push_back(sheet);
        }
    }
    if (sheets.empty()) {
        throw WorkbookError("the workbook has no sheets");
    }
    const auto activeTab = childNamed(childNamed(root, "bookViews"), "workbookView").attribute("activeTab");
    sheetIndex = std::clamp(activeTab.as_int(0), 0, static_cast<int>(sheets.size()) - 1);
    sheetEntry = sheets[static_cast<std::size_t>(sheetIndex)];
    originalName = currentName = sheetEntry.attribute("name").value();
    const auto relId = attributeNamed(sheetEntry, "id");
    const auto found = targets.find(relId.value());
    if (found == targets.end() || !pkg.has(found->second) || contentTypeOf(found->second) != kWorksheetType) {
        throw WorkbookError("the active sheet \"" + originalName + "\" is not a worksheet");
    }
    sheetPart = found->second;

    for (auto node : childNamed(root, "definedNames").children()) {
        if (node.type() != pugi::node_element) {
            continue;
        }
        DefinedName name;
        name.node = node;
        name.name = node.attribute("name").value();
        name.localSheet =
            node.attribute("localSheetId").empty() ? -1 : node.attribute("localSheetId").as_int();
        name.text = node.text().get();
        name.bound = bindReferences(name.text, false, originalName, templateBinding());
        names.push_back(std::move(name));
    }
}

void Workbook::Impl::loadStyles() {
    if (stylesPart.empty() || !pkg.has(stylesPart)) {
        return;
    }
    parsePart(stylesDoc, pkg.part(stylesPart), stylesPart);
    cellXfs = childNamed(stylesDoc.document_element(), "cellXfs");
    for (auto xf : cellXfs.children()) {
        if (xf.type() == pugi::node_element) {
            xfs.push_back(xf);
        }
    }
}

void Workbook::Impl::loadSheet() {
    parsePart(sheetDoc, pkg.part(sheetPart), sheetPart);
    const auto root = sheetDoc.document_element();
    prefix = prefixOf(root.name());
    pugi::xml_node sheetData;
    for (auto child : root.children()) {
        const auto local = localName(child.name());
        if (local == "sheetData") {
            sheetData = child;
        } else if (local == "cols") {
            colsNode = child;
        } else if (local == "dimension") {
            dimensionNode = child;
        }
    }
    if (!sheetData) {
        throw WorkbookError("the active sheet has no cell table");
    }
    loadSheetData(sheetData);
    while (sheetData.first_child()) {
        sheetData.remove_child(sheetData.first_child());
    }
    sheetData.append_child(pugi::node_comment).set_value(std::string(kRowsMarker).c_str());

    if (colsNode) {
        std::vector<pugi::xml_node> colNodes;
        for (auto col : colsNode.children()) {
            if (col.type() != pugi::node_element) {
                continue;
            }
            colNodes.push_back(col);
            AttrList list;
            for (auto attr : col.attributes()) {
                const std::string_view name = attr.name();
                if (name != "min" && name != "max") {
                    list.emplace_back(attr.name(), attr.value());
                }
            }
            const auto set = colSets.intern(std::move(list), "style", false);
            const auto first = std::clamp<std::uint32_t>(col.attribute("min").as_uint(1), 1, kMaxColumns);
            const auto last =
                std::clamp<std::uint32_t>(col.attribute("max").as_uint(first), first, kMaxColumns);
            for (std::uint32_t c = first; c <= last; ++c) {
                colAttr[c] = set;
            }
        }
        for (auto col : colNodes) {
            colsNode.remove_child(col);
        }
    }
    for (auto child : root.children()) {
        if (child != sheetData && child != colsNode && child != dimensionNode) {
            bindSheetAttributes(child);
        }
    }
}

void Workbook::Impl::bindSheetAttributes(pugi::xml_node node) {
    if (node.type() != pugi::node_element) {
        return;
    }
    const auto local = localName(node.name());
    for (auto attr : node.attributes()) {
        const auto attrLocal = localName(attr.name());
        if (isRangeAttribute(attrLocal) &&
            std::string_view(attr.name()).find(':') == std::string_view::npos) {
            attrs.push_back({attr, bindReferences(attr.value(), true, originalName, templateBinding())});
        }
    }
    if (local == "brk") {
        const bool rowBreak = localName(node.parent().name()) == "rowBreaks";
        if (auto id = node.attribute("id"); id && id.as_uint() < (rowBreak ? kMaxRows : kMaxColumns)) {
            indexes.push_back({id, rowBreak, id.as_uint() + 1, true});
        }
    } else if (local == "pane") {
        const std::string_view state = node.attribute("state").value();
        if (state == "frozen" || state == "frozenSplit") {
            if (auto split = node.attribute("ySplit"); split && split.as_uint() >= 1) {
                indexes.push_back({split, true, static_cast<std::uint32_t>(split.as_double())});
            }
            if (auto split = node.attribute("xSplit"); split && split.as_uint() >= 1) {
                indexes.push_back({split, false, static_cast<std::uint32_t>(split.as_double())});
            }
        }
    } else if (isFormulaElement(local) && node.first_child().type() == pugi::node_pcdata) {
        texts.push_back({node, bindReferences(node.text().get(), true, originalName, templateBinding())});
        return;
    }
    for (auto child : node.children()) {
        bindSheetAttributes(child);
    }
}

void Workbook::Impl::loadSheetData(pugi::xml_node sheetData) {
    struct Master {
        std::string text;
        std::uint32_t row;
        std::uint32_t col;
    };
    std::map<std::string, Master> masters;
    std::uint32_t prevRow = 0;
    for (auto rowNode : sheetData.children()) {
        if (localName(rowNode.name()) != "row") {
            continue;
        }
        const std::uint32_t r = rowNode.attribute("r") ? rowNode.attribute("r").as_uint() : prevRow + 1;
        if (r < 1 || r > kMaxRows) {
            throw WorkbookError("the active sheet has a row outside the sheet");
        }
        prevRow = r;
        AttrList list;
        for (auto attr : rowNode.attributes()) {
            const std::string_view name = attr.name();
            if (name != "r" && name != "spans") {
                list.emplace_back(attr.name(), attr.value());
            }
        }
        Row& row = rowStore.get(r);
        row.attrSet = rowSets.intern(std::move(list), "s", true);
        lastRow = std::max(lastRow, r);
        std::uint32_t prevCol = 0;
        for (auto c : rowNode.children()) {
            if (localName(c.name()) != "c") {
                continue;
            }
            std::uint32_t col = prevCol + 1;
            if (auto ref = c.attribute("r")) {
                const auto pos = parseCell(ref.value());
                if (!pos) {
                    throw WorkbookError(std::string("the active sheet has a damaged cell address ") +
                                        ref.value());
                }
                col = pos->col;
            }
            if (col > kMaxColumns) {
                throw WorkbookError("the active sheet has a cell outside the sheet");
            }
            prevCol = col;
            lastCol = std::max(lastCol, col);
            Cell cell;
            cell.col = col;
            cell.style = c.attribute("s") ? c.attribute("s").as_int() : -1;
            const std::string_view t = c.attribute("t").value();
            const auto f = childNamed(c, "f");
            const auto v = childNamed(c, "v");
            std::string formula;
            std::string arrayRef;
            bool hasFormula = false;
            if (f) {
                const std::string_view ft = f.attribute("t").value();
                if (ft == "shared") {
                    const std::string si = f.attribute("si").value();
                    if (f.attribute("ref") && f.text().get()[0] != '\0') {
                        masters[si] = {f.text().get(), r, col};
                        formula = f.text().get();
                        hasFormula = true;
                    } else if (auto it = masters.find(si); it != masters.end()) {
                        formula = shiftFormula(it->second.text, static_cast<std::int64_t>(r) - it->second.row,
                                               static_cast<std::int64_t>(col) - it->second.col);
                        hasFormula = true;
                    }
                } else if (ft != "dataTable") {
                    formula = f.text().get();
                    hasFormula = true;
                    if (ft == "array" && f.attribute("ref")) {
                        arrayRef =
                            bindReferences(f.attribute("ref").value(), true, originalName, templateBinding());
                    }
                }
            }
            if (hasFormula) {
                // The cached result is dropped: the workbook recalculates when it is opened.
                cell.type = arrayRef.empty() ? CellType::Formula : CellType::ArrayFormula;
                cell.text = bindReferences(formula, true, originalName, templateBinding());
                if (!arrayRef.empty()) {
                    cell.text = arrayRef + kArraySeparator + cell.text;
                }
            } else if (t == "s") {
                cell.type = CellType::SharedString;
                cell.text = v.text().get();
            } else if (t == "inlineStr") {
                const auto is = childNamed(c, "is");
                const auto first = is.first_child();
                if (first && !first.next_sibling() && localName(first.name()) == "t") {
                    cell.type = CellType::InlineString;
                    cell.text = decodeCellText(first.text().get());
                } else {
                    StringWriter writer;
                    for (auto part : is.children()) {
                        part.print(writer, "", pugi::format_raw);
                    }
                    cell.type = CellType::InlineRich;
                    cell.text = std::move(writer.out);
                }
            } else if (t == "b") {
                cell.type = CellType::Boolean;
                cell.number = isTrue(v.text().get()) ? 1.0 : 0.0;
            } else if (t == "e") {
                cell.type = CellType::Error;
                cell.text = v.text().get();
            } else if (t == "str") {
                cell.type = CellType::InlineString;
                cell.text = decodeCellText(v.text().get());
            } else if (t == "d") {
                cell.type = CellType::DateIso;
                cell.text = v.text().get();
            } else if (v) {
                cell.type = CellType::Number;
                cell.number = v.text().as_double();
            }
            row.cells.push_back(std::move(cell));
        }
    }
}

void Workbook::Impl::loadTables() {
    const auto rels = loadRels(sheetPart);
    for (auto rel : childNamed(rels, "Relationships").children()) {
        const std::string_view type = rel.attribute("Type").value();
        if (endsWith(type, "/drawing") || endsWith(type, "/vmlDrawing")) {
            loadDrawing(resolveTarget(sheetPart, rel.attribute("Target").value()),
                        endsWith(type, "/vmlDrawing"));
            continue;
        }
        if (!endsWith(type, "/table") && !endsWith(type, "/comments")) {
            continue;
        }
        auto table = std::make_unique<TablePart>();
        table->part = resolveTarget(sheetPart, rel.attribute("Target").value());
        if (!pkg.has(table->part)) {
            continue;
        }
        parsePart(table->doc, pkg.part(table->part), table->part);
        if (endsWith(type, "/table")) {
            table->tableRef = parseReference(table->doc.document_element().attribute("ref").value());
        }
        std::vector<pugi::xml_node> pending{table->doc.document_element()};
        while (!pending.empty()) {
            auto node = pending.back();
            pending.pop_back();
            for (auto attr : node.attributes()) {
                if (std::string_view(attr.name()) == "ref") {
                    table->attrs.push_back(
                        {attr, bindReferences(attr.value(), true, originalName, templateBinding())});
                }
            }
            for (auto child : node.children()) {
                if (child.type() == pugi::node_element) {
                    pending.push_back(child);
                }
            }
        }
        tables.push_back(std::move(table));
    }
}

void Workbook::Impl::loadDrawing(const std::string& part, bool legacy) {
    if (!pkg.has(part)) {
        return;
    }
    auto drawing = std::make_unique<DrawingPart>();
    drawing->part = part;
    const std::string& text = pkg.part(part);
    if (!drawing->doc.load_buffer(
            text.data(), text.size(),
            pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single)) {
        return;  // not XML we can read: kept as it stands
    }
    auto number = [](pugi::xml_node node) { return static_cast<std::uint32_t>(node.text().as_uint()) + 1; };
    for (auto found :
         drawing->doc.select_nodes("//*[local-name()='twoCellAnchor' or local-name()='oneCellAnchor' or "
                                   "local-name()='ClientData']")) {
        const auto node = found.node();
        if (localName(node.name()) == "ClientData") {
            if (const auto anchor = childNamed(node, "Anchor")) {
                std::vector<std::uint32_t> values;
                const std::string list = anchor.text().get();
                for (std::size_t start = 0; start <= list.size();) {
                    const auto comma = list.find(',', start);
                    values.push_back(static_cast<std::uint32_t>(
                        std::strtoul(list.substr(start, comma - start).c_str(), nullptr, 10)));
                    if (comma == std::string::npos) {
                        break;
                    }
                    start = comma + 1;
                }
                if (values.size() == 8) {
                    drawing->vmlAnchors.emplace_back(anchor, values);
                }
            }
            if (auto row = childNamed(node, "Row")) {
                drawing->vmlCells.push_back({row, {true, number(row)}});
            }
            if (auto col = childNamed(node, "Column")) {
                drawing->vmlCells.push_back({col, {false, number(col)}});
            }
            continue;
        }
        if (legacy || std::string_view(node.attribute("editAs").value()) == "absolute") {
            continue;
        }
        DrawingAnchor anchor;
        const auto from = childNamed(node, "from");
        const auto to = childNamed(node, "to");
        anchor.from[0] = childNamed(from, "col");
        anchor.from[1] = childNamed(from, "row");
        anchor.to[0] = childNamed(to, "col");
        anchor.to[1] = childNamed(to, "row");
        if (!anchor.from[0] || !anchor.from[1]) {
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            anchor.fromId[k] = number(anchor.from[k]);
            anchor.toId[k] = anchor.to[k] ? number(anchor.to[k]) : 0;
        }
        anchor.resize = localName(node.name()) == "twoCellAnchor" &&
                        std::string_view(node.attribute("editAs").value()) != "oneCell";
        drawing->anchors.push_back(anchor);
    }
    drawings.push_back(std::move(drawing));
}

void Workbook::Impl::writeDrawings() {
    auto zeroBased = [this](bool row, std::uint32_t id) -> std::uint64_t {
        const std::uint64_t pos = row ? rows.positionOf(id) : cols.positionOf(id);
        return std::min<std::uint64_t>(pos, row ? kMaxRows : kMaxColumns) - 1;
    };
    for (auto& drawing : drawings) {
        for (auto& anchor : drawing->anchors) {
            for (int k = 0; k < 2; ++k) {
                const bool row = k == 1;
                const std::uint64_t from = zeroBased(row, anchor.fromId[k]);
                anchor.from[k].text().set(static_cast<unsigned long long>(from));
                if (anchor.to[k]) {
                    const std::uint64_t to = anchor.resize ? zeroBased(row, anchor.toId[k])
                                                           : from + (anchor.toId[k] - anchor.fromId[k]);
                    anchor.to[k].text().set(static_cast<unsigned long long>(to));
                }
            }
        }
        for (auto& [node, values] : drawing->vmlAnchors) {
            // Left column, offset, top row, offset, right column, offset, bottom row, offset.
            std::string text;
            for (std::size_t k = 0; k < values.size(); ++k) {
                std::uint64_t value = values[k];
                if (k % 2 == 0) {
                    value = zeroBased(k % 4 == 2, values[k] + 1);
                }
                text += (k ? ", " : "") + std::to_string(value);
            }
            node.text().set(text.c_str());
        }
        for (auto& [node, cell] : drawing->vmlCells) {
            node.text().set(static_cast<unsigned long long>(zeroBased(cell.first, cell.second)));
        }
        pkg.setPart(drawing->part, serialize(drawing->doc));
    }
}

// A column inserted inside a table becomes one of its columns, named in its heading cell as the office
// suite requires of a table.
void Workbook::Impl::addTableColumns(TablePart& table) {
    if (!table.tableRef || table.tableRef->kind != RefKind::Area) {
        return;
    }
    const Reference& ref = *table.tableRef;
    auto root = table.doc.document_element();
    auto columns = childNamed(root, "tableColumns");
    std::vector<pugi::xml_node> existing;
    unsigned maxId = 0;
    std::set<std::string> taken;
    for (auto column : columns.children()) {
        if (column.type() == pugi::node_element) {
            existing.push_back(column);
            maxId = std::max(maxId, column.attribute("id").as_uint());
            taken.insert(column.attribute("name").value());
        }
    }
    const std::uint64_t first = cols.positionOf(ref.first.col);
    const std::uint64_t last = std::min<std::uint64_t>(cols.positionOf(ref.last.col), kMaxColumns);
    if (existing.size() != ref.last.col - ref.first.col + 1 || last - first + 1 == existing.size()) {
        return;
    }
    const bool header = root.attribute("headerRowCount").as_uint(1) != 0;
    const std::string tag = prefixOf(existing.front().name()) + "tableColumn";
    pugi::xml_node previous;
    for (std::uint64_t pos = first; pos <= last; ++pos) {
        const std::uint32_t id = cols.idAt(pos);
        if (!cols.isInserted(id) && id >= ref.first.col && id <= ref.last.col) {
            previous = existing[id - ref.first.col];
            continue;
        }
        std::string name;
        for (unsigned n = maxId + 1; name.empty() || taken.count(name); ++n) {
            name = "Column" + std::to_string(n);
        }
        taken.insert(name);
        auto column =
            previous ? columns.insert_child_after(tag.c_str(), previous) : columns.prepend_child(tag.c_str());
        column.append_attribute("id").set_value(++maxId);
        column.append_attribute("name").set_value(name.c_str());
        previous = column;
        if (header) {
            Cell& cell = cellFor(rowFor(ref.first.row), ref.first.row, id);
            cell.type = CellType::InlineString;
            cell.text = name;
        }
    }
    (columns.attribute("count") ? columns.attribute("count") : columns.append_attribute("count"))
        .set_value(static_cast<unsigned>(last - first + 1));
}

// --- editing ---

Placement Workbook::Impl::placement() const {
    return Placement{[this](std::uint32_t id) { return rows.positionOf(id); },
                     [this](std::uint32_t id) { return cols.positionOf(id); }, currentName};
}

void Workbook::Impl::checkPosition(CellPos pos) const {
    if (pos.row < 1 || pos.row > kMaxRows) {
        throw WorkbookError("row " + std::to_string(pos.row) + " lies outside the sheet (rows 1 to 1048576)");
    }
    if (pos.col < 1 || pos.col > kMaxColumns) {
        throw WorkbookError("column " + std::to_string(pos.col) +
                            " lies outside the sheet (columns A to XFD)");
    }
}

Row& Workbook::Impl::rowFor(std::uint32_t rowId) {
    if (!rows.isInserted(rowId)) {
        lastRow = std::max(lastRow, rowId);
    }
    return rowStore.get(rowId);
}

Cell& Workbook::Impl::cellFor(Row& row, std::uint32_t, std::uint32_t colId) {
    for (auto& cell : row.cells) {
        if (cell.col == colId) {
            return cell;
        }
    }
    if (!cols.isInserted(colId)) {
        lastCol = std::max(lastCol, colId);
    }
    Cell cell;
    cell.col = colId;
    cell.style = rowSets.styles[row.attrSet];
    if (cell.style < 0) {
        cell.style = colSets.styles[colAttr[colId]];
    }
    row.cells.push_back(std::move(cell));
    return row.cells.back();
}

int Workbook::Impl::derivedStyle(int style, int numFmtId) {
    const int base = style < 0 ? 0 : style;
    if (static_cast<std::size_t>(base) >= xfs.size()) {
        return style;  // no cell formats to derive from: the value goes in unformatted
    }
    if (xfs[static_cast<std::size_t>(base)].attribute("numFmtId").as_int(0) != 0) {
        return style;  // the template formats the cell itself
    }
    if (auto it = derivedStyles.find({base, numFmtId}); it != derivedStyles.end()) {
        return it->second;
    }
    auto xf = cellXfs.append_copy(xfs[static_cast<std::size_t>(base)]);
    (xf.attribute("numFmtId") ? xf.attribute("numFmtId") : xf.append_attribute("numFmtId"))
        .set_value(numFmtId);
    (xf.attribute("applyNumberFormat") ? xf.attribute("applyNumberFormat")
                                       : xf.append_attribute("applyNumberFormat"))
        .set_value("1");
    xfs.push_back(xf);
    (cellXfs.attribute("count") ? cellXfs.attribute("count") : cellXfs.append_attribute("count"))
        .set_value(static_cast<unsigned>(xfs.size()));
    const int index = static_cast<int>(xfs.size()) - 1;
    derivedStyles[{base, numFmtId}] = index;
    stylesChanged = true;
    return index;
}

int Workbook::Impl::durationFormatId() {
    constexpr std::string_view kCode = "[h]:mm";
    auto root = stylesDoc.document_element();
    auto numFmts = childNamed(root, "numFmts");
    int maxId = 163;
    for (auto fmt : numFmts.children()) {
        if (fmt.attribute("formatCode").value() == kCode) {
            return fmt.attribute("numFmtId").as_int();
        }
        maxId = std::max(maxId, fmt.attribute("numFmtId").as_int());
    }
    if (!numFmts) {
        numFmts = root.prepend_child((prefixOf(root.name()) + "numFmts").c_str());
    }
    auto fmt = numFmts.append_child((prefixOf(root.name()) + "numFmt").c_str());
    fmt.append_attribute("numFmtId").set_value(maxId + 1);
    fmt.append_attribute("formatCode").set_value(std::string(kCode).c_str());
    unsigned count = 0;
    for (auto child : numFmts.children()) {
        count += child.type() == pugi::node_element ? 1 : 0;
    }
    (numFmts.attribute("count") ? numFmts.attribute("count") : numFmts.append_attribute("count"))
        .set_value(count);
    stylesChanged = true;
    return maxId + 1;
}

std::string Workbook::sheetName() const {
    return m->currentName;
}

void Workbook::renameSheet(const std::string& name) {
    if (name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos ||
        name.front() == '\'' || name.back() == '\'') {
        throw WorkbookError("\"" + name + "\" cannot name a sheet");
    }
    for (auto sheet : childNamed(m->workbookDoc.document_element(), "sheets").children()) {
        if (sheet != m->sheetEntry && equalsIgnoreCase(sheet.attribute("name").value(), name)) {
            throw WorkbookError("the workbook already has a sheet named \"" + name + "\"");
        }
    }
    m->currentName = name;
}

CellPos Workbook::namedCell(std::string_view name) const {
    const DefinedName* found = nullptr;
    for (const auto& candidate : m->names) {
        if (equalsIgnoreCase(candidate.name, name) &&
            (candidate.localSheet == m->sheetIndex || (candidate.localSheet < 0 && !found))) {
            found = &candidate;
        }
    }
    if (!found) {
        throw WorkbookError("the template has no name \"" + std::string(name) + "\"");
    }
    std::optional<RefMatch> only;
    int count = 0;
    const std::string rest = mapReferences(found->text, [&](const RefMatch& match) {
        only = match;
        only->prefix = {};
        only->text = {};
        ++count;
        return std::string();
    });
    if (count != 1 || !rest.empty()) {
        throw WorkbookError("the name \"" + std::string(name) + "\" does not refer to one cell");
    }
    if (only->external || !only->sheet || !equalsIgnoreCase(*only->sheet, m->originalName)) {
        throw WorkbookError("the name \"" + std::string(name) + "\" refers to another sheet");
    }
    if (only->ref.kind != RefKind::Cell) {
        throw WorkbookError("the name \"" + std::string(name) + "\" refers to a range, not one cell");
    }
    const auto row = m->rows.positionOf(only->ref.first.row);
    const auto col = m->cols.positionOf(only->ref.first.col);
    if (row > kMaxRows || col > kMaxColumns) {
        throw WorkbookError("the cell of the name \"" + std::string(name) + "\" was pushed off the sheet");
    }
    return {static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col)};
}

CellPos Workbook::activeCell() const {
    return {static_cast<std::uint32_t>(m->rows.positionOf(m->activeRow)),
            static_cast<std::uint32_t>(m->cols.positionOf(m->activeCol))};
}

void Workbook::select(CellPos pos) {
    m->checkPosition(pos);
    m->activeRow = m->rows.idAt(pos.row);
    m->activeCol = m->cols.idAt(pos.col);
}

void Workbook::setValue(CellPos pos, const host::CellValue& value) {
    m->checkPosition(pos);
    // Everything that can fail is worked out before the cell changes.
    CellType type = CellType::Empty;
    double number = 0.0;
    std::string text;
    int dateFormat = 0;
    if (const auto* s = std::get_if<std::string>(&value)) {
        type = s->empty() ? CellType::Empty : CellType::InlineString;
        text = *s;
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d)) {
            throw WorkbookError("a cell cannot hold an infinite or undefined number");
        }
        type = CellType::Number;
        number = *d;
    } else if (const auto* b = std::get_if<bool>(&value)) {
        type = CellType::Boolean;
        number = *b ? 1.0 : 0.0;
    } else if (const auto* t = std::get_if<host::DateTime>(&value)) {
        const double days = host::toDayCount(*t);
        if (days < 1.0) {
            number = days;  // a time of day alone
        } else if (m->is1904) {
            number = days - 1462.0;
        } else {
            // The 1900 system counts a 29 February 1900 that never was: earlier dates are one day less.
            number = days < 61.0 ? days - 1.0 : days;
            if (days < 2.0) {
                number = -1.0;
            }
        }
        if (number < 0.0) {
            throw WorkbookError("the date lies before the first date a workbook can hold");
        }
        type = CellType::Number;
        dateFormat = days < 1.0 ? 20 : (number == std::floor(number) ? 14 : 22);
    } else if (const auto* f = std::get_if<host::DayFraction>(&value)) {
        if (!std::isfinite(f->days)) {
            throw WorkbookError("a cell cannot hold an infinite or undefined duration");
        }
        type = CellType::Number;
        number = f->days;
        dateFormat = -1;
    }
    const std::uint32_t rowId = m->rows.idAt(pos.row);
    const std::uint32_t colId = m->cols.idAt(pos.col);
    Cell& cell = m->cellFor(m->rowFor(rowId), rowId, colId);
    if (dateFormat > 0) {
        cell.style = m->derivedStyle(cell.style, dateFormat);
    } else if (dateFormat < 0 && !m->xfs.empty()) {
        const int base = cell.style < 0 ? 0 : cell.style;
        if (static_cast<std::size_t>(base) < m->xfs.size() &&
            m->xfs[static_cast<std::size_t>(base)].attribute("numFmtId").as_int(0) == 0) {
            cell.style = m->derivedStyle(cell.style, m->durationFormatId());
        }
    }
    cell.type = type;
    cell.number = number;
    cell.text = std::move(text);
}

void Workbook::setFormula(CellPos pos, std::string_view formula) {
    m->checkPosition(pos);
    if (!formula.empty() && formula.front() == '=') {
        formula.remove_prefix(1);
    }
    if (formula.empty()) {
        throw WorkbookError("an empty formula");
    }
    if (std::any_of(formula.begin(), formula.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n'; })) {
        throw WorkbookError("a formula cannot hold control characters");
    }
    const Binding binding{[this](std::uint32_t row) { return m->rows.idAt(row); },
                          [this](std::uint32_t col) { return m->cols.idAt(col); }};
    std::string bound = bindReferences(upperFunctionNames(formula), true, m->currentName, binding);
    const std::uint32_t rowId = m->rows.idAt(pos.row);
    Cell& cell = m->cellFor(m->rowFor(rowId), rowId, m->cols.idAt(pos.col));
    cell.type = CellType::Formula;
    cell.text = std::move(bound);
}

void Workbook::insertRow(std::uint32_t row) {
    m->checkPosition({row, 1});
    const std::uint64_t lastUsed = std::max(m->rows.positionOf(m->lastRow), m->rows.lastInsertedPosition());
    if (lastUsed >= kMaxRows && lastUsed >= row) {
        throw WorkbookError("inserting a row would push filled cells past the last row of the sheet");
    }
    const std::uint32_t aboveId = row > 1 ? m->rows.idAt(row - 1) : 0;
    const std::uint32_t id = m->rows.insertAt(row);
    const Row* above = aboveId ? m->rowStore.find(aboveId) : nullptr;
    if (!above) {
        return;
    }
    // The new row is formatted like the one above: its row format and height, and each cell's format.
    Row fresh;
    const std::uint32_t set = above->attrSet;
    if (auto it = m->insertedRowSet.find(set); it != m->insertedRowSet.end()) {
        fresh.attrSet = it->second;
    } else {
        AttrList list;
        for (const auto& attr : m->rowSets.lists[set]) {
            if (attr.first != "hidden" && attr.first != "collapsed" && attr.first != "thickTop" &&
                attr.first != "thickBot") {
                list.push_back(attr);
            }
        }
        fresh.attrSet = m->rowSets.intern(std::move(list), "s", true);
        m->insertedRowSet[set] = fresh.attrSet;
    }
    fresh.cells.reserve(above->cells.size());
    for (const auto& cell : above->cells) {
        if (cell.style >= 0) {
            Cell copy;
            copy.col = cell.col;
            copy.style = cell.style;
            fresh.cells.push_back(std::move(copy));
        }
    }
    m->rowStore.get(id) = std::move(fresh);
}

void Workbook::insertColumn(std::uint32_t col) {
    m->checkPosition({1, col});
    const std::uint64_t lastUsed = std::max(m->cols.positionOf(m->lastCol), m->cols.lastInsertedPosition());
    if (lastUsed >= kMaxColumns && lastUsed >= col) {
        throw WorkbookError("inserting a column would push filled cells past the last column of the sheet");
    }
    const std::uint32_t leftId = col > 1 ? m->cols.idAt(col - 1) : 0;
    const std::uint32_t id = m->cols.insertAt(col);
    m->colAttr.push_back(leftId ? m->colAttr[leftId] : 0);
    if (!leftId) {
        return;
    }
    m->rowStore.forEach([&](std::uint32_t, Row& row) {
        const auto left =
            std::find_if(row.cells.begin(), row.cells.end(), [&](const Cell& c) { return c.col == leftId; });
        if (left != row.cells.end() && left->style >= 0) {
            Cell copy;
            copy.col = id;
            copy.style = left->style;
            row.cells.push_back(std::move(copy));
        }
    });
}

CellView Workbook::cell(CellPos pos) const {
    m->checkPosition(pos);
    CellView view;
    const Row* row = m->rowStore.find(m->rows.idAt(pos.row));
    if (!row) {
        return view;
    }
    const std::uint32_t colId = m->cols.idAt(pos.col);
    const auto& cells = row->cells;
    const auto it = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.col == colId; });
    if (it == cells.end()) {
        return view;
    }
    view.style = it->style;
    switch (it->type) {
        case CellType::Empty:
            break;
        case CellType::Number:
            view.kind = CellView::Kind::Number;
            view.number = it->number;
            break;
        case CellType::Boolean:
            view.kind = CellView::Kind::Boolean;
            view.number = it->number;
            break;
        case CellType::InlineString:
        case CellType::DateIso:
            view.kind = CellView::Kind::Text;
            view.text = it->text;
            break;
        case CellType::InlineRich: {
            pugi::xml_document doc;
            doc.load_buffer(it->text.data(), it->text.size(),
                            pugi::parse_default | pugi::parse_ws_pcdata_single);
            for (auto node : doc.select_nodes("//*[local-name()='t']")) {
                view.text += decodeCellText(node.node().text().get());
            }
            view.kind = CellView::Kind::Text;
            break;
        }
        case CellType::SharedString: {
            if (!m->sharedStringsLoaded) {
                m->sharedStringsLoaded = true;
                if (!m->sharedStringsPart.empty() && m->pkg.has(m->sharedStringsPart)) {
                    pugi::xml_document doc;
                    parsePart(doc, m->pkg.part(m->sharedStringsPart), m->sharedStringsPart);
                    for (auto si : doc.document_element().children()) {
                        std::string text;
                        for (auto node : si.select_nodes(
                                 ".//*[local-name()='t' and not(ancestor::*[local-name()='rPh'])]")) {
                            text += decodeCellText(node.node().text().get());
                        }
                        m->sharedStrings.push_back(std::move(text));
                    }
                }
            }
            const auto index = static_cast<std::size_t>(std::atol(it->text.c_str()));
            view.kind = CellView::Kind::Text;
            view.text = index < m->sharedStrings.size() ? m->sharedStrings[index] : std::string();
            break;
        }
        case CellType::Error:
            view.kind = CellView::Kind::Error;
            view.text = it->text;
            break;
        case CellType::Formula:
        case CellType::ArrayFormula:
            view.kind = CellView::Kind::Formula;
            view.text = renderReferences(it->type == CellType::Formula
                                             ? it->text
                                             : it->text.substr(it->text.find(kArraySeparator) + 1),
                                         m->placement());
            break;
    }
    return view;
}

NumberFormat Workbook::numberFormat(int style) const {
    NumberFormat format;
    if (style < 0 || static_cast<std::size_t>(style) >= m->xfs.size()) {
        return format;
    }
    format.id = m->xfs[static_cast<std::size_t>(style)].attribute("numFmtId").as_int(0);
    for (auto fmt : childNamed(m->stylesDoc.document_element(), "numFmts").children()) {
        if (fmt.attribute("numFmtId").as_int(-1) == format.id) {
            format.code = fmt.attribute("formatCode").value();
        }
    }
    return format;
}

bool Workbook::date1904() const {
    return m->is1904;
}

// --- writing ---

void Workbook::save(const std::filesystem::path& path) {
    m->rows.finalize();
    m->cols.finalize();
    m->writeDrawings();
    m->writeSheet();
    m->writeWorkbook();
    m->rewriteFormulaParts();
    m->pkg.write(path);
}

void Workbook::Impl::writeSheet() {
    const Placement where = placement();
    for (auto& bound : attrs) {
        bound.attr.set_value(renderReferences(bound.bound, where).c_str());
    }
    for (auto& bound : texts) {
        bound.node.text().set(renderReferences(bound.bound, where).c_str());
    }
    for (auto& bound : indexes) {
        const auto pos = bound.row ? rows.positionOf(bound.id) : cols.positionOf(bound.id);
        bound.attr.set_value(static_cast<unsigned long long>(
            std::min<std::uint64_t>(pos, bound.row ? kMaxRows : kMaxColumns) - (bound.zeroBased ? 1 : 0)));
    }
    for (auto& table : tables) {
        addTableColumns(*table);
        for (auto& bound : table->attrs) {
            bound.attr.set_value(renderReferences(bound.bound, where).c_str());
        }
        pkg.setPart(table->part, serialize(table->doc));
    }

    if (colsNode) {
        while (colsNode.first_child()) {
            colsNode.remove_child(colsNode.first_child());
        }
        std::uint32_t runStart = 0;
        std::uint32_t runSet = 0;
        auto flush = [&](std::uint32_t end) {
            if (runSet != 0) {
                auto col = colsNode.append_child((prefix + "col").c_str());
                col.append_attribute("min").set_value(runStart);
                col.append_attribute("max").set_value(end);
                for (const auto& [name, value] : colSets.lists[runSet]) {
                    col.append_attribute(name.c_str()).set_value(value.c_str());
                }
            }
        };
        for (std::uint32_t pos = 1; pos <= kMaxColumns; ++pos) {
            const std::uint32_t set = colAttr[cols.idAt(pos)];
            if (set != runSet) {
                flush(pos - 1);
                runStart = pos;
                runSet = set;
            }
        }
        flush(kMaxColumns);
        if (!colsNode.first_child()) {
            colsNode.parent().remove_child(colsNode);
            colsNode = {};
        }
    }

    pugi::xml_attribute dimension;
    if (dimensionNode) {
        dimension = dimensionNode.attribute("ref") ? dimensionNode.attribute("ref")
                                                   : dimensionNode.append_attribute("ref");
    }
    std::string head = serialize(sheetDoc);
    const std::string marker = "<!--" + std::string(kRowsMarker) + "-->";
    const auto at = head.find(marker);
    std::string out;
    // Sized once for the whole body, so the text is never copied while it grows.
    std::size_t estimate = head.size();
    rowStore.forEach([&](std::uint32_t, const Row& row) {
        estimate += 48;
        for (const auto& cell : row.cells) {
            estimate += 40 + cell.text.size();
        }
    });
    out.reserve(estimate + estimate / 8);
    out.append(head, 0, at);
    const std::size_t dimensionElement = dimension ? out.find("<" + prefix + "dimension") : std::string::npos;
    const std::size_t dimensionAt =
        dimensionElement == std::string::npos
            ? std::string::npos
            : out.find(std::string(" ref=\"") + dimension.value() + "\"", dimensionElement);
    const std::string oldDimension = dimension ? dimension.value() : "";
    appendRows(out, dimension);
    if (dimensionAt != std::string::npos) {
        out.replace(dimensionAt, oldDimension.size() + 7, std::string(" ref=\"") + dimension.value() + "\"");
    }
    out.append(head, at + marker.size(), std::string::npos);
    pkg.setPart(sheetPart, std::move(out));
}

void Workbook::Impl::appendRows(std::string& out, pugi::xml_attribute dimension) {
    std::vector<std::uint32_t> colPos(cols.total() + 1, 0);
    for (std::uint32_t id = 1; id <= cols.total(); ++id) {
        colPos[id] =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(cols.positionOf(id), kMaxColumns + 1));
    }
    std::vector<std::string> colNames(kMaxColumns + 1);
    std::vector<std::pair<std::uint64_t, const Row*>> ordered;
    ordered.reserve(rowStore.size());
    rowStore.forEach(
        [&](std::uint32_t id, const Row& row) { ordered.emplace_back(rows.positionOf(id), &row); });
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const Placement where = placement();
    const std::string& p = prefix;
    CellPos first{kMaxRows + 1, kMaxColumns + 1};
    CellPos last{0, 0};
    std::vector<std::pair<std::uint32_t, const Cell*>> cells;
    std::string rowNumber;
    for (const auto& [pos, row] : ordered) {
        cells.clear();
        for (const auto& cell : row->cells) {
            if (cell.type == CellType::Empty && cell.style < 0) {
                continue;
            }
            if (pos > kMaxRows || colPos[cell.col] > kMaxColumns) {
                if (cell.type != CellType::Empty) {
                    throw WorkbookError("a filled cell lies past the end of the sheet");
                }
                continue;
            }
            cells.emplace_back(colPos[cell.col], &cell);
        }
        if (pos > kMaxRows || (cells.empty() && rowSets.lists[row->attrSet].empty())) {
            continue;
        }
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        rowNumber.clear();
        appendNumber(rowNumber, pos);
        out += '<';
        out += p;
        out += "row r=\"";
        out += rowNumber;
        out += '"';
        for (const auto& [name, value] : rowSets.lists[row->attrSet]) {
            out += ' ';
            out += name;
            out += "=\"";
            appendAttribute(out, value);
            out += '"';
        }
        if (cells.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        first.row = std::min<std::uint32_t>(first.row, static_cast<std::uint32_t>(pos));
        last.row = static_cast<std::uint32_t>(pos);
        first.col = std::min(first.col, cells.front().first);
        last.col = std::max(last.col, cells.back().first);
        for (const auto& [col, cell] : cells) {
            std::string& name = colNames[col];
            if (name.empty()) {
                name = columnName(col);
            }
            out += '<';
            out += p;
            out += "c r=\"";
            out += name;
            out += rowNumber;
            out += '"';
            if (cell->style >= 0) {
                out += " s=\"";
                appendNumber(out, static_cast<std::uint64_t>(cell->style));
                out += '"';
            }
            auto element = [&](const char* tag, std::string_view body, bool escape) {
                out += '<';
                out += p;
                out += tag;
                out += '>';
                if (escape) {
                    appendEscaped(out, body);
                } else {
                    out += body;
                }
                out += "</";
                out += p;
                out += tag;
                out += '>';
            };
            switch (cell->type) {
                case CellType::Empty:
                    out += "/>";
                    continue;
                case CellType::Number: {
                    out += '>';
                    std::string number;
                    appendNumber(number, cell->number);
                    element("v", number, false);
                    break;
                }
                case CellType::SharedString:
                    out += " t=\"s\">";
                    element("v", cell->text, true);
                    break;
                case CellType::InlineString:
                    out += " t=\"inlineStr\"><";
                    out += p;
                    out += "is><";
                    out += p;
                    out += needsSpacePreserve(cell->text) ? "t xml:space=\"preserve\">" : "t>";
                    appendCellText(out, cell->text);
                    out += "</";
                    out += p;
                    out += "t></";
                    out += p;
                    out += "is>";
                    break;
                case CellType::InlineRich:
                    out += " t=\"inlineStr\">";
                    element("is", cell->text, false);
                    break;
                case CellType::Boolean:
                    out += " t=\"b\">";
                    element("v", cell->number != 0.0 ? "1" : "0", false);
                    break;
                case CellType::Error:
                    out += " t=\"e\">";
                    element("v", cell->text, true);
                    break;
                case CellType::DateIso:
                    out += " t=\"d\">";
                    element("v", cell->text, true);
                    break;
                case CellType::Formula:
                    out += '>';
                    element("f", renderReferences(cell->text, where), true);
                    break;
                case CellType::ArrayFormula: {
                    const auto split = cell->text.find(kArraySeparator);
                    out += "><";
                    out += p;
                    out += "f t=\"array\" ref=\"";
                    appendAttribute(out,
                                    renderReferences(std::string_view(cell->text).substr(0, split), where));
                    out += "\">";
                    appendEscaped(out,
                                  renderReferences(std::string_view(cell->text).substr(split + 1), where));
                    out += "</";
                    out += p;
                    out += "f>";
                    break;
                }
            }
            out += "</";
            out += p;
            out += "c>";
        }
        out += "</";
        out += p;
        out += "row>";
    }
    if (dimension) {
        if (last.row == 0) {
            dimension.set_value("A1");
        } else {
            Reference ref{
                first == last ? RefKind::Cell : RefKind::Area, {first.row, first.col}, {last.row, last.col}};
            dimension.set_value(formatReference(ref).c_str());
        }
    }
}

void Workbook::Impl::writeWorkbook() {
    const Placement where = placement();
    sheetEntry.attribute("name").set_value(currentName.c_str());
    for (auto& name : names) {
        name.node.text().set(renderReferences(name.bound, where).c_str());
    }
    auto root = workbookDoc.document_element();
    auto calcPr = childNamed(root, "calcPr");
    if (!calcPr) {
        // Placed where the schema expects it: after the last of the elements that precede it.
        static constexpr std::string_view kBefore[] = {
            "fileVersion", "fileSharing",    "workbookPr",         "workbookProtection", "bookViews",
            "sheets",      "functionGroups", "externalReferences", "definedNames"};
        pugi::xml_node after;
        for (auto child : root.children()) {
            if (std::find(std::begin(kBefore), std::end(kBefore), localName(child.name())) !=
                std::end(kBefore)) {
                after = child;
            }
        }
        const std::string tag = prefixOf(root.name()) + "calcPr";
        calcPr = after ? root.insert_child_after(tag.c_str(), after) : root.prepend_child(tag.c_str());
    }
    (calcPr.attribute("fullCalcOnLoad") ? calcPr.attribute("fullCalcOnLoad")
                                        : calcPr.append_attribute("fullCalcOnLoad"))
        .set_value("1");
    pkg.setPart(workbookPart, serialize(workbookDoc));

    // The calculation chain lists formula cells by address; it is dropped and rebuilt by the reader.
    auto relationships = childNamed(workbookRels, "Relationships");
    for (auto rel = relationships.first_child(); rel;) {
        auto next = rel.next_sibling();
        if (endsWith(rel.attribute("Type").value(), "/calcChain")) {
            pkg.removePart(resolveTarget(workbookPart, rel.attribute("Target").value()));
            relationships.remove_child(rel);
        }
        rel = next;
    }
    if (relationships) {
        pkg.setPart(workbookRelsPart, serialize(workbookRels));
    }
    auto types = childNamed(contentTypes, "Types");
    for (auto node = types.first_child(); node;) {
        auto next = node.next_sibling();
        const std::string_view contentType = node.attribute("ContentType").value();
        if (localName(node.name()) == "Override") {
            if (contentType == kCalcChainType) {
                types.remove_child(node);
            } else if (equalsIgnoreCase(node.attribute("PartName").value(), "/" + workbookPart)) {
                node.attribute("ContentType").set_value(std::string(kSheetMain).c_str());
            }
        }
        node = next;
    }
    pkg.setPart("[Content_Types].xml", serialize(contentTypes));
    if (stylesChanged) {
        pkg.setPart(stylesPart, serialize(stylesDoc));
    }
    // The document properties list sheet names (and names qualified by them) as the office suite shows them.
    if (currentName != originalName && pkg.has("docProps/app.xml")) {
        pugi::xml_document app;
        parsePart(app, pkg.part("docProps/app.xml"), "docProps/app.xml");
        const std::string quoted = quoteSheetName(originalName) + "!";
        for (auto found : app.select_nodes("//*[local-name()='TitlesOfParts']//*[local-name()='lpstr']")) {
            auto text = found.node().text();
            const std::string value = text.get();
            if (value == originalName) {
                text.set(currentName.c_str());
            } else if (value.rfind(quoted, 0) == 0 || value.rfind(originalName + "!", 0) == 0) {
                const std::size_t cut = value.rfind(quoted, 0) == 0 ? quoted.size() : originalName.size() + 1;
                text.set((quoteSheetName(currentName) + "!" + value.substr(cut)).c_str());
            }
        }
        pkg.setPart("docProps/app.xml", serialize(app));
    }
}

void Workbook::Impl::rewriteFormulaParts() {
    const bool moved = rows.total() > kMaxRows || cols.total() > kMaxColumns;
    if (!moved && currentName == originalName) {
        return;
    }
    for (const auto& part : worksheetParts) {
        if (part != sheetPart && pkg.has(part)) {
            rewriteFormulaPart(part, true);
        }
    }
    for (const auto& part : pkg.names()) {
        if (part.rfind("xl/charts/", 0) == 0 && endsWith(part, ".xml")) {
            rewriteFormulaPart(part, false);
        }
    }
}

// Formulas elsewhere that refer to the edited sheet follow its inserts and its new name.
void Workbook::Impl::rewriteFormulaPart(const std::string& part, bool worksheet) {
    const std::string& text = pkg.part(part);
    if (!containsIgnoreCase(text, originalName) &&
        originalName.find_first_of("'&<>\"") == std::string::npos) {
        return;
    }
    pugi::xml_document doc;
    parsePart(doc, text, part);
    const Placement where = placement();
    bool changed = false;
    struct Master {
        std::string text;
        std::uint32_t row;
        std::uint32_t col;
    };
    std::map<std::string, Master> masters;
    for (auto node : doc.select_nodes("//*[local-name()='f']")) {
        auto f = node.node();
        std::string formula = f.text().get();
        if (worksheet && std::string_view(f.attribute("t").value()) == "shared") {
            const auto cellPos = parseCell(f.parent().attribute("r").value());
            if (!cellPos) {
                continue;
            }
            const std::string si = f.attribute("si").value();
            if (f.attribute("ref")) {
                masters[si] = {formula, cellPos->row, cellPos->col};
            } else if (auto it = masters.find(si); it != masters.end()) {
                formula =
                    shiftFormula(it->second.text, static_cast<std::int64_t>(cellPos->row) - it->second.row,
                                 static_cast<std::int64_t>(cellPos->col) - it->second.col);
            }
            auto masterIt = masters.find(si);
            if (masterIt == masters.end() ||
                !hasBoundReferences(
                    bindReferences(masterIt->second.text, false, originalName, templateBinding()))) {
                continue;
            }
            f.remove_attribute("t");
            f.remove_attribute("si");
            f.remove_attribute("ref");
        }
        const std::string bound = bindReferences(formula, false, originalName, templateBinding());
        if (!hasBoundReferences(bound)) {
            continue;
        }
        changed = true;
        f.text().set(renderReferences(bound, where).c_str());
        if (worksheet) {
            auto cell = f.parent();
            cell.remove_child(childNamed(cell, "v"));
            cell.remove_attribute("t");
        }
    }
    if (changed) {
        pkg.setPart(part, serialize(doc));
    }
}

}  // namespace horalux::workbook
