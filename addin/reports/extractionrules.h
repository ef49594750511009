// The value rules of item extraction that need no folders: narrowing filters, the chosen expense type,
// display names from the "Name_Template" setting, cent rounding, purpose length and the choice of a rate.
#pragma once

#include "addin/host/datetime.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace horalux::reports {

// The longest purpose the working table keeps, in characters.
inline constexpr std::size_t kPurposeLength = 150;

// " and ([Project]='P01')" for the narrowing choice "P01 (Website)"; empty for "All", an empty text, a
// choice without a code (see codeOfChoice), or a SelectedField other than 1, 2 or 3.
std::string BuildSelectableFilter(int selectedField, std::string_view selectedText);

// The expense type code of a narrowing choice when SelectedField is 4, else empty.
std::string chosenExpenseTypeCode(int selectedField, std::string_view selectedText);

// The code of a "CODE (Name)" choice, read from the right: the text before the blank that opens the
// final parenthesised part, so "AB(2) (Web)" gives "AB(2)"; empty when there is no code before such a part.
std::string codeOfChoice(std::string_view selectedText);

// The display name of a reference item: the template with "Code" and then "Name" replaced (all, case
// sensitive), or the subject when the template is empty.
std::string applyNameTemplate(std::string_view nameTemplate, std::string_view code, std::string_view subject);

// Rounded to whole cents as the "###0.00" format rounds: halves away from zero, on the decimal value
// (2.675 -> 2.68, 5000000 stays 5000000). NaN and infinities come back unchanged.
double roundToCents(double value);

// The first 150 characters (not bytes) of a UTF-8 text.
std::string cutPurpose(std::string_view text);

// One of the four rate candidates: a rate item found for it, with its "Begin" date and its rate.
struct RateCandidate {
    host::DateTime begin{};
    double rate = -1.0;  // -1: not found, or an amount that is not finite
};

// Candidates 0 (activity and employee), 1 (activity), 2 (employee), 3 (general). The latest beginning
// wins; on equal dates the more specific candidate. 0 when none has a rate.
double chooseRate(const std::array<RateCandidate, 4>& candidates);

// A rate amount rounded to a whole number (halves to even) at any size, since rates are money; -1 when
// it is not finite.
double rateFromAmount(double amount);

}  // namespace horalux::reports
