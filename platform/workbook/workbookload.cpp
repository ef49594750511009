// Opening a workbook package: finding its parts, reading the edited sheet into the cell model and binding
// every reference on it (and in the workbook's names) to row and column identities.
#include "platform/workbook/workbookimpl.h"

namespace horalux::workbook {

// Looks for an Override whose PartName equals "/" plus the part, ignoring case. Only if none
// matches does it fall back to the Default for the part's extension, so "xl/workbook.xml" takes
// its Override over the Default for "xml". It returns an empty string when neither matches.
std::string Workbook::Impl::contentTypeOf(const std::string& part) const {
    const auto types = childNamed(contentTypes, "Types");
    for (auto node : types.children()) {
        if (localName(node.name()) == "Override" &&
            equalsIgnoreCase(node.attribute("PartName").value(), "/" + part)) {
            return node.attribute("ContentType").value();
        }
    }
    // The extension is the text after the last dot, so "xl/media/image1.png" gives "png".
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

// A part without a relationships part gives an empty document, so callers loop over no children
// instead of failing.
pugi::xml_document Workbook::Impl::loadRels(const std::string& part) const {
    pugi::xml_document doc;
    const std::string path = relsPathFor(part);
    if (pkg.has(path)) {
        parsePart(doc, pkg.part(path), path);
    }
    return doc;
}

// The order of steps matters. Parts outside the package are dropped before any part is parsed.
// loadWorkbook fills workbookDoc, workbookRels and the part names that dropExternalLinks edits and
// that loadStyles, loadSheet and loadTables then read. loadSheet sets originalName and the sheet's
// cell model before the sheet's tables and drawings are bound.
std::unique_ptr<Workbook> Workbook::open(const std::filesystem::path& path, const PackageLimits& limits) {
    std::unique_ptr<Workbook> book(new Workbook());
    Impl& m = *book->m;
    m.pkg = Package::read(path, limits);
    if (!m.pkg.has("[Content_Types].xml") || !m.pkg.has("_rels/.rels")) {
        throw WorkbookError(path.string() + " is not a spreadsheet (no package content types)");
    }
    m.dropPartsOutsideThePackage();
    parsePart(m.contentTypes, m.pkg.part("[Content_Types].xml"), "[Content_Types].xml");
    pugi::xml_document rootRels;
    parsePart(rootRels, m.pkg.part("_rels/.rels"), "_rels/.rels");
    // The workbook part is resolved from the package root. If several officeDocument relationships
    // are present, the last one wins.
    for (auto rel : childNamed(rootRels, "Relationships").children()) {
        if (endsWith(rel.attribute("Type").value(), "/officeDocument")) {
            m.workbookPart = resolveTarget("", rel.attribute("Target").value());
        }
    }
    // With no officeDocument relationship the type stays empty and fails the test below, as does a
    // part that is named but missing from the package.
    const std::string type = m.workbookPart.empty() ? std::string() : m.contentTypeOf(m.workbookPart);
    if ((type != kSheetMain && type != kTemplateMain) || !m.pkg.has(m.workbookPart)) {
        throw WorkbookError(path.string() + " is not a spreadsheet workbook or template");
    }
    m.loadWorkbook();
    m.dropExternalLinks();
    m.loadStyles();
    m.loadSheet();
    m.loadTables();
    return book;
}

namespace {

// A part name is a path inside the package: "../x" or "/x" would land outside the folder of whoever unpacks
// the delivered workbook.
bool insideThePackage(const std::string& name) {
    // Rejects an empty name, a leading slash, any backslash and any ".." segment. "xl/../../x" is
    // refused, while "xl/..x" is kept because its segment is "..x", not "..".
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) {
        return false;
    }
    // Walks the segments between slashes. The last segment runs to the end of the name, and
    // reaching it without a ".." accepts the name.
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string_view segment = std::string_view(name).substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment == "..") {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
        start = slash + 1;
    }
}

constexpr std::string_view kExternalLinkType = "spreadsheetml.externalLink+xml";

}  // namespace

