// The template engine's edits: names, values, formulas, row and column inserts, reading cells back.
// Rows and columns of the edited sheet are identities on two axes, so an insert moves nothing.
#include "platform/workbook/workbookimpl.h"

namespace horalux::workbook {

Workbook::Workbook() : m(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is a complete type, because the unique_ptr's deleter needs it
// complete.
Workbook::~Workbook() = default;

// Gives formula rendering the current position of each row and column identity, and the sheet's
// current name. The lambdas capture this, so the Placement must not outlive the Impl.
Placement Workbook::Impl::placement() const {
    return Placement{[this](std::uint32_t id) { return rows.positionOf(id); },
                     [this](std::uint32_t id) { return cols.positionOf(id); }, currentName};
}

// Positions are 1-based, so a row or column of 0 is rejected as well as anything past the sheet's
// end. The edits call this before they touch any cell, so a bad position changes nothing.
void Workbook::Impl::checkPosition(CellPos pos) const {
    if (pos.row < 1 || pos.row > kMaxRows) {
        throw WorkbookError("row " + std::to_string(pos.row) + " lies outside the sheet (rows 1 to 1048576)");
    }
    if (pos.col < 1 || pos.col > kMaxColumns) {
        throw WorkbookError("column " + std::to_string(pos.col) +
                            " lies outside the sheet (columns A to XFD)");
    }
}

// Gives the writable row of an identity. lastRow keeps the largest template-row identity written
// to. Inserted rows are left out because the axis itself reports where the last inserted one lies,
// and insertRow checks both.
Row& Workbook::Impl::rowFor(std::uint32_t rowId) {
    if (!rows.isInserted(rowId)) {
        lastRow = std::max(lastRow, rowId);
    }
    return rowStore.get(rowId);
}

// Finds the cell by column identity with a linear search. A row's cells stay in the order they
// were added, here and in insertColumn, not sorted by column. A new cell takes the row's cell
// format when the row's attribute set names one, otherwise the column's.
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
    cell.setStyle(rowSets.styles[row.attrSet]);
    if (cell.style() < 0) {
        cell.setStyle(colSets.styles[colAttr[colId]]);
    }
    row.cells.push_back(std::move(cell));
    return row.cells.back();
}

// Cell formats are only ever added, each with its number format set: the number formats are read once.
int Workbook::Impl::numberFormatOf(std::size_t xf) {
    // Extends the cache up to the current number of cell formats, so formats that derivedStyle
    // appended since the last call are picked up. A format without numFmtId reads as 0.
    while (xfNumberFormats.size() < xfs.size()) {
        xfNumberFormats.push_back(xfs[xfNumberFormats.size()].attribute("numFmtId").as_int(0));
    }
    return xfNumberFormats[xf];
}

// Gives a cell format that is `style` with `numFmtId` as its number format, copying `style` only
// when its number format is General. Example: with 10 formats, a date going into a style-3 cell
// whose format is General copies format 3 to index 10. The pair (3, the date's format) then maps
// to 10, and every later such date reuses 10. A style of -1 is read as format 0.
int Workbook::Impl::derivedStyle(int style, int numFmtId) {
    const int base = style < 0 ? 0 : style;
    if (static_cast<std::size_t>(base) >= xfs.size()) {
        return style;  // no cell formats to derive from: the value goes in unformatted
    }
    if (numberFormatOf(static_cast<std::size_t>(base)) != kFormatGeneral) {
        return style;  // the template formats the cell itself
    }
    if (auto it = derivedStyles.find({base, numFmtId}); it != derivedStyles.end()) {
        return it->second;
    }
    // The copy goes both into cellXfs in the styles document and into xfs, so its place in both is
    // the index cells will name. The count attribute is set, or added, to equal the number of
    // formats.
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

// Finds the custom number format "[h]:mm" or adds it, with an id one above the highest in use and
// never below 164, since lower ids are the built-in formats. Example: custom formats 164 and 170
// give 171; none at all gives 164. A later call finds the one it added.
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
    // A styles part without numFmts gets one as the root's first child, where the schema places
    // it. New elements take the root's namespace prefix.
    if (!numFmts) {
        numFmts = root.prepend_child((prefixOf(root.name()) + "numFmts").c_str());
    }
    auto fmt = numFmts.append_child((prefixOf(root.name()) + "numFmt").c_str());
    fmt.append_attribute("numFmtId").set_value(maxId + 1);
    fmt.append_attribute("formatCode").set_value(std::string(kCode).c_str());
    // Counts element children only, so text or comment nodes between them leave count unchanged.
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
    // A report selects its anchor once per row: the name is looked up once and kept as the identities of
    // its cell, which inserts do not change; the position is worked out each time.
    auto cached = m->namedCells.find(name);
    // When the name is not one cell, namedCellIds throws before emplace, so nothing is cached and
    // each later ask fails the same way.
    if (cached == m->namedCells.end()) {
        cached = m->namedCells.emplace(std::string(name), m->namedCellIds(name)).first;
    }
    const auto [rowId, colId] = cached->second;
    // The identities become positions on every call, so inserts made since the lookup move the
    // result, and a cell pushed past the sheet's end throws.
    const auto row = m->rows.positionOf(rowId);
    const auto col = m->cols.positionOf(colId);
    if (row > kMaxRows || col > kMaxColumns) {
        throw WorkbookError("the cell of the name \"" + std::string(name) + "\" was pushed off the sheet");
    }
    return {static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col)};
}

