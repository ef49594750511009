// Numbers read from text, in the two ways the system reads them: strictly where a typed or stored text
// must be a number or be refused, and leniently where the forms take the number a text begins with.
#pragma once

#include <optional>
#include <string_view>

namespace horalux::base {

// A text that is a decimal number and nothing else: blanks (spaces, tabs) around it, an optional sign,
// digits with at most one decimal separator (the given regional one, or "."), at least one digit. No
// exponent, thousands separators, NaN or infinity; none either for a number beyond the double range.
std::optional<double> parseStrictNumber(std::string_view text, std::string_view decimalSeparator = ".");

// The number at the start of a text: blanks, tabs and line feeds are ignored wherever they stand; an
// optional sign, then digits with at most one "." as decimal point; reading stops at the first other
// character; 0 when no digit was read. No exponent is read. Huge numbers come back as +-infinity.
double leadingNumber(std::string_view text);

}  // namespace horalux::base