// Each refused part is removed from the package and leaves one note naming it.
void Workbook::Impl::dropPartsOutsideThePackage() {
    for (const std::string& name : pkg.names()) {
        if (!insideThePackage(name)) {
            pkg.removePart(name);
            notes.push_back("the template's part \"" + name +
                            "\" names a place outside the workbook and was left out");
        }
    }
}

// A link to another workbook makes the office suite that opens the report read (or offer to read) that file
// or address: a report delivers its own data only. Formulas that used a link show an error instead.
void Workbook::Impl::dropExternalLinks() {
    // Collects the links to drop in two ways: parts whose content type is an external link, and
    // the package parts targeted by internal externalLink relationships. The set keeps each part
    // once.
    std::set<std::string> dropped;
    for (const std::string& name : pkg.names()) {
        if (endsWith(contentTypeOf(name), kExternalLinkType)) {
            dropped.insert(name);
        }
    }
    auto relationships = childNamed(workbookRels, "Relationships");
    // The next sibling is taken before the current relationship may be removed, so removal does
    // not cut the walk short. Every externalLink relationship goes, but only non-External ones
    // name a part to delete.
    for (auto rel = relationships.first_child(); rel;) {
        auto next = rel.next_sibling();
        if (endsWith(rel.attribute("Type").value(), "/externalLink")) {
            if (std::string_view(rel.attribute("TargetMode").value()) != "External") {
                dropped.insert(resolveTarget(workbookPart, rel.attribute("Target").value()));
            }
            relationships.remove_child(rel);
        }
        rel = next;
    }
    auto root = workbookDoc.document_element();
    const bool referenced = static_cast<bool>(childNamed(root, "externalReferences"));
    // Nothing was found and the workbook does not reference external links, so the package is left
    // as it is and no note is added.
    if (dropped.empty() && !referenced) {
        return;
    }
    root.remove_child(childNamed(root, "externalReferences"));
    auto types = childNamed(contentTypes, "Types");
    // PartName carries a leading slash that the dropped names lack:
    // "/xl/externalLinks/externalLink1.xml" is matched by substr(1). The next node is again saved
    // before removal.
    for (auto node = types.first_child(); node;) {
        auto next = node.next_sibling();
        const std::string partName = node.attribute("PartName").value();
        if (localName(node.name()) == "Override" && !partName.empty() &&
            dropped.contains(partName.substr(1))) {
            types.remove_child(node);
        }
        node = next;
    }
    for (const std::string& part : dropped) {
        pkg.removePart(part);
        pkg.removePart(relsPathFor(part));
    }
    // The count is at least one, because a workbook that only has an externalReferences element,
    // with no link parts, still gets a note ("1 link ... was").
    const std::size_t count = std::max<std::size_t>(dropped.size(), 1);
    notes.push_back("the template's " + std::to_string(count) +
                    (count == 1 ? " link to another workbook was" : " links to other workbooks were") +
                    " left out; formulas that used them show an error");
}

