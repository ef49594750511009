// A1 cell addresses and references.
#include "platform/workbook/cellref.h"

#include <cctype>

namespace horalux::workbook {

namespace {

// ASCII letters of either case only; parseColumn upper-cases them, so "ab1" names the same column
// as "AB1".
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// One end: "$A$1", "A", "$3". Sets which parts were present.
bool parseEnd(std::string_view text, RefEnd& end, bool& hasCol, bool& hasRow) {
    std::size_t i = 0;
    hasCol = hasRow = false;
    // Holds a "$" seen before the letters; once the letters are read it is cleared and reused for
    // a "$" before the digits, which ends up in rowAbs.
    bool colAbs = false;
    if (i < text.size() && text[i] == '$') {
        colAbs = true;
        ++i;
    }
    const std::size_t letterStart = i;
    while (i < text.size() && isLetter(text[i])) {
        ++i;
    }
    if (i > letterStart) {
        const auto col = parseColumn(text.substr(letterStart, i - letterStart));
        if (!col) {
            return false;
        }
        end.col = *col;
        end.colAbs = colAbs;
        hasCol = true;
        colAbs = false;
        if (i < text.size() && text[i] == '$') {
            colAbs = true;
            ++i;
        }
    }
    const std::size_t digitStart = i;
    std::uint64_t row = 0;
    while (i < text.size() && isDigit(text[i])) {
        row = row * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // Checked on every digit, so the running value cannot overflow however long the digit run
        // is; "A1048577" fails.
        if (row > kMaxRows) {
            return false;
        }
        ++i;
    }
    // Anything left over, such as "A1B" or "1A", makes the whole end invalid.
    if (i != text.size()) {
        return false;
    }
    if (i > digitStart) {
        // Rows count from 1, so "A0" is rejected.
        if (row == 0) {
            return false;
        }
        end.row = static_cast<std::uint32_t>(row);
        end.rowAbs = colAbs;
        hasRow = true;
    } else if (colAbs) {
        return false;  // a "$" with nothing after it
    }
    // Empty text gives false here, as neither part was found.
    return hasCol || hasRow;
}

void appendEnd(std::string& out, const RefEnd& end, bool withCol, bool withRow) {
    if (withCol) {
        if (end.colAbs) {
            out += '$';
        }
        out += columnName(end.col);
    }
    if (withRow) {
        if (end.rowAbs) {
            out += '$';
        }
        out += std::to_string(end.row);
    }
}

}  // namespace

// Bijective base 26 with no zero digit, built from the last letter back: for 28, (28-1)%26 = 1
// gives "B" and (28-1)/26 leaves 1, which gives "A", so "AB"; 0 gives an empty string.
std::string columnName(std::uint32_t col) {
    std::string letters;
    while (col > 0) {
        const std::uint32_t rest = (col - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + rest));
        col = (col - 1) / 26;
    }
    return letters;
}

std::optional<std::uint32_t> parseColumn(std::string_view letters) {
    // More than three letters is refused before the loop, which also keeps col far from
    // overflowing; "XFD" is 16384, the last allowed.
    if (letters.empty() || letters.size() > 3) {
        return std::nullopt;
    }
    std::uint32_t col = 0;
    for (char c : letters) {
        if (!isLetter(c)) {
            return std::nullopt;
        }
        col = col * 26 + static_cast<std::uint32_t>(std::toupper(static_cast<unsigned char>(c)) - 'A' + 1);
    }
    if (col > kMaxColumns) {
        return std::nullopt;
    }
    return col;
}

std::string cellName(CellPos pos, bool absolute) {
    // RefEnd is row, column, rowAbs, colAbs, so absolute puts both dollar signs in, as in "$C$7".
    RefEnd end{pos.row, pos.col, absolute, absolute};
    std::string out;
    appendEnd(out, end, true, true);
    return out;
}

std::optional<CellPos> parseCell(std::string_view text) {
    // Goes through parseReference, so a range such as "A1:A1" is refused even though it covers one
    // cell.
    auto ref = parseReference(text);
    if (!ref || ref->kind != RefKind::Cell) {
        return std::nullopt;
    }
    return CellPos{ref->first.row, ref->first.col};
}

std::optional<Reference> parseReference(std::string_view text) {
    Reference ref;
    // Without a colon, substr(0, npos) takes the whole text.
    const auto colon = text.find(':');
    bool firstCol = false;
    bool firstRow = false;
    if (!parseEnd(text.substr(0, colon), ref.first, firstCol, firstRow)) {
        return std::nullopt;
    }
    if (colon == std::string_view::npos) {
        // A lone end needs both parts: "A" or "3" alone is not a reference.
        if (!(firstCol && firstRow)) {
            return std::nullopt;
        }
        ref.kind = RefKind::Cell;
        ref.last = ref.first;
        return ref;
    }
    bool lastCol = false;
    bool lastRow = false;
    // Both ends must have the same shape, so "A1:C" and "A:3" fail, while "A:C" gives Columns and
    // "2:5" gives Rows.
    if (!parseEnd(text.substr(colon + 1), ref.last, lastCol, lastRow) || firstCol != lastCol ||
        firstRow != lastRow) {
        return std::nullopt;
    }
    ref.kind = firstCol && firstRow ? RefKind::Area : (firstCol ? RefKind::Columns : RefKind::Rows);
    return ref;
}

std::string formatReference(const Reference& ref) {
    std::string out;
    const bool withCol = ref.kind != RefKind::Rows;
    const bool withRow = ref.kind != RefKind::Columns;
    appendEnd(out, ref.first, withCol, withRow);
    if (ref.kind != RefKind::Cell) {
        out += ':';
        appendEnd(out, ref.last, withCol, withRow);
    }
    return out;
}

std::string quoteSheetName(std::string_view name) {
    // Plain means non-empty, not starting with a digit, and made only of ASCII letters, digits,
    // "_", "." and bytes of 0x80 and up.
    bool plain = !name.empty() && !isDigit(name.front());
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (!(isLetter(c) || isDigit(c) || c == '_' || c == '.' || u >= 0x80)) {
            plain = false;
        }
    }
    // Names that read as a cell ("A1", "R1C1"-like) must be quoted as well.
    if (plain && (parseReference(name) || (std::toupper(static_cast<unsigned char>(name.front())) == 'R' &&
                                           name.size() > 1 && (isDigit(name[1]) || name[1] == 'C')))) {
        plain = false;
    }
    if (plain) {
        return std::string(name);
    }
    std::string out = "'";
    // Quotes inside are doubled: Bob's becomes 'Bob''s'.
    for (char c : name) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    out += '\'';
    return out;
}

}  // namespace horalux::workbook
