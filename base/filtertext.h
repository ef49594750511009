// Values written into Find and Restrict filters. A double quote inside a value is doubled, so a code or
// name can never end its literal early and change what the filter asks for.
#pragma once

#include <string>
#include <string_view>

namespace horalux::base {

// The value as it stands between the filter's double quotes.
inline std::string filterEscaped(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (const char c : value) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
    return text;
}

// The value with its double quotes.
inline std::string filterQuoted(std::string_view value) {
    return "\"" + filterEscaped(value) + "\"";
}

}  // namespace horalux::base