void Workbook::Impl::loadWorkbook() {
    // workbookRelsPart is kept alongside the parsed relationships, which dropExternalLinks later
    // edits in place.
    parsePart(workbookDoc, pkg.part(workbookPart), workbookPart);
    workbookRelsPart = relsPathFor(workbookPart);
    workbookRels = loadRels(workbookPart);
    const auto root = workbookDoc.document_element();
    is1904 = isTrue(childNamed(root, "workbookPr").attribute("date1904").value());

    // External targets are skipped after being resolved, so they never enter the map and never
    // become the styles, shared strings or worksheet parts. For styles and shared strings the last
    // relationship wins, while every worksheet target is listed.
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

    // Only element children count, so activeTab indexes sheets and not whitespace or comments.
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
    // A missing activeTab reads as 0. The value is clamped to the sheet list, so activeTab 5 with
    // 3 sheets selects index 2, and a negative one selects 0.
    sheetIndex = std::clamp(activeTab.as_int(0), 0, static_cast<int>(sheets.size()) - 1);
    sheetEntry = sheets[static_cast<std::size_t>(sheetIndex)];
    originalName = currentName = sheetEntry.attribute("name").value();
    const auto relId = attributeNamed(sheetEntry, "id");
    const auto found = targets.find(relId.value());
    // The active sheet must be reachable through a relationship, be present in the package and
    // carry the worksheet content type. Otherwise opening fails with the sheet's name.
    if (found == targets.end() || !pkg.has(found->second) || contentTypeOf(found->second) != kWorksheetType) {
        throw WorkbookError("the active sheet \"" + originalName + "\" is not a worksheet");
    }
    sheetPart = found->second;

    // Each defined name keeps its node, its original text and the text bound against the edited
    // sheet's name. A missing localSheetId is stored as -1.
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
    // Without a styles part, xfs stays empty.
    if (stylesPart.empty() || !pkg.has(stylesPart)) {
        return;
    }
    parsePart(stylesDoc, pkg.part(stylesPart), stylesPart);
    cellXfs = childNamed(stylesDoc.document_element(), "cellXfs");
    // xfs keeps the element children of cellXfs in order, so xfs[i] is the format that a cell's
    // style number i points to.
    for (auto xf : cellXfs.children()) {
        if (xf.type() == pugi::node_element) {
            xfs.push_back(xf);
        }
    }
}

void Workbook::Impl::loadSheet() {
    parsePart(sheetDoc, pkg.part(sheetPart), sheetPart);
    const auto root = sheetDoc.document_element();
    // The root's namespace prefix is remembered. Where a child appears more than once, the loop
    // keeps the last one found.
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
    // The rows are read into the cell model first. The XML rows are then removed and only a
    // comment carrying kRowsMarker is left in their place, so the row XML lives only in the model
    // from here on.
    loadSheetData(sheetData);
    while (sheetData.first_child()) {
        sheetData.remove_child(sheetData.first_child());
    }
    sheetData.append_child(pugi::node_comment).set_value(std::string(kRowsMarker).c_str());

    // Each col element's attributes other than min and max are interned into a set, and every
    // column from min to max is mapped to it. For example, min="3" max="5" maps columns 3, 4 and
    // 5.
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
            // A missing min reads as 1 and a missing max as min. Both are clamped to the sheet,
            // and a max below min is raised to min.
            const auto first = std::clamp<std::uint32_t>(col.attribute("min").as_uint(1), 1, kMaxColumns);
            const auto last =
                std::clamp<std::uint32_t>(col.attribute("max").as_uint(first), first, kMaxColumns);
            for (std::uint32_t c = first; c <= last; ++c) {
                colAttr[c] = set;
            }
        }
        // The col elements are removed only after the loop so that the walk over the children is
        // not broken. colsNode itself stays.
        for (auto col : colNodes) {
            colsNode.remove_child(col);
        }
    }
    // Every other top-level element is searched recursively for references to bind.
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
        // Range attributes are matched by local name, but only unprefixed ones are taken, since
        // any ':' in the full name excludes the attribute.
        if (isRangeAttribute(attrLocal) &&
            std::string_view(attr.name()).find(':') == std::string_view::npos) {
            attrs.push_back({attr, bindReferences(attr.value(), true, originalName, templateBinding())});
        }
    }
    // Whether a break is a row break or a column break follows from its parent element. An id
    // inside the sheet is stored as id + 1, so id="9" under rowBreaks gives 10.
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

namespace {

// Shared formulas: the first cell of a group (its "master") carries the text and the range; the others
// carry only the group number and take the master's text moved by their distance from it.
class SharedFormulas {
  public:
    // The formula of a cell of group `si`, or nothing for a cell whose master was not seen (the office
    // suite writes the master first; a file that does not loses that cell's formula, not the file).
    std::optional<std::string> formulaAt(pugi::xml_node f, std::uint32_t row, std::uint32_t col) {
        // Cells of one group share the value of si.
        const std::string si = f.attribute("si").value();
        // A master is an f with a ref and non-empty text. It is recorded with its position and
        // returned unchanged, and a later master with the same si replaces the earlier one.
        if (f.attribute("ref") && f.text().get()[0] != '\0') {
            m_masters[si] = {f.text().get(), row, col};
            return std::string(f.text().get());
        }
        // With a master at row 2, column 3 and this cell at row 5, column 3, the master's text is
        // shifted by 3 rows and 0 columns.
        if (const auto it = m_masters.find(si); it != m_masters.end()) {
            return shiftFormula(it->second.text, static_cast<std::int64_t>(row) - it->second.row,
                                static_cast<std::int64_t>(col) - it->second.col);
        }
        return std::nullopt;
    }

