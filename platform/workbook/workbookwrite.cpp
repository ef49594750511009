// Writing the edited workbook: the sheet laid out in one pass from its identities, the workbook part, its
// relationships and content types, and formulas elsewhere that refer to the sheet.
#include "platform/workbook/workbookimpl.h"

namespace horalux::workbook {

namespace {

// How much sheet text is made before it is packed.
constexpr std::size_t kSheetPiece = 128u << 10;

}  // namespace

// The row and column positions are fixed first, because every later step renders references and
// index attributes through them. The sheet comes before the workbook, which drops the calculation
// chain and sets the content types. Other worksheet and chart parts are rewritten after that, and
// the package is written only once every part has been set.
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
    // The placement is computed once here and shared by every rendering below. The loops turn
    // references bound to row and column identities back into address text at the positions those
    // identities now hold.
    const Placement where = placement();
    for (auto& bound : attrs) {
        bound.attr.set_value(renderReferences(bound.bound, where).c_str());
    }
    for (auto& bound : texts) {
        bound.node.text().set(renderReferences(bound.bound, where).c_str());
    }
    for (auto& bound : indexes) {
        // An index attribute takes the position of its row or column identity, capped at the
        // sheet's last row or column, less one when the attribute counts from zero. For example, a
        // column now at position 5 writes 4 into a zero-based attribute.
        const auto pos = bound.row ? rows.positionOf(bound.id) : cols.positionOf(bound.id);
        bound.attr.set_value(static_cast<unsigned long long>(
            std::min<std::uint64_t>(pos, bound.row ? kMaxRows : kMaxColumns) - (bound.zeroBased ? 1 : 0)));
    }
    // Each table gets its columns added and its reference attributes rendered, and is then
    // serialised back into its own part.
    for (auto& table : tables) {
        addTableColumns(*table);
        for (auto& bound : table->attrs) {
            bound.attr.set_value(renderReferences(bound.bound, where).c_str());
        }
        pkg.setPart(table->part, serialize(table->doc));
    }

    // The cols element is rebuilt from scratch. Adjacent positions that share an attribute set
    // become one col element spanning min to max, and runs with set 0 carry no attributes and
    // write nothing.
    if (colsNode) {
        while (colsNode.first_child()) {
            colsNode.remove_child(colsNode.first_child());
        }
        std::uint32_t runStart = 0;
        std::uint32_t runSet = 0;
        // Closes the current run at position end. For example, positions 3 to 5 with set 2
        // followed by position 6 with set 0 give flush(5) at position 6, which writes min="3"
        // max="5" with set 2's attributes.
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
        // Every position up to the sheet's last column is walked, because idAt gives the identity
        // now at each position and inserted columns shift which set each position has.
        for (std::uint32_t pos = 1; pos <= kMaxColumns; ++pos) {
            const std::uint32_t set = colAttr[cols.idAt(pos)];
            if (set != runSet) {
                flush(pos - 1);
                runStart = pos;
                runSet = set;
            }
        }
        // Closes the last run, which always reaches the final column.
        flush(kMaxColumns);
        // If no run had attributes, the cols element is left with no children. It is then removed
        // and the handle is cleared.
        if (!colsNode.first_child()) {
            colsNode.parent().remove_child(colsNode);
            colsNode = {};
        }
    }

    // The dimension's ref attribute is reused if present and created otherwise. When the sheet has
    // no dimension element the handle stays null, and setDimension only performs its checks.
    pugi::xml_attribute dimension;
    if (dimensionNode) {
        dimension = dimensionNode.attribute("ref") ? dimensionNode.attribute("ref")
                                                   : dimensionNode.append_attribute("ref");
    }
    const std::vector<std::uint32_t> colPos = columnPositions();
    const auto ordered = rowsInSheetOrder();
    setDimension(dimension, colPos, ordered);
    // The serialised head holds the whole sheet, with a comment marker where the rows belong. The
    // rows are spliced in at that point so they never pass through the XML tree.
    const std::string head = serialize(sheetDoc);
    const std::string marker = "<!--" + std::string(kRowsMarker) + "-->";
    const auto at = head.find(marker);
    // The body goes out in pieces, packed as it is made: a large sheet is never held whole as text.
    DeflatedPart part;
    std::string out;
    // An eighth of a piece is added as headroom, so the row that crosses the piece size usually
    // fits without the buffer growing.
    out.reserve(kSheetPiece + kSheetPiece / 8);
    out.append(head, 0, at);
    // Rows are packed in pieces as they are made. The text after the marker goes out with the last
    // piece.
    appendRows(out, colPos, ordered, part);
    out.append(head, at + marker.size(), std::string::npos);
    part.appendAndClear(out);
    pkg.setPart(sheetPart, std::move(part));
}

