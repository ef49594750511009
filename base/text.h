// Case-insensitive text matching as the host's collections and filters do it: UTF-8 text folded by
// Unicode simple case folding, the same whatever the process locale.
#pragma once

#include <string>
#include <string_view>

namespace horalux::base {

// The simple case fold of one code point ("É" -> "é", "Σ" and "ς" -> "σ", "ſ" -> "s", the Kelvin sign
// -> "k"): always one code point, so a folded text keeps its length in code points; "ß" and "İ", whose
// folds are longer, stay as they are. Generated from the Unicode data (casefold_table.cpp).
char32_t foldCodePoint(char32_t cp);

// `text` with every code point folded. Bytes that are not valid UTF-8 are kept as they are and match only
// themselves.
std::string foldCase(std::string_view text);

bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Whether `needle` occurs in `haystack`, folded, on code point boundaries (an empty needle always does).
bool containsIgnoreCase(std::string_view haystack, std::string_view needle);

}  // namespace horalux::base
