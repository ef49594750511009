// Case-insensitive text matching as the host's collections and filters do it (ASCII letters fold;
// other bytes of UTF-8 text compare exactly). Header-only so every library can use it.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace horalux::base {

inline char foldChar(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return foldChar(x) == foldChar(y); });
}

inline std::string foldCase(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), foldChar);
    return folded;
}

inline bool containsIgnoreCase(std::string_view haystack, std::string_view needle) {
    const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                [](char x, char y) { return foldChar(x) == foldChar(y); });
    return needle.empty() || it != haystack.end();
}

}  // namespace horalux::base