namespace {

using PlacedCell = std::pair<std::uint32_t, const Cell*>;  // column position, cell

// Whether a cell is written: it is filled or styled, and on the sheet. A filled cell pushed past the sheet's
// last row or column cannot be written: that ends the save.
bool isWritten(const Cell& cell, std::uint64_t rowPos, const std::vector<std::uint32_t>& colPos) {
    // An empty cell with no style (negative style) is never written.
    if (cell.type() == CellType::Empty && cell.style() < 0) {
        return false;
    }
    // Positions past the end arrive capped at one past the limit, so a single comparison catches
    // them. An empty but styled cell there is dropped quietly. A filled one throws instead, and
    // setDimension meets it before any row text is made.
    if (rowPos > kMaxRows || colPos[cell.col] > kMaxColumns) {
        if (cell.type() != CellType::Empty) {
            throw WorkbookError("a filled cell lies past the end of the sheet");
        }
        return false;
    }
    return true;
}

// The tags most cells are made of, with the sheet's namespace prefix, made once for a save rather than piece
// by piece for each of a million cells. Each value's start also closes the attribute before it.
struct Tags {
    // With prefix "x:", for example, cellStart is `<x:c r="` and numberStart is `"><x:v>`. The
    // leading quote closes whichever of the r or s attributes came last.
    explicit Tags(const std::string& prefix)
        : p(prefix),
          cellStart("<" + p + "c r=\""),
          cellEnd("</" + p + "c>"),
          numberStart("\"><" + p + "v>"),
          numberEnd("</" + p + "v></" + p + "c>"),
          inlineStart("\" t=\"inlineStr\"><" + p + "is><" + p + "t>"),
          inlineStartKeepingSpace("\" t=\"inlineStr\"><" + p + "is><" + p + "t xml:space=\"preserve\">"),
          inlineEnd("</" + p + "t></" + p + "is></" + p + "c>"),
          rowEnd("</" + p + "row>") {}

