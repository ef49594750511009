// The value rules of item extraction that need no folders: narrowing filters, the chosen expense type,
// display names from the "Name_Template" setting, cent rounding, purpose length and the choice of a rate.
#pragma once

#include "addin/core/datedchoice.h"
#include "base/datetime.h"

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

// The first 150 characters (not bytes) of a UTF-8 text.
std::string cutPurpose(std::string_view text);
// The same as a part of `text`, copying nothing.
std::string_view purposePart(std::string_view text);

// One of the four rate candidates (0 activity and employee, 1 activity, 2 employee, 3 general): a rate
// item found for it, with its "Begin" date and its rate; chosen by core::chooseLatestBegin.
using RateCandidate = core::DatedCandidate;

// A rate amount rounded to whole cents (halves away from zero) at any size, since rates are money; -1
// when it is not finite.
double rateFromAmount(double amount);

}  // namespace horalux::reports
