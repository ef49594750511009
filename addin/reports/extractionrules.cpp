// Extraction value rules.
#include "addin/reports/extractionrules.h"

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
    const char* field = selectedField == 1   ? "Project"
                        : selectedField == 2 ? "Activity"
                        : selectedField == 3 ? "Employee"
                                             : nullptr;
    const std::string chosen = field == nullptr ? std::string() : codeOfChoice(selectedText);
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
    return " and ([" + std::string(field) + "]='" + code + "')";
}

std::string chosenExpenseTypeCode(int selectedField, std::string_view selectedText) {
    return selectedField == 4 ? codeOfChoice(selectedText) : std::string();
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

double roundToCents(double value) {
    // Rounded on the shortest decimal text that reads back as the same double: that is the value as it
    // was written (2.675, 5000000), so halves go away from zero exactly and whole amounts stay whole at
    // any size, where arithmetic on the binary value gets either wrong.
    if (!std::isfinite(value)) {
        return value;
    }
    std::array<char, 400> text{};  // the longest shortest fixed-notation double has some 330 characters
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), std::fabs(value), std::chars_format::fixed);
    if (written.ec != std::errc{}) {
        return value;
    }
    std::string digits(text.data(), written.ptr);
    const std::size_t point = digits.find('.');
    if (point == std::string::npos || digits.size() - point <= 3) {
        return value;  // no more than two decimals: nothing to round
    }
    const bool up = digits[point + 3] >= '5';
    digits.resize(point + 3);
    digits.erase(point, 1);  // whole cents as a decimal integer text
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(0, 1, '1');
        } else {
            ++digits[i - 1];
        }
    }
    digits.insert(digits.size() - 2, 1, '.');
    double rounded = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    return value < 0 && rounded != 0.0 ? -rounded : rounded;
}

std::string cutPurpose(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            if (characters == kPurposeLength) {
                return std::string(text.substr(0, i));
            }
            ++characters;
        }
    }
    return std::string(text);
}

double chooseRate(const std::array<RateCandidate, 4>& candidates) {
    double best = -1.0;
    host::DateTime bestDate = host::makeDateTime(1900, 1, 1);
    for (int i = 3; i >= 0; --i) {
        const RateCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        if (candidate.rate >= 0.0 && candidate.begin >= bestDate) {
            best = candidate.rate;
            bestDate = candidate.begin;
        }
    }
    return best >= 0.0 ? best : 0.0;
}

double rateFromAmount(double amount) {
    if (!std::isfinite(amount)) {
        return -1.0;
    }
    return std::nearbyint(amount);  // the default rounding mode: halves to even
}

}  // namespace horalux::reports