    // A reference to the caller's prefix string, which must outlive this object.
    const std::string& p;
    const std::string cellStart;
    const std::string cellEnd;
    const std::string numberStart;
    const std::string numberEnd;
    const std::string inlineStart;
    const std::string inlineStartKeepingSpace;
    const std::string inlineEnd;
    const std::string rowEnd;
};

// <tag>body</tag> in the sheet's namespace prefix.
void appendElement(std::string& out, const std::string& p, const char* tag, std::string_view body,
                   bool escape) {
    out += '<';
    out += p;
    out += tag;
    out += '>';
    // Plain values such as shared-string indexes and error text are escaped. Rich inline bodies
    // are already markup and go out raw.
    if (escape) {
        appendEscaped(out, body);
    } else {
        out += body;
    }
    out += "</";
    out += p;
    out += tag;
    out += '>';
}

// What follows a cell's reference and style: its type attribute and value, and the closing tag.
void appendCellValue(std::string& out, const Tags& tags, const Cell& cell, const TextPool& texts,
                     const Placement& where) {
    const std::string& p = tags.p;
    const CellType type = cell.type();
    // Text is fetched only for types that hold it; every other type gets an empty view.
    const std::string_view text = cell.holdsText() ? cell.text(texts) : std::string_view();
    switch (type) {
        // Numbers and plain inline strings use the prebuilt tags, which close the attribute quote
        // themselves. Every other type falls through to the second switch after the quote is
        // closed separately.
        case CellType::Number:
            out += tags.numberStart;
            appendNumber(out, cell.number());
            out += tags.numberEnd;
            return;
        case CellType::InlineString:
            out += needsSpacePreserve(text) ? tags.inlineStartKeepingSpace : tags.inlineStart;
            appendCellText(out, text);
            out += tags.inlineEnd;
            return;
        default:
            break;
    }
    out += '"';
    switch (type) {
        // A styled empty cell self-closes, giving for example `<c r="B7" s="3"/>`.
        case CellType::Empty:
            out += "/>";
            return;
        case CellType::Number:
        case CellType::InlineString:
            break;  // written above
        case CellType::SharedString:
            out += " t=\"s\">";
            appendElement(out, p, "v", text, true);
            break;
        // The text already holds the inner markup of the is element and is written unescaped.
        case CellType::InlineRich:
            out += " t=\"inlineStr\">";
            appendElement(out, p, "is", text, false);
            break;
        case CellType::Boolean:
            out += " t=\"b\">";
            // A boolean is held as a number, and any nonzero value writes 1.
            appendElement(out, p, "v", cell.number() != 0.0 ? "1" : "0", false);
            break;
        case CellType::Error:
            out += " t=\"e\">";
            appendElement(out, p, "v", text, true);
            break;
        case CellType::DateIso:
            out += " t=\"d\">";
            appendElement(out, p, "v", text, true);
            break;
        // A formula cell gets only its f element, with no type attribute and no cached value. Its
        // references are rendered at the current positions.
        case CellType::Formula:
            out += '>';
            appendElement(out, p, "f", renderReferences(text, where), true);
            break;
        // The text holds the array's range and its formula, split by kArraySeparator. The range is
        // rendered into the ref attribute with attribute escaping, and the formula becomes the
        // element text.
        case CellType::ArrayFormula: {
            const auto split = text.find(kArraySeparator);
            out += "><";
            out += p;
            out += "f t=\"array\" ref=\"";
            appendAttribute(out, renderReferences(text.substr(0, split), where));
            out += "\">";
            appendEscaped(out, renderReferences(text.substr(split + 1), where));
            out += "</";
            out += p;
            out += "f>";
            break;
        }
    }
    out += tags.cellEnd;
}

// <c r="B7" s="3">...</c>; the column's name is made once and kept in `colNames`.
void appendCell(std::string& out, const Tags& tags, const PlacedCell& placed, const std::string& rowNumber,
                std::vector<std::string>& colNames, const TextPool& texts, const Placement& where) {
    const auto& [col, cell] = placed;
    // colNames is indexed by column position, so each column's letters are built the first time a
    // cell in that column is written and reused for every row after.
    std::string& name = colNames[col];
    if (name.empty()) {
        name = columnName(col);
    }
    out += tags.cellStart;
    out += name;
    out += rowNumber;
    // A negative style means the cell has none, and then no s attribute is written.
    if (cell->style() >= 0) {
        out += "\" s=\"";
        appendNumber(out, static_cast<std::uint64_t>(cell->style()));
    }
    appendCellValue(out, tags, *cell, texts, where);
}

// <row r="7" ...attributes; the caller closes it, or it is closed here when it holds no cell.
void appendRowStart(std::string& out, const std::string& p, const std::string& rowNumber,
                    const AttrList& attributes, bool empty) {
    out += '<';
    out += p;
    out += "row r=\"";
    out += rowNumber;
    out += '"';
    for (const auto& [name, value] : attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        appendAttribute(out, value);
        out += '"';
    }
    // A row with attributes but no written cell self-closes, so its attributes are kept.
    out += empty ? "/>" : ">";
}

// The cells of a row that are written, by column position, left to right.
void placeCells(const Row& row, std::uint64_t rowPos, const std::vector<std::uint32_t>& colPos,
                std::vector<PlacedCell>& cells) {
    // The caller's vector is reused across rows, which saves one allocation per row.
    cells.clear();
    for (const auto& cell : row.cells) {
        if (isWritten(cell, rowPos, colPos)) {
            cells.emplace_back(colPos[cell.col], &cell);
        }
    }
    // Cells must go out left to right, and their stored order need not follow column positions.
    // They are therefore sorted by the position that was looked up.
    std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// The used range as the dimension element gives it: "A1" for an empty sheet.
void setUsedRange(pugi::xml_attribute dimension, CellPos first, CellPos last) {
    // A last row of 0 is the starting value setDimension uses, meaning no cell was written.
    if (last.row == 0) {
        dimension.set_value("A1");
        return;
    }
    // A single written cell gives a cell reference such as "B2"; anything larger gives an area
    // such as "A1:D9".
    Reference ref{
        first == last ? RefKind::Cell : RefKind::Area, {first.row, first.col}, {last.row, last.col}};
    dimension.set_value(formatReference(ref).c_str());
}

}  // namespace

// Column positions by column identity, capped one past the sheet's last column.
std::vector<std::uint32_t> Workbook::Impl::columnPositions() const {
    // Slot 0 is unused because column identities start at 1.
    std::vector<std::uint32_t> colPos(cols.total() + 1, 0);
    for (std::uint32_t id = 1; id <= cols.total(); ++id) {
        // Capping at one past the last column marks every column pushed off the sheet with the
        // same value. This keeps the value within 32 bits and lets isWritten detect it with one
        // comparison.
        colPos[id] =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(cols.positionOf(id), kMaxColumns + 1));
    }
    return colPos;
}

