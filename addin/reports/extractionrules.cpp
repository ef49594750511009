// Extraction value rules.
#include "addin/reports/extractionrules.h"

#include "addin/reports/reportcodes.h"
#include "base/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace horalux::reports {

std::string codeOfChoice(std::string_view selectedText) {
    // Read from the right: the name is the last parenthesised part after a blank, so a code may hold
    // parentheses of its own ("AB(2) (Web)") and a name may nest them ("E 7 (Jane (senior))").
    if (selectedText.empty() || selectedText.back() != ')') {
        return {};
    }
    int depth = 0;
    for (std::size_t i = selectedText.size(); i-- > 0;) {
        if (selectedText[i] == ')') {
            ++depth;
        } else if (selectedText[i] == '(' && --depth == 0) {
            if (i >= 2 && selectedText[i - 1] == ' ') {
                return std::string(selectedText.substr(0, i - 1));
            }
            break;
        }
    }
    // A name whose parentheses do not pair up ("Smile :)"): the last " (" opens it.
    const std::size_t open = selectedText.rfind(" (");
    if (open == std::string_view::npos || open == 0) {
        return {};
    }
    return std::string(selectedText.substr(0, open));
}

std::string BuildSelectableFilter(int selectedField, std::string_view selectedText) {
    if (selectedText == "All" || selectedText.empty()) {
        return {};
    }
    // Expense types narrow the expense lines, not the items: they add nothing to the filter.
    const std::optional<NarrowingList> list = narrowingList(selectedField);
    const bool filters = list && selectedField != codeOf(SelectedField::ExpenseTypes);
    const std::string chosen = filters ? codeOfChoice(selectedText) : std::string();
    if (chosen.empty()) {
        return {};
    }
    // A quote inside the code is doubled, so the narrowing holds for such a code too.
    std::string code;
    for (const char c : chosen) {
        code += c;
        if (c == '\'') {
            code += c;
        }
    }
    return " and ([" + std::string(list->itemField) + "]='" + code + "')";
}

std::string chosenExpenseTypeCode(int selectedField, std::string_view selectedText) {
    return selectedField == codeOf(SelectedField::ExpenseTypes) ? codeOfChoice(selectedText) : std::string();
}

std::string applyNameTemplate(std::string_view nameTemplate, std::string_view code,
                              std::string_view subject) {
    if (nameTemplate.empty()) {
        return std::string(subject);
    }
    auto replaceAll = [](std::string text, std::string_view what, std::string_view with) {
        std::string result;
        std::size_t from = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
            result.append(text, from, at - from);
            result.append(with);
            from = at + what.size();
        }
        result.append(text, from, std::string::npos);
        return result;
    };
    return replaceAll(replaceAll(std::string(nameTemplate), "Code", code), "Name", subject);
}

std::string_view purposePart(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            if (characters == kPurposeLength) {
                return text.substr(0, i);
            }
            ++characters;
        }
    }
    return text;
}

std::string cutPurpose(std::string_view text) {
    return std::string(purposePart(text));
}

double rateFromAmount(double amount) {
    if (!std::isfinite(amount)) {
        return -1.0;
    }
    return base::roundToCents(amount);
}

}  // namespace horalux::reports
