// References inside formula texts.
#include "platform/workbook/formula.h"

#include <charconv>

namespace horalux::workbook {

namespace {

// Markers around a bound reference: bindReferences writes them, renderReferences reads them back
// and hasBoundReferences only looks for kOpen.
constexpr char kOpen = '\x01';
constexpr char kClose = '\x02';

// Includes "$" so "$A$1" scans as one run, and bytes of 0x80 and up so non-ASCII names do too.
bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '\\' || c == '?' || c == '$' || u >= 0x80;
}

std::size_t nameEnd(std::string_view f, std::size_t i) {
    while (i < f.size() && isNameChar(f[i])) {
        ++i;
    }
    return i;
}

// A reference starting at i: "A1", "A1:B2", "A:C", "1:3". Returns its end, or npos.
std::size_t scanReference(std::string_view f, std::size_t i, Reference& ref) {
    // The run of name characters from i; an empty run, or one followed by "(" as in a call to SUM,
    // is no reference.
    const std::size_t end1 = nameEnd(f, i);
    if (end1 == i) {
        return std::string_view::npos;
    }
    if (end1 < f.size() && f[end1] == '(') {
        return std::string_view::npos;  // a function
    }
    // After a colon the two-part form is tried first; a second run followed by "(" or "!" belongs
    // to something else, and if the pair fails the first run is tried alone.
    if (end1 < f.size() && f[end1] == ':') {
        const std::size_t end2 = nameEnd(f, end1 + 1);
        if (end2 > end1 + 1 && !(end2 < f.size() && (f[end2] == '(' || f[end2] == '!'))) {
            if (auto area = parseReference(f.substr(i, end2 - i))) {
                ref = *area;
                return end2;
            }
        }
    }
    // Only a cell may stand alone here: a bare "A" or "12" is a name or a number, not a column or
    // row range.
    if (auto cell = parseReference(f.substr(i, end1 - i)); cell && cell->kind == RefKind::Cell) {
        ref = *cell;
        return end1;
    }
    return std::string_view::npos;
}

// Returns the index just past the closing quote; a doubled quote inside is part of the text, and
// an unterminated literal runs to the end of f.
std::size_t stringLiteralEnd(std::string_view f, std::size_t i, char quote) {
    std::size_t j = i + 1;
    while (j < f.size()) {
        if (f[j] == quote) {
            if (j + 1 < f.size() && f[j + 1] == quote) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return j;
}

// Nested brackets count in depth, so "[[#This Row],[Col]]" is skipped whole; an unbalanced bracket
// runs to the end.
std::size_t bracketEnd(std::string_view f, std::size_t i) {
    int depth = 0;
    std::size_t j = i;
    while (j < f.size()) {
        if (f[j] == '[') {
            ++depth;
        } else if (f[j] == ']' && --depth == 0) {
            return j + 1;
        }
        ++j;
    }
    return j;
}

void appendNumber(std::string& out, std::uint64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// Reads one number and the comma after it, so four calls in a row take apart the first row, first
// column, last row and last column.
std::uint64_t readNumber(std::string_view text, std::size_t& i) {
    std::uint64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++i;
    }
    if (i < text.size() && text[i] == ',') {
        ++i;
    }
    return value;
}

}  // namespace

// Walks the formula once: string literals and bracketed parts are copied unchanged, each reference
// found is replaced by what replace returns, with its sheet qualifier in match.prefix, and
// everything else is copied as written.
std::string mapReferences(std::string_view f, const std::function<std::string(const RefMatch&)>& replace) {
    std::string out;
    out.reserve(f.size() + 8);
    std::size_t i = 0;
    bool externalPending = false;
    while (i < f.size()) {
        const char c = f[i];
        if (c == '"') {
            const std::size_t j = stringLiteralEnd(f, i, '"');
            out.append(f.substr(i, j - i));
            i = j;
            externalPending = false;
            continue;
        }
        if (c == '[') {
            // A bracket starting an operand, as in "[1]Sheet1!A1", marks the next reference
            // external; one after a name character, as in "Table1[Col]", marks nothing.
            const bool operandStart = i == 0 || !isNameChar(f[i - 1]);
            const std::size_t j = bracketEnd(f, i);
            out.append(f.substr(i, j - i));
            i = j;
            externalPending = operandStart;
            continue;
        }
        const std::size_t start = i;
        RefMatch match;
        match.external = externalPending;
        externalPending = false;
        std::size_t refStart = i;
        if (c == '\'') {
            const std::size_t j = stringLiteralEnd(f, i, '\'');
            if (j < f.size() && f[j] == '!') {
                std::string name;
                // Copies the name between the quotes, keeping one of each doubled quote:
                // 'Bob''s'!A1 gives the sheet Bob's.
                for (std::size_t k = i + 1; k + 1 < j; ++k) {
                    name += f[k];
                    if (f[k] == '\'') {
                        ++k;
                    }
                }
                match.sheet = name;
                refStart = j + 1;
            } else {
                // A quoted text not followed by "!" is copied as is.
                out.append(f.substr(i, j - i));
                i = j;
                continue;
            }
        } else if (isNameChar(c)) {
            const std::size_t j = nameEnd(f, i);
            if (j < f.size() && f[j] == '!') {
                match.sheet = std::string(f.substr(i, j - i));
                refStart = j + 1;
            } else if (j < f.size() && f[j] == ':') {
                const std::size_t k = nameEnd(f, j + 1);
                if (k < f.size() && f[k] == '!') {
                    // A reference across several sheets: left as written.
                    Reference ignored;
                    // Copies through the end of the reference after "!", or only just past "!"
                    // when none follows, so "Sheet1:Sheet3!A1" stays untouched.
                    const std::size_t end = scanReference(f, k + 1, ignored);
                    const std::size_t stop = end == std::string_view::npos ? k + 1 : end;
                    out.append(f.substr(i, stop - i));
                    i = stop;
                    continue;
                }
            }
        } else {
            out += c;
            ++i;
            continue;
        }
        // The sheet qualifier with its "!", such as "'My Sheet'!", or empty.
        match.prefix = f.substr(start, refStart - start);
        const std::size_t end = scanReference(f, refStart, match.ref);
        if (end == std::string_view::npos) {
            // A defined name, a function, a number or a sheet-qualified name: copied as written.
            const std::size_t stop = nameEnd(f, refStart);
            out.append(f.substr(start, (stop > refStart ? stop : refStart) - start));
            i = stop > refStart ? stop : refStart;
            // Keeps the loop advancing if nothing at all was consumed.
            if (i == start) {
                out += f[i];
                ++i;
            }
            continue;
        }
        match.text = f.substr(refStart, end - refStart);
        out += replace(match);
        i = end;
    }
    return out;
}

std::string bindReferences(std::string_view formula, bool onEditedSheet, std::string_view sheetName,
                           const Binding& binding) {
    return mapReferences(formula, [&](const RefMatch& m) {
        // Bound only when not external and on the edited sheet, named ignoring case or, when
        // unqualified, by the formula sitting on it; all others keep their text.
        const bool edited = !m.external && (m.sheet ? equalsIgnoreCase(*m.sheet, sheetName) : onEditedSheet);
        if (!edited) {
            return std::string(m.prefix) + std::string(m.text);
        }
        const Reference& r = m.ref;
        std::string out;
        // Token: kOpen, the kind's digit, q or u for qualified, a letter for the four dollar
        // flags, the four identities from binding (0 where the kind lacks that part), kClose;
        // unqualified "$A1" heads "0uk", as its last end copies the first: 'a' + 2 + 8.
        out += kOpen;
        out += static_cast<char>('0' + static_cast<int>(r.kind));
        out += m.sheet ? 'q' : 'u';
        out += static_cast<char>('a' + (r.first.rowAbs ? 1 : 0) + (r.first.colAbs ? 2 : 0) +
                                 (r.last.rowAbs ? 4 : 0) + (r.last.colAbs ? 8 : 0));
        const bool rows = r.kind != RefKind::Columns;
        const bool cols = r.kind != RefKind::Rows;
        appendNumber(out, rows ? binding.rowId(r.first.row) : 0);
        out += ',';
        appendNumber(out, cols ? binding.colId(r.first.col) : 0);
        out += ',';
        appendNumber(out, rows ? binding.rowId(r.last.row) : 0);
        out += ',';
        appendNumber(out, cols ? binding.colId(r.last.col) : 0);
        out += kClose;
        return out;
    });
}

bool hasBoundReferences(std::string_view text) {
    return text.find(kOpen) != std::string_view::npos;
}

std::string renderReferences(std::string_view bound, const Placement& placement) {
    std::string out;
    out.reserve(bound.size() + 16);
    std::size_t i = 0;
    while (i < bound.size()) {
        const std::size_t open = bound.find(kOpen, i);
        if (open == std::string_view::npos) {
            out.append(bound.substr(i));
            break;
        }
        out.append(bound.substr(i, open - i));
        std::size_t k = open + 1;
        const auto kind = static_cast<RefKind>(bound[k] - '0');
        const bool qualified = bound[k + 1] == 'q';
        const int flags = bound[k + 2] - 'a';
        k += 3;
        const std::uint64_t ids[4] = {readNumber(bound, k), readNumber(bound, k), readNumber(bound, k),
                                      readNumber(bound, k)};
        const std::size_t close = bound.find(kClose, k);
        if (close == std::string_view::npos) {
            break;  // never produced by bindReferences; stops rather than reading past the text
        }
        i = close + 1;

        const bool rows = kind != RefKind::Columns;
        const bool cols = kind != RefKind::Rows;
        std::uint64_t pos[4] = {0, 0, 0, 0};
        if (rows) {
            pos[0] = placement.rowPos(static_cast<std::uint32_t>(ids[0]));
            pos[2] = placement.rowPos(static_cast<std::uint32_t>(ids[2]));
        }
        if (cols) {
            pos[1] = placement.colPos(static_cast<std::uint32_t>(ids[1]));
            pos[3] = placement.colPos(static_cast<std::uint32_t>(ids[3]));
        }
        // An off-sheet first row or column turns the whole reference, sheet name included, into
        // "#REF!".
        if ((rows && pos[0] > kMaxRows) || (cols && pos[1] > kMaxColumns)) {
            out += "#REF!";
            continue;
        }
        // The far end of a range pushed off the sheet stops at its edge.
        if (rows && pos[2] > kMaxRows) {
            // For example A5:A1048576 moved down 3 rows would end at 1048579 and is cut back to
            // A8:A1048576.
            pos[2] = kMaxRows;
        }
        if (cols && pos[3] > kMaxColumns) {
            pos[3] = kMaxColumns;
        }
        Reference ref;
        ref.kind = kind;
        // RefEnd takes row, column, rowAbs, colAbs; flag bits 1 and 2 are the first end's row and
        // column dollars, 4 and 8 the last end's.
        ref.first = {static_cast<std::uint32_t>(pos[0]), static_cast<std::uint32_t>(pos[1]), (flags & 1) != 0,
                     (flags & 2) != 0};
        ref.last = {static_cast<std::uint32_t>(pos[2]), static_cast<std::uint32_t>(pos[3]), (flags & 4) != 0,
                    (flags & 8) != 0};
        if (qualified) {
            // The sheet name comes from placement at render time, not from the bound text.
            out += quoteSheetName(placement.sheetName);
            out += '!';
        }
        out += formatReference(ref);
    }
    return out;
}

std::string shiftFormula(std::string_view formula, std::int64_t rows, std::int64_t cols) {
    return mapReferences(formula, [&](const RefMatch& m) {
        Reference r = m.ref;
        bool valid = true;
        // Only relative parts move; parts the kind lacks and dollar-marked parts stay. Sums are
        // taken in 64 bits so a negative shift cannot wrap.
        auto shift = [&](RefEnd& end, bool withRow, bool withCol) {
            if (withRow && !end.rowAbs) {
                const std::int64_t row = static_cast<std::int64_t>(end.row) + rows;
                valid = valid && row >= 1 && row <= kMaxRows;
                end.row = static_cast<std::uint32_t>(row);
            }
            if (withCol && !end.colAbs) {
                const std::int64_t col = static_cast<std::int64_t>(end.col) + cols;
                valid = valid && col >= 1 && col <= kMaxColumns;
                end.col = static_cast<std::uint32_t>(col);
            }
        };
        shift(r.first, r.kind != RefKind::Columns, r.kind != RefKind::Rows);
        shift(r.last, r.kind != RefKind::Columns, r.kind != RefKind::Rows);
        // Any end off the sheet turns the reference into "#REF!" behind its prefix: "A2" moved up
        // 2 rows gives row 0.
        if (!valid) {
            return std::string(m.prefix) + "#REF!";
        }
        return std::string(m.prefix) + formatReference(r);
    });
}

}  // namespace horalux::workbook