std::vector<RowInOrder> Workbook::Impl::rowsInSheetOrder() const {
    std::vector<RowInOrder> ordered;
    ordered.reserve(rowStore.size());
    rowStore.forEach([&](std::uint32_t id, const Row&) {
        ordered.push_back(
            {static_cast<std::uint32_t>(std::min<std::uint64_t>(rows.positionOf(id), kMaxRows + 1)), id});
    });
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.pos < b.pos; });
    return ordered;
}

// The used range is known before the rows are written, which go out as they are made. A filled cell
// pushed past the sheet's end is found here as well, before anything is written.
void Workbook::Impl::setDimension(pugi::xml_attribute dimension, const std::vector<std::uint32_t>& colPos,
                                  const std::vector<RowInOrder>& ordered) const {
    // The first position starts beyond any valid one so the minimums can only shrink, and 0 for
    // the last row means nothing has been found yet.
    CellPos first{kMaxRows + 1, kMaxColumns + 1};
    CellPos last{0, 0};
    for (const auto& [pos, id] : ordered) {
        bool used = false;
        for (const auto& cell : rowStore.find(id)->cells) {
            if (!isWritten(cell, pos, colPos)) {
                continue;
            }
            used = true;
            // Columns are tracked over all used rows. For example, written cells at B3 and D7 give
            // first {3, 2} and last {7, 4}, which becomes "B3:D7".
            first.col = std::min(first.col, colPos[cell.col]);
            last.col = std::max(last.col, colPos[cell.col]);
        }
        if (used) {
            first.row = std::min<std::uint32_t>(first.row, static_cast<std::uint32_t>(pos));
            // Rows arrive in ascending position, so the latest used row is the last one.
            last.row = static_cast<std::uint32_t>(pos);
        }
    }
    if (dimension) {
        setUsedRange(dimension, first, last);
    }
}

void Workbook::Impl::appendRows(std::string& out, const std::vector<std::uint32_t>& colPos,
                                const std::vector<RowInOrder>& ordered,
                                DeflatedPart& part) {
    // Names for the columns in use only: the sheet's every column would take half a megabyte.
    std::vector<std::string> colNames(*std::max_element(colPos.begin(), colPos.end()) + 1);
    const Placement where = placement();
    const Tags tags(prefix);
    std::vector<PlacedCell> cells;
    std::string rowNumber;
    for (const auto& [pos, id] : ordered) {
        const Row* row = rowStore.find(id);
        placeCells(*row, pos, colPos, cells);
        const AttrList& attributes = rowSets.lists[row->attrSet];
        // Rows past the sheet's end are skipped, as are rows with no written cell and no
        // attributes.
        if (pos > kMaxRows || (cells.empty() && attributes.empty())) {
            continue;
        }
        rowNumber.clear();
        // The row number text is made once per row and reused in each cell's reference.
        appendNumber(rowNumber, std::uint64_t{pos});
        appendRowStart(out, prefix, rowNumber, attributes, cells.empty());
        if (cells.empty()) {
            continue;
        }
        for (const PlacedCell& cell : cells) {
            appendCell(out, tags, cell, rowNumber, colNames, cellTexts, where);
        }
        out += tags.rowEnd;
        // The buffer size is checked after each whole row, and once it reaches the piece size its
        // contents are packed.
        if (out.size() >= kSheetPiece) {
            part.appendAndClear(out);  // which hands back a buffer with room for the next piece
        }
    }
}

