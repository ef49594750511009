// Inside the template engine: the state of one open workbook, from load to save. Shared by the engine's
// source files only; the cell model and the XML helpers are in cellmodel.h and workbookxml.h.
#pragma once

#include "platform/workbook/axis.h"
#include "platform/workbook/cellmodel.h"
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

// A row as written: its position (capped one past the sheet's last row) and its identity. Eight bytes,
// as a large report has a million.
struct RowInOrder {
    std::uint32_t pos = 0;
    std::uint32_t id = 0;
};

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
    std::vector<std::string> notes;           // what was left out of the template (Workbook::notes)

    // Everything outside the cells that names a cell of the active sheet is bound to row and column
    // identities when loaded and rendered at the cells' final places when saved.
    std::vector<DefinedName> names;  // fixed once loaded
    // Names looked up as one cell, by the name as asked for: the identities of their cell.
    mutable std::map<std::string, std::pair<std::uint32_t, std::uint32_t>, std::less<>> namedCells;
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
    TextPool cellTexts;  // the texts of the cells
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
    std::vector<int> xfNumberFormats;  // number format of each cell format, read as asked for
    // (cell format, number format) -> the cell format added for it, so each pair is added once.
    std::map<std::pair<int, int>, int> derivedStyles;

    // --- loading ---
    std::string contentTypeOf(const std::string& part) const;
    pugi::xml_document loadRels(const std::string& part) const;
    void dropPartsOutsideThePackage();
    void dropExternalLinks();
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
    int numberFormatOf(std::size_t xf);  // `xf` below xfs.size()
    int durationFormatId();
    Placement placement() const;
    // The identities of the one cell a name refers to; throws when it names none or another sheet.
    std::pair<std::uint32_t, std::uint32_t> namedCellIds(std::string_view name) const;
    void checkPosition(CellPos pos) const;

    // --- writing ---
    void writeSheet();
    // The used range into `dimension`; throws when a filled cell lies past the sheet's end.
    void setDimension(pugi::xml_attribute dimension, const std::vector<std::uint32_t>& colPos,
                      const std::vector<RowInOrder>& ordered) const;
    // The rows in sheet order, each cell with its reference, handed to `part` as `out` fills.
    void appendRows(std::string& out, const std::vector<std::uint32_t>& colPos,
                    const std::vector<RowInOrder>& ordered, DeflatedPart& part);
    std::vector<std::uint32_t> columnPositions() const;
    std::vector<RowInOrder> rowsInSheetOrder() const;
    void writeWorkbook();
    void rewriteFormulaParts();
    void rewriteFormulaPart(const std::string& part, bool worksheet);
};

}  // namespace horalux::workbook
