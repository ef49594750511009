// UTF-8 case folding and the comparisons built on it.
#include "base/text.h"

#include <algorithm>

namespace horalux::base {

namespace {

// A byte that is not part of valid UTF-8 becomes one of the low surrogates U+DC80..U+DCFF, which no valid
// text decodes to: it then equals only the same byte, and is written back as that byte.
constexpr char32_t kRawByteBase = 0xDC00;

bool isRawByte(char32_t unit) {
    return unit >= kRawByteBase + 0x80 && unit <= kRawByteBase + 0xFF;
}

// The next code point of `text` from `pos` (moved past it), or a raw byte for an invalid sequence
// (overlong forms, surrogates and values above U+10FFFF included).
char32_t decodeNext(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return kRawByteBase + lead;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kRawByteBase + lead;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kRawByteBase + lead;
    }
    pos += length;
    return cp;
}

char32_t foldedNext(std::string_view text, std::size_t& pos) {
    // Names and codes are ASCII nearly always; their letters fold to their lower case and nothing else.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead;
    }
    const char32_t unit = decodeNext(text, pos);
    return isRawByte(unit) ? unit : foldCodePoint(unit);
}

void append(std::string& out, char32_t unit) {
    if (isRawByte(unit)) {
        out += static_cast<char>(unit - kRawByteBase);
    } else if (unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else if (unit < 0x10000) {
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (unit >> 18));
        out += static_cast<char>(0x80 | ((unit >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

std::u32string foldedUnits(std::string_view text) {
    std::u32string units;
    units.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        units += foldedNext(text, pos);
    }
    return units;
}

}  // namespace

std::string foldCase(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    std::size_t pos = 0;
    for (; pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80; ++pos) {
        const char c = text[pos];
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    while (pos < text.size()) {
        append(folded, foldedNext(text, pos));
    }
    return folded;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (foldedNext(a, i) != foldedNext(b, j)) {
            return false;
        }
    }
    return i == a.size() && j == b.size();
}

bool containsIgnoreCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) {
        return true;
    }
    const std::u32string folded = foldedUnits(haystack);
    const std::u32string wanted = foldedUnits(needle);
    return std::search(folded.begin(), folded.end(), wanted.begin(), wanted.end()) != folded.end();
}

}  // namespace horalux::base
