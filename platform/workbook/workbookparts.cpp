// Parts beside the edited sheet that are anchored to its cells: pictures and notes, and tables, which a
// column inserted inside them joins.
#include "platform/workbook/workbookimpl.h"

namespace horalux::workbook {

void Workbook::Impl::loadDrawing(const std::string& part, bool legacy) {
    // A drawing missing from the package is skipped.
    if (!pkg.has(part)) {
        return;
    }
    auto drawing = std::make_unique<DrawingPart>();
    drawing->part = part;
    const std::string& text = pkg.part(part);
    // Declaration and single whitespace text nodes are kept so that the part can be written back
    // close to how it was. A part that fails to parse is not added to drawings and so is never
    // rewritten.
    if (!drawing->doc.load_buffer(
            text.data(), text.size(),
            pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single)) {
        return;  // not XML we can read: kept as it stands
    }
    // Drawing indexes count from zero, so "0" gives identity 1.
    auto number = [](pugi::xml_node node) { return static_cast<std::uint32_t>(node.text().as_uint()) + 1; };
    for (auto found :
         drawing->doc.select_nodes("//*[local-name()='twoCellAnchor' or local-name()='oneCellAnchor' or "
                                   "local-name()='ClientData']")) {
        const auto node = found.node();
        if (localName(node.name()) == "ClientData") {
            // A VML Anchor lists eight comma-separated numbers, and strtoul skips the space after
            // each comma. A list with any other count is ignored.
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
            // Row and Column hold the zero-based cell of a note. The first member of the pair
            // marks a row.
            if (auto row = childNamed(node, "Row")) {
                drawing->vmlCells.push_back({row, {true, number(row)}});
            }
            if (auto col = childNamed(node, "Column")) {
                drawing->vmlCells.push_back({col, {false, number(col)}});
            }
            continue;
        }
        // VML files add only their ClientData, and absolute anchors never follow cells.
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
            // An anchor without a to element, as a oneCellAnchor has, keeps 0 and is not rewritten
            // at that end.
            anchor.toId[k] = anchor.to[k] ? number(anchor.to[k]) : 0;
        }
        // Only a twoCellAnchor that is not editAs="oneCell" stretches with its cells.
        anchor.resize = localName(node.name()) == "twoCellAnchor" &&
                        std::string_view(node.attribute("editAs").value()) != "oneCell";
        drawing->anchors.push_back(anchor);
    }
    drawings.push_back(std::move(drawing));
}

void Workbook::Impl::writeDrawings() {
    // Finds the identity's current position, capped at the sheet's last row or column, and turns
    // it back to zero-based. An identity now at position 7 gives 6.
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
                    // A stretching anchor moves its end to the end cell's new position. Any other
                    // anchor keeps its span: a start moved to 6 with a span of 3 ends at 9.
                    const std::uint64_t to = anchor.resize ? zeroBased(row, anchor.toId[k])
                                                           : from + (anchor.toId[k] - anchor.fromId[k]);
                    anchor.to[k].text().set(static_cast<unsigned long long>(to));
                }
            }
        }
        // Even indexes are cells and odd ones are offsets, which are kept. Indexes 2 and 6 are
        // rows and 0 and 4 are columns. The value + 1 turns a zero-based cell into an identity.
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
    // Only a table whose range is an area can take new columns.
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
    // These are the current positions of the table's first and last original columns.
    const std::uint64_t first = cols.positionOf(ref.first.col);
    const std::uint64_t last = std::min<std::uint64_t>(cols.positionOf(ref.last.col), kMaxColumns);
    // Continues only when the column list matches the table's original width and the laid-out
    // width has changed. For example, a table over A:C with 3 columns and one column inserted
    // inside it spans 4 positions.
    if (existing.size() != ref.last.col - ref.first.col + 1 || last - first + 1 == existing.size()) {
        return;
    }
    // A missing headerRowCount counts as 1, so the table is taken to have a heading row.
    const bool header = root.attribute("headerRowCount").as_uint(1) != 0;
    const std::string tag = prefixOf(existing.front().name()) + "tableColumn";
    pugi::xml_node previous;
    // Original columns keep their nodes and serve as the anchor after which the next new column
    // goes. A new column before any original one is put first.
    for (std::uint64_t pos = first; pos <= last; ++pos) {
        const std::uint32_t id = cols.idAt(pos);
        if (!cols.isInserted(id) && id >= ref.first.col && id <= ref.last.col) {
            previous = existing[id - ref.first.col];
            continue;
        }
        std::string name;
        // Names start at the largest id plus one and skip any name already taken, so with largest
        // id 3 the first new column is "Column4".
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
            // The heading cell sits in the table's first row at the new column's identity.
            Cell& cell = cellFor(rowFor(ref.first.row), ref.first.row, id);
            cell.setType(CellType::InlineString);
            cell.setText(cellTexts, name);
        }
    }
    (columns.attribute("count") ? columns.attribute("count") : columns.append_attribute("count"))
        .set_value(static_cast<unsigned>(last - first + 1));
}

}  // namespace horalux::workbook
