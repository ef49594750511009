// Inside the template engine: the cell model (cells and rows by column and row identity, interned row and
// column attributes) and the parts outside the cells that are bound to those identities.
#pragma once

#include "platform/workbook/formula.h"
#include "platform/workbook/package.h"
#include "platform/workbook/workbookxml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace horalux::workbook {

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

// Cell texts, kept together in large blocks rather than one allocation each. A cell names its text by the
// number add() gave; a text is never changed in place (a cell given another names a new one, and the old
// stays until the workbook is closed: reports write each cell once).
class TextPool {
  public:
    std::uint64_t add(std::string_view text) {
        const std::size_t need = sizeof(std::uint32_t) + text.size();
        if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < need) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(std::max(kBlock, need));
        }
        std::string& block = m_blocks.back();
        const std::uint64_t id = (static_cast<std::uint64_t>(m_blocks.size() - 1) << 32) | block.size();
        const auto size = static_cast<std::uint32_t>(text.size());
        block.append(reinterpret_cast<const char*>(&size), sizeof size);
        block.append(text);
        return id;
    }

    std::string_view get(std::uint64_t id) const {
        const std::string& block = m_blocks[static_cast<std::size_t>(id >> 32)];
        const std::size_t offset = static_cast<std::size_t>(id & 0xFFFFFFFFu);
        std::uint32_t size = 0;
        std::memcpy(&size, block.data() + offset, sizeof size);
        return std::string_view(block).substr(offset + sizeof size, size);
    }

  private:
    static constexpr std::size_t kBlock = 1u << 20;
    std::vector<std::string> m_blocks;  // each reserved once and never grown past it, so texts stay put
};

// A cell in 16 bytes, as a large report holds millions: its column identity, its format and type in one
// word, and a number or (for the types that have text) the TextPool number of its text.
class Cell {
  public:
    // Cell formats are numbered far below this (spreadsheet programs allow some 64,000).
    static constexpr int kMaxStyle = (1 << 23) - 1;

    std::uint32_t col = 0;  // column identity

    int style() const { return static_cast<std::int32_t>(m_styleType) >> 8; }  // -1: none
    void setStyle(int style) {
        if (style < -1 || style > kMaxStyle) {
            throw WorkbookError("a cell names a cell format the workbook cannot have");
        }
        m_styleType = (static_cast<std::uint32_t>(style) << 8) | (m_styleType & 0xFFu);
    }
    CellType type() const { return static_cast<CellType>(m_styleType & 0xFFu); }
    void setType(CellType type) { m_styleType = (m_styleType & ~0xFFu) | static_cast<std::uint32_t>(type); }

    // Empty, number and yes/no cells hold a number; the others name a text.
    bool holdsText() const {
        const CellType t = type();
        return t != CellType::Empty && t != CellType::Number && t != CellType::Boolean;
    }
    double number() const { return std::bit_cast<double>(m_value); }
    void setNumber(double number) { m_value = std::bit_cast<std::uint64_t>(number); }
    // Text, shared string index, error, rich text XML, or the bound formula; an array formula keeps its bound
    // range first, then kArraySeparator, then the formula.
    std::string_view text(const TextPool& pool) const { return pool.get(m_value); }
    void setText(TextPool& pool, std::string_view text) { m_value = pool.add(text); }

  private:
    std::uint32_t m_styleType = 0xFFFFFF00u;  // no format, CellType::Empty
    std::uint64_t m_value = 0;
};
static_assert(sizeof(Cell) == 16);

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

    // A writer fills one row's cells in turn: the last row asked for is kept (rows never move in memory).
    Row& get(std::uint32_t id) {
        if (id == m_lastId && m_last) {
            return *m_last;
        }
        if (id <= m_templateRows) {
            m_last = &m_template[id];
        } else {
            const std::size_t index = id - m_templateRows - 1;
            if (index >= m_inserted.size()) {
                m_inserted.resize(index + 1);
                m_present.resize(index + 1, false);
            }
            m_present[index] = true;
            m_last = &m_inserted[index];
        }
        m_lastId = id;
        return *m_last;
    }

    std::size_t size() const { return m_template.size() + m_inserted.size(); }

    template <typename Visit>
    void forEach(Visit&& visit) const {
        const_cast<RowStore*>(this)->forEach([&](std::uint32_t id, const Row& row) { visit(id, row); });
    }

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
    std::deque<Row> m_inserted;  // grows without moving what it holds
    std::vector<bool> m_present;
    std::uint32_t m_lastId = 0;
    Row* m_last = nullptr;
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

}  // namespace horalux::workbook
