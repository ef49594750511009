// Escaping for spreadsheet XML.
#include "platform/workbook/xmltext.h"

#include <algorithm>
#include <cstdint>

namespace horalux::workbook {

namespace {

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Matches "_x" (x in either case), four hex digits, then "_", for example "_x000D_". The final
// underscore must lie within the text.
bool isEscapeSequence(std::string_view text, std::size_t i) {
    return i + 6 < text.size() && text[i] == '_' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
           isHex(text[i + 2]) && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) &&
           text[i + 6] == '_';
}

// Writes four upper-case hex digits, for example 0x1F as "_x001F_" and '_' as "_x005F_".
void appendHexEscape(std::string& out, unsigned value) {
    static const char* digits = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += digits[(value >> shift) & 0xF];
    }
    out += '_';
}

// Length of the valid UTF-8 sequence at i, or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (c & 0x3F);
    }
    const bool overlong =
        (length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
        code == 0xFFFF) {
        return 0;
    }
    return length;
}

// Writes at most three bytes. decodeCellText feeds it values of four hex digits, which are never
// above 0xFFFF.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Characters that element text carries as they are, and that cell text does too (cell text also escapes
// control characters, "_x" sequences and checks UTF-8, so it stops at those).
constexpr bool isPlainText(unsigned char c) {
    return c != '&' && c != '<' && c != '>';
}
constexpr bool isPlainCellText(unsigned char c) {
    // A cell text run stops at control characters other than tab and newline, at any byte of 0x80
    // or above, at '_', and at markup characters.
    return (c >= 0x20 || c == '\t' || c == '\n') && c < 0x80 && c != '_' && isPlainText(c);
}

template <bool (*plain)(unsigned char)>
std::size_t plainRun(std::string_view text, std::size_t i) {
    std::size_t end = i;
    while (end < text.size() && plain(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    return end;
}

}  // namespace

// Runs of characters that need nothing go out whole: most cell text is such a run.
void appendEscaped(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = plainRun<isPlainText>(text, i);
        out.append(text.data() + i, end - i);
        if (end == text.size()) {
            return;
        }
        switch (text[end]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            default:
                out += "&gt;";
                break;
        }
        i = end + 1;
    }
}

// Quotes are escaped for the attribute delimiter. Newline, carriage return and tab are written as
// character references, so XML attribute normalisation does not turn them into spaces when read
// back.
void appendAttribute(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\t':
                out += "&#9;";
                break;
            default:
                out += c;
        }
    }
}

void appendCellText(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t end = plainRun<isPlainCellText>(text, i);
        out.append(text.data() + i, end - i);
        i = end;
        if (i == text.size()) {
            return;
        }
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        // A control character such as 0x01 becomes "_x0001_", and a carriage return becomes
        // "_x000D_".
        if (u < 0x20 && c != '\t' && c != '\n') {
            appendHexEscape(out, u);
            ++i;
        } else if (c == '_' && isEscapeSequence(text, i)) {
            appendHexEscape(out, '_');  // the underscore itself, so the sequence reads back literally
            ++i;
        } else if (u >= 0x80) {
            const std::size_t length = utf8Length(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";  // not UTF-8: the replacement character, never a broken file
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
        } else {
            // The only characters left here are &, < and >, which are escaped one at a time.
            appendEscaped(out, std::string_view(&text[i], 1));
            ++i;
        }
    }
}

std::string decodeCellText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Each escape of seven characters is replaced by the UTF-8 bytes of its code point; every
        // other byte is copied unchanged.
        if (isEscapeSequence(text, i)) {
            appendUtf8(
                out, static_cast<std::uint32_t>(std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16)));
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// True for a leading or trailing space, or for any newline or tab, which XML readers may otherwise
// drop or normalise.
bool needsSpacePreserve(std::string_view text) {
    return !text.empty() && (text.front() == ' ' || text.back() == ' ' ||
                             std::any_of(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\t'; }));
}

}  // namespace horalux::workbook