// A name local to this sheet wins over a workbook-wide one in either order. Of several
// workbook-wide matches the first is kept. Names local to other sheets are never taken, and
// matching ignores case.
std::pair<std::uint32_t, std::uint32_t> Workbook::Impl::namedCellIds(std::string_view name) const {
    const DefinedName* found = nullptr;
    for (const auto& candidate : names) {
        if (equalsIgnoreCase(candidate.name, name) &&
            (candidate.localSheet == sheetIndex || (candidate.localSheet < 0 && !found))) {
            found = &candidate;
        }
    }
    if (!found) {
        throw WorkbookError("the template has no name \"" + std::string(name) + "\"");
    }
    std::optional<RefMatch> only;
    int count = 0;
    // Each reference is replaced by nothing, so `rest` is the definition minus its references and
    // `count` the number of references. Example: "Sheet1!$B$3" passes, "Sheet1!$B$3+1" leaves
    // "+1", and "Sheet1!$B$3,Sheet1!$C$3" counts two.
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
    // The reference must name the sheet by its template name, as definitions keep the template's
    // text. A reference without a sheet, or into another workbook, is rejected.
    if (only->external || !only->sheet || !equalsIgnoreCase(*only->sheet, originalName)) {
        throw WorkbookError("the name \"" + std::string(name) + "\" refers to another sheet");
    }
    if (only->ref.kind != RefKind::Cell) {
        throw WorkbookError("the name \"" + std::string(name) + "\" refers to a range, not one cell");
    }
    // Loading bound the reference's row and column to identities, so these are what namedCell
    // caches.
    return {only->ref.first.row, only->ref.first.col};
}

// The active cell is kept as identities, so inserts move it. Example: with row 5 active, inserting
// a row at 3 makes this report row 6.
CellPos Workbook::activeCell() const {
    return {static_cast<std::uint32_t>(m->rows.positionOf(m->activeRow)),
            static_cast<std::uint32_t>(m->cols.positionOf(m->activeCol))};
}

void Workbook::select(CellPos pos) {
    m->checkPosition(pos);
    m->activeRow = m->rows.idAt(pos.row);
    m->activeCol = m->cols.idAt(pos.col);
}