  private:
    struct Master {
        std::string text;
        std::uint32_t row;
        std::uint32_t col;
    };
    // Masters are keyed by their si text.
    std::map<std::string, Master> m_masters;
};

// A row's number: its "r", or the one after the previous row when "r" is left out (allowed by the format).
std::uint32_t rowNumberOf(pugi::xml_node rowNode, std::uint32_t prevRow) {
    // After r="4", a row without r gets 5, and a first row without r gets 1. An r of "0" or a
    // value that is not a number reads as 0 and is refused.
    const std::uint32_t r = rowNode.attribute("r") ? rowNode.attribute("r").as_uint() : prevRow + 1;
    if (r < 1 || r > kMaxRows) {
        throw WorkbookError("the active sheet has a row outside the sheet");
    }
    return r;
}

// A cell's column: from its "r", or the one after the previous cell of the row when "r" is left out.
std::uint32_t columnOf(pugi::xml_node c, std::uint32_t prevCol) {
    // Only the column of the address is used. The row comes from the row element.
    std::uint32_t col = prevCol + 1;
    if (auto ref = c.attribute("r")) {
        const auto pos = parseCell(ref.value());
        if (!pos) {
            throw WorkbookError(std::string("the active sheet has a damaged cell address ") + ref.value());
        }
        col = pos->col;
    }
    if (col > kMaxColumns) {
        throw WorkbookError("the active sheet has a cell outside the sheet");
    }
    return col;
}

// The row's attributes but its number and "spans", which the writer makes anew from the laid-out rows.
AttrList rowAttributes(pugi::xml_node rowNode) {
    AttrList list;
    for (auto attr : rowNode.attributes()) {
        const std::string_view name = attr.name();
        if (name != "r" && name != "spans") {
            list.emplace_back(attr.name(), attr.value());
        }
    }
    return list;
}

// The value of a cell without a formula, by its type attribute "t".
void readCellValue(Cell& cell, pugi::xml_node c, TextPool& texts) {
    // With no t the value is read as a number when a v is present. A cell with neither a t nor a v
    // keeps the state it was created with.
    const std::string_view t = c.attribute("t").value();
    const auto v = childNamed(c, "v");
    if (t == "s") {
        cell.setType(CellType::SharedString);
        // The v of a shared-string cell holds an index into the shared strings, which is kept as
        // its text.
        cell.setText(texts, v.text().get());
    } else if (t == "inlineStr") {
        // A plain inline string is kept as text; a rich one (several runs) as its XML, written back as is.
        const auto is = childNamed(c, "is");
        const auto first = is.first_child();
        // A plain inline string has exactly one child, a t. Anything else, such as several runs,
        // is kept as raw XML.
        if (first && !first.next_sibling() && localName(first.name()) == "t") {
            cell.setType(CellType::InlineString);
            cell.setText(texts, decodeCellText(first.text().get()));
        } else {
            StringWriter writer;
            for (auto part : is.children()) {
                part.print(writer, "", pugi::format_raw);
            }
            cell.setType(CellType::InlineRich);
            cell.setText(texts, writer.out);
        }
    } else if (t == "b") {
        // Booleans are stored as 1.0 or 0.0.
        cell.setType(CellType::Boolean);
        cell.setNumber(isTrue(v.text().get()) ? 1.0 : 0.0);
    } else if (t == "e") {
        cell.setType(CellType::Error);
        cell.setText(texts, v.text().get());
    } else if (t == "str") {
        cell.setType(CellType::InlineString);
        cell.setText(texts, decodeCellText(v.text().get()));
    } else if (t == "d") {
        cell.setType(CellType::DateIso);
        cell.setText(texts, v.text().get());
    } else if (v) {
        cell.setType(CellType::Number);
        cell.setNumber(v.text().as_double());
    }
}

// A formula cell keeps its formula with references bound to row and column identities, so that rows
// inserted later move them; the cached result is dropped, as the workbook recalculates when opened.
// False when the cell has no formula the engine keeps (none, a data table, or a lost shared formula).
bool readCellFormula(Cell& cell, pugi::xml_node c, std::uint32_t row, SharedFormulas& shared,
                     const std::string& originalName, TextPool& texts) {
    const auto f = childNamed(c, "f");
    if (!f) {
        return false;
    }
    // A master of a shared group, and any f without a t, is read as an ordinary formula.
    const std::string_view ft = f.attribute("t").value();
    std::string formula;
    std::string arrayRef;
    if (ft == "shared") {
        std::optional<std::string> text = shared.formulaAt(f, row, cell.col);
        if (!text) {
            // Returning false makes the caller read the cached value instead, so a cell whose
            // master was lost, or a data table, keeps its last result as a plain value.
            return false;
        }
        formula = std::move(*text);
    } else if (ft == "dataTable") {
        return false;
    } else {
        formula = f.text().get();
        // The bound array range goes before the bound formula, split by kArraySeparator. An array
        // f without a ref gets the plain Formula type.
        if (ft == "array" && f.attribute("ref")) {
            arrayRef = bindReferences(f.attribute("ref").value(), true, originalName, templateBinding());
        }
    }
    cell.setType(arrayRef.empty() ? CellType::Formula : CellType::ArrayFormula);
    std::string bound = bindReferences(formula, true, originalName, templateBinding());
    if (!arrayRef.empty()) {
        bound = arrayRef + kArraySeparator + bound;
    }
    cell.setText(texts, bound);
    return true;
}

}  // namespace

