// Case-insensitive text matching as the host's collections and filters do it (ASCII letters fold;
// other bytes of UTF-8 text compare exactly). Header-only so every library can use it.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace horalux::base {

// The one case folding of the system: ASCII letters only, whatever the process locale, so that bytes of
// UTF-8 text are never changed.
inline char foldChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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