void Workbook::Impl::writeWorkbook() {
    const Placement where = placement();
    // Renaming the sheet entry, then rendering each defined name's references at the current
    // positions.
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
        // After the loop, the last matching child in document order is the insertion point; if
        // none matches, calcPr goes first.
        for (auto child : root.children()) {
            if (std::find(std::begin(kBefore), std::end(kBefore), localName(child.name())) !=
                std::end(kBefore)) {
                after = child;
            }
        }
        // The new element takes the root's namespace prefix.
        const std::string tag = prefixOf(root.name()) + "calcPr";
        calcPr = after ? root.insert_child_after(tag.c_str(), after) : root.prepend_child(tag.c_str());
    }
    (calcPr.attribute("fullCalcOnLoad") ? calcPr.attribute("fullCalcOnLoad")
                                        : calcPr.append_attribute("fullCalcOnLoad"))
        .set_value("1");
    pkg.setPart(workbookPart, serialize(workbookDoc));

    // The calculation chain lists formula cells by address; it is dropped and rebuilt by the reader.
    auto relationships = childNamed(workbookRels, "Relationships");
    // The next sibling is taken before the current node may be removed.
    for (auto rel = relationships.first_child(); rel;) {
        auto next = rel.next_sibling();
        if (endsWith(rel.attribute("Type").value(), "/calcChain")) {
            // The target is resolved relative to the workbook part to find the calculation chain's
            // package path.
            pkg.removePart(resolveTarget(workbookPart, rel.attribute("Target").value()));
            relationships.remove_child(rel);
        }
        rel = next;
    }
    // The relationships part is written back only if its root element was found.
    if (relationships) {
        pkg.setPart(workbookRelsPart, serialize(workbookRels));
    }
    auto types = childNamed(contentTypes, "Types");
    for (auto node = types.first_child(); node;) {
        auto next = node.next_sibling();
        const std::string_view contentType = node.attribute("ContentType").value();
        // Only Override entries are touched. The calculation chain's entry goes with its part, and
        // the workbook part's entry is set to the ordinary workbook type whatever it was, for
        // example the template type.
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
            // An entry that is the old name exactly is replaced by the new one.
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
    // Nothing is rewritten while the sheet keeps its name and neither identity count exceeds the
    // sheet's limits.
    const bool moved = rows.total() > kMaxRows || cols.total() > kMaxColumns;
    if (!moved && currentName == originalName) {
        return;
    }
    for (const auto& part : worksheetParts) {
        // The edited sheet is excluded because writeSheet writes it, and worksheet parts no longer
        // in the package are skipped.
        if (part != sheetPart && pkg.has(part)) {
            rewriteFormulaPart(part, true);
        }
    }
    for (const auto& part : pkg.names()) {
        // Every part under xl/charts/ ending in .xml is rewritten as a chart, so its cache can be
        // dropped.
        if (part.rfind("xl/charts/", 0) == 0 && endsWith(part, ".xml")) {
            rewriteFormulaPart(part, false);
        }
    }
}

// Formulas elsewhere that refer to the edited sheet follow its inserts and its new name.
void Workbook::Impl::rewriteFormulaPart(const std::string& part, bool worksheet) {
    const std::string& text = pkg.part(part);
    // A quick exit: the part text never names the sheet, and the name holds no character that XML
    // escaping would change. Such an escaped form would not match a plain text search.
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
    // Shared formula masters are keyed by their si value. Followers are matched to masters met
    // earlier in document order.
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
                // A master carries ref and its own text; a follower is empty and takes the
                // master's text, shifted by its offset in rows and columns from the master's cell.
                masters[si] = {formula, cellPos->row, cellPos->col};
            } else if (auto it = masters.find(si); it != masters.end()) {
                formula =
                    shiftFormula(it->second.text, static_cast<std::int64_t>(cellPos->row) - it->second.row,
                                 static_cast<std::int64_t>(cellPos->col) - it->second.col);
            }
            // When the master's formula refers to the edited sheet, the cell leaves the shared
            // group and keeps its own formula text. Otherwise the cell stays shared and is
            // skipped.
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
        // templateBinding maps positions to themselves, so references to the sheet are bound at
        // the positions they are written at, then rendered where those rows and columns now lie.
        const std::string bound = bindReferences(formula, false, originalName, templateBinding());
        if (!hasBoundReferences(bound)) {
            continue;
        }
        changed = true;
        f.text().set(renderReferences(bound, where).c_str());
        if (!worksheet) {
            dropChartCache(f);
        }
        // The cached value and its type are removed so the cell keeps no value computed for the
        // old references.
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
