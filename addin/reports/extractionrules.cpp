// Extraction value rules.
#include "addin/reports/extractionrules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace horalux::reports {

std::string codeOfChoice(std::string_view selectedText) {
    // p, the 1-based position of the first "(", must be 3 or more; the code is the first p - 2 characters.
    const std::size_t paren = selectedText.find('(');
    if (paren == std::string_view::npos || paren < 2) {
        return {};
    }
    return std::string(selectedText.substr(0, paren - 1));
}

std::string BuildSelectableFilter(int selectedField, std::string_view selectedText) {
    if (selectedText == "All" || selectedText.empty()) {
        return {};
    }
    const char* field = selectedField == 1   ? "Project"
                        : selectedField == 2 ? "Activity"
                        : selectedField == 3 ? "Employee"
                                             : nullptr;
    const std::size_t paren = selectedText.find('(');
    if (field == nullptr || paren == std::string_view::npos || paren < 2) {
        return {};
    }
    // A quote inside the code is doubled, so the narrowing holds for such a code too.
    std::string code;
    for (const char c : codeOfChoice(selectedText)) {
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
    // A value written with a final 5 (2.345) is stored a hair below or above it; within that hair it is
    // the half it was written as, and goes away from zero.
    const double scaled = value * 100.0;
    const double below = std::floor(scaled);
    const double hair = 1e-9 * std::max(1.0, std::fabs(scaled));
    if (std::fabs(scaled - below - 0.5) <= hair) {
        return (scaled >= 0 ? below + 1.0 : below) / 100.0;
    }
    return std::round(scaled) / 100.0;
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

int chooseRate(const std::array<RateCandidate, 4>& candidates) {
    int best = -1;
    base::DateTime bestDate = base::makeDateTime(1900, 1, 1);
    for (int i = 3; i >= 0; --i) {
        const RateCandidate& candidate = candidates[static_cast<std::size_t>(i)];
        if (candidate.rate >= 0 && candidate.begin >= bestDate) {
            best = candidate.rate;
            bestDate = candidate.begin;
        }
    }
    return best >= 0 ? best : 0;
}

int rateFromAmount(double amount) {
    if (!std::isfinite(amount)) {
        return -1;
    }
    const double rounded = std::nearbyint(amount);  // the default rounding mode: halves to even
    if (rounded < -32768.0 || rounded > 32767.0) {
        return -1;
    }
    return static_cast<int>(rounded);
}

}  // namespace horalux::reports