// Counts UTF-16 units by lead bytes and cuts before the first character that would pass the limit.
// Example: 32766 ASCII characters followed by one four-byte character need 32768 units, so the
// first 32766 bytes are returned.
std::string_view cellTextPrefix(std::string_view text) {
    if (text.size() <= kMaxCellText) {
        return text;  // no character is fewer bytes than UTF-16 units
    }
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) {
            continue;  // inside a character
        }
        const std::size_t width = byte >= 0xF0 ? 2 : 1;  // four-byte characters are two UTF-16 units
        if (units + width > kMaxCellText) {
            return text.substr(0, i);
        }
        units += width;
    }
    return text;
}

const std::vector<std::string>& Workbook::notes() const {
    return m->notes;
}

std::size_t Workbook::textsCut() const {
    return m->textsCut;
}

// The value is converted and checked first because cellFor creates the row and cell, which a later
// throw could not take back. A boolean is stored as the number 1 or 0.
void Workbook::setValue(CellPos pos, const host::CellValue& value) {
    m->checkPosition(pos);
    // Everything that can fail is worked out before the cell changes.
    CellType type = CellType::Empty;
    double number = 0.0;
    std::string_view text;
    bool cut = false;
    int dateFormat = 0;
    if (const auto* s = std::get_if<std::string>(&value)) {
        type = s->empty() ? CellType::Empty : CellType::InlineString;
        text = cellTextPrefix(*s);
        cut = text.size() < s->size();
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d)) {
            throw WorkbookError("a cell cannot hold an infinite or undefined number");
        }
        type = CellType::Number;
        number = *d;
    } else if (const auto* b = std::get_if<bool>(&value)) {
        type = CellType::Boolean;
        number = *b ? 1.0 : 0.0;
    } else if (const auto* t = std::get_if<base::DateTime>(&value)) {
        // Example, 1900 system: a day count of 60 stores 59 and 61 stores 61, so 60 is never
        // produced. Counts from 1 to below 2 give -1 and throw. In the 1904 system, 1462 stores 0
        // and smaller counts throw.
        const double days = base::toDayCount(*t);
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
        // Example: 45000 gets the short-date format, 45000.25 the date-and-time one, and 0.25 time
        // only.
        dateFormat =
            days < 1.0 ? kFormatTime : (number == std::floor(number) ? kFormatShortDate : kFormatDateTime);
    } else if (const auto* f = std::get_if<base::DayFraction>(&value)) {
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
    // General is checked here before calling durationFormatId, which would otherwise add "[h]:mm"
    // to the styles even when the cell's own format leaves it unused.
    if (dateFormat > 0) {
        cell.setStyle(m->derivedStyle(cell.style(), dateFormat));
    } else if (dateFormat < 0 && !m->xfs.empty()) {
        const int base = cell.style() < 0 ? 0 : cell.style();
        if (static_cast<std::size_t>(base) < m->xfs.size() &&
            m->numberFormatOf(static_cast<std::size_t>(base)) == kFormatGeneral) {
            cell.setStyle(m->derivedStyle(cell.style(), m->durationFormatId()));
        }
    }
    cell.setType(type);
    if (type == CellType::InlineString) {
        cell.setText(m->cellTexts, text);
    } else {
        cell.setNumber(number);
    }
    // Counted per call, so writing the same long text twice counts two.
    if (cut) {
        ++m->textsCut;
    }
}

// One leading "=" is dropped, so "=" alone throws as empty. Tab and newline are the only control
// characters allowed. References are bound to the identities now at their positions, so later
// inserts move them with their cells. All of this runs before cellFor, so a throw leaves the sheet
// unchanged.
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
    cell.setType(CellType::Formula);
    cell.setText(m->cellTexts, bound);
}