// One SharedFormulas serves the whole sheet, because a group can span rows and its master must be
// seen before its other cells.
void Workbook::Impl::loadSheetData(pugi::xml_node sheetData) {
    SharedFormulas shared;
    std::uint32_t prevRow = 0;
    for (auto rowNode : sheetData.children()) {
        if (localName(rowNode.name()) != "row") {
            continue;
        }
        const std::uint32_t r = rowNumberOf(rowNode, prevRow);
        prevRow = r;
        Row& row = rowStore.get(r);
        // The row's remaining attributes are interned, so rows with identical attributes share one
        // set.
        row.attrSet = rowSets.intern(rowAttributes(rowNode), "s", true);
        lastRow = std::max(lastRow, r);
        // Column numbering restarts in each row. lastRow and lastCol grow to the largest row and
        // column seen.
        std::uint32_t prevCol = 0;
        for (auto c : rowNode.children()) {
            if (localName(c.name()) != "c") {
                continue;
            }
            Cell cell;
            cell.col = columnOf(c, prevCol);
            prevCol = cell.col;
            lastCol = std::max(lastCol, cell.col);
            // A missing style is stored as -1.
            cell.setStyle(c.attribute("s") ? c.attribute("s").as_int() : -1);
            // A formula takes precedence. A value is read only when no formula is kept.
            if (!readCellFormula(cell, c, r, shared, originalName, cellTexts)) {
                readCellValue(cell, c, cellTexts);
            }
            row.cells.push_back(std::move(cell));
        }
    }
}

void Workbook::Impl::loadTables() {
    // Both DrawingML and VML drawings go to loadDrawing, with the legacy flag set for VML. Besides
    // drawings, only tables and comments are kept, and a target missing from the package is
    // skipped.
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
            // Only a table has a ref on its root, so comments leave tableRef unset.
            table->tableRef = parseReference(table->doc.document_element().attribute("ref").value());
        }
        // Walks all elements with an explicit stack and binds every unprefixed attribute named
        // exactly "ref". This covers a table's root range and the cell of each comment.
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

}  // namespace horalux::workbook
