// References inside formula texts: finding them, binding those to the edited sheet to row and column
// identities (so inserts move them without touching the text), rendering them back, shifting shared formulas.
#pragma once

#include "platform/workbook/cellref.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::workbook {

struct RefMatch {
    std::string_view prefix;           // sheet qualifier as written, "!" included; empty when unqualified
    std::optional<std::string> sheet;  // unquoted sheet name
    bool external = false;             // a reference into another workbook ("[1]Sheet!A1")
    std::string_view text;             // the reference as written, without the prefix
    Reference ref;
};

// Calls `replace` for every reference found (outside string literals, function names and defined names)
// and returns the formula with each reference and its prefix replaced by the callback's result.
std::string mapReferences(std::string_view formula,
                          const std::function<std::string(const RefMatch&)>& replace);

// Identity lookups: template rows and columns are their own identities; later ones come from the axis.
struct Binding {
    std::function<std::uint32_t(std::uint32_t)> rowId;
    std::function<std::uint32_t(std::uint32_t)> colId;
};

// Replaces every reference to the edited sheet by a bound marker. `onEditedSheet`: unqualified references
// belong to it (formulas on that sheet); `sheetName`: how qualified references to it are recognised.
std::string bindReferences(std::string_view formula, bool onEditedSheet, std::string_view sheetName,
                           const Binding& binding);

// Final positions of identities; positions past the sheet's end turn single cells into #REF!.
struct Placement {
    std::function<std::uint64_t(std::uint32_t)> rowPos;
    std::function<std::uint64_t(std::uint32_t)> colPos;
    std::string sheetName;  // the edited sheet's name as it is now
};

std::string renderReferences(std::string_view bound, const Placement& placement);
bool hasBoundReferences(std::string_view text);

// A shared formula's text as it reads in a cell `rows` below and `cols` right of its master cell.
std::string shiftFormula(std::string_view formula, std::int64_t rows, std::int64_t cols);

}  // namespace horalux::workbook