// lastUsed is the lower of the last filled template row and the last inserted row. Once that is on
// the sheet's last row, every insert is refused. Example: a last used row of 1048575 can take one
// insert above it, which moves it to 1048576, and the next insert is refused.
void Workbook::insertRow(std::uint32_t row) {
    m->checkPosition({row, 1});
    const std::uint64_t lastUsed = std::max(m->rows.positionOf(m->lastRow), m->rows.lastInsertedPosition());
    if (lastUsed >= kMaxRows && lastUsed >= row) {
        throw WorkbookError("inserting a row would push filled cells past the last row of the sheet");
    }
    // The identity above is read before the insert. Row 1, or an above row with nothing stored,
    // leaves the inserted row without format or cells.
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
    // Only each formatted cell's format is copied, never its value or formula; cells without a
    // format are left out.
    for (const auto& cell : above->cells) {
        if (cell.style() >= 0) {
            Cell copy;
            copy.col = cell.col;
            copy.setStyle(cell.style());
            fresh.cells.push_back(std::move(copy));
        }
    }
    m->rowStore.get(id) = std::move(fresh);
}

// Same limit check as insertRow. colAttr gains an entry for the new identity holding the left
// column's attribute set, or 0 at column 1. Then each stored row with a formatted cell in the left
// column gets an empty cell with that format in the new column, so every stored row is visited.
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
        if (left != row.cells.end() && left->style() >= 0) {
            Cell copy;
            copy.col = id;
            copy.setStyle(left->style());
            row.cells.push_back(std::move(copy));
        }
    });
}

// No stored row, or no cell in it, gives an Empty view with style -1.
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
    view.style = it->style();
    const std::string_view text = it->holdsText() ? it->text(m->cellTexts) : std::string_view();
    switch (it->type()) {
        case CellType::Empty:
            break;
        case CellType::Number:
            view.kind = CellView::Kind::Number;
            view.number = it->number();
            break;
        case CellType::Boolean:
            view.kind = CellView::Kind::Boolean;
            view.number = it->number();
            break;
        case CellType::InlineString:
        case CellType::DateIso:
            view.kind = CellView::Kind::Text;
            view.text = text;
            break;
        case CellType::InlineRich: {
            pugi::xml_document doc;
            // Rich text is kept as XML; its text is its t elements joined in document order.
            doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
            for (auto node : doc.select_nodes("//*[local-name()='t']")) {
                view.text += decodeCellText(node.node().text().get());
            }
            view.kind = CellView::Kind::Text;
            break;
        }
        case CellType::SharedString: {
            // Shared strings are parsed at the first shared-string cell read and then kept.
            // Phonetic runs (rPh) are left out of each entry.
            if (!m->sharedStringsLoaded) {
                m->sharedStringsLoaded = true;
                if (!m->sharedStringsPart.empty() && m->pkg.has(m->sharedStringsPart)) {
                    pugi::xml_document doc;
                    parsePart(doc, m->pkg.part(m->sharedStringsPart), m->sharedStringsPart);
                    for (auto si : doc.document_element().children()) {
                        std::string shared;
                        for (auto node : si.select_nodes(
                                 ".//*[local-name()='t' and not(ancestor::*[local-name()='rPh'])]")) {
                            shared += decodeCellText(node.node().text().get());
                        }
                        m->sharedStrings.push_back(std::move(shared));
                    }
                }
            }
            // The cell's text is the entry's index; an index outside the list reads as empty text.
            const auto index = static_cast<std::size_t>(std::atol(std::string(text).c_str()));
            view.kind = CellView::Kind::Text;
            view.text = index < m->sharedStrings.size() ? m->sharedStrings[index] : std::string();
            break;
        }
        case CellType::Error:
            view.kind = CellView::Kind::Error;
            view.text = text;
            break;
        case CellType::Formula:
        case CellType::ArrayFormula:
            view.kind = CellView::Kind::Formula;
            // An array formula's text holds the formula after kArraySeparator. Rendering uses the
            // current positions and sheet name, so inserts and renames show.
            view.text = renderReferences(
                it->type() == CellType::Formula ? text : text.substr(text.find(kArraySeparator) + 1),
                m->placement());
            break;
    }
    return view;
}

// A negative or unknown style gives id 0 with no code. Only formats listed in numFmts get a code,
// so a built-in id keeps it empty.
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

}  // namespace horalux::workbook
