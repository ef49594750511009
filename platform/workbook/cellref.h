// A1 cell addresses: column letters, cell names and references ("$B$3", "A1:C4", "A:C", "2:5").
#pragma once

#include "base/text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::workbook {

inline constexpr std::uint32_t kMaxRows = 1048576;
inline constexpr std::uint32_t kMaxColumns = 16384;

struct CellPos {
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    bool operator==(const CellPos&) const = default;
};

// 1 -> "A", 28 -> "AB". Letters beyond the sheet's last column are produced as well (ids use them).
std::string columnName(std::uint32_t col);
// "AB" -> 28; nullopt for anything but one to three letters within the sheet.
std::optional<std::uint32_t> parseColumn(std::string_view letters);
std::string cellName(CellPos pos, bool absolute = false);
std::optional<CellPos> parseCell(std::string_view text);

enum class RefKind { Cell, Area, Columns, Rows };

struct RefEnd {
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    bool rowAbs = false;
    bool colAbs = false;
};

// One A1 reference without its sheet. Columns kinds leave rows 0, Rows kinds leave columns 0.
struct Reference {
    RefKind kind = RefKind::Cell;
    RefEnd first;
    RefEnd last;
};

std::optional<Reference> parseReference(std::string_view text);
std::string formatReference(const Reference& ref);

// Sheet name as it must appear before "!" in a formula: quoted when it is not a plain name.
std::string quoteSheetName(std::string_view name);
using base::equalsIgnoreCase;

}  // namespace horalux::workbook
