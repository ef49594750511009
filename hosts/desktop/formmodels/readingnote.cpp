// Notes under fields whose text is read in a way the user may not expect: a duration reads only its first
// number ("2h 30m" is 2 minutes), and a start hour past the day's last is read as midnight's hour.
#include "hosts/desktop/formmodels/formmodel.h"

#include "base/clocktime.h"

#include <cctype>

namespace horalux::desktop {
namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Numbers of a text: runs of digits with their decimal separators ("1,5h" holds one, "2h 30m" two).
int numbersIn(std::string_view text) {
    int count = 0;
    bool inNumber = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool separatorInside =
            (c == '.' || c == ',') && inNumber && i + 1 < text.size() && isDigit(text[i + 1]);
        if (isDigit(c)) {
            count += inNumber ? 0 : 1;
            inNumber = true;
        } else if (!separatorInside) {
            inNumber = false;
        }
    }
    return count;
}

// The whole number a text starts with after blanks, or -1.
long leadingWhole(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    long value = -1;
    for (; i < text.size() && isDigit(text[i]) && value < 100000; ++i) {
        value = (value < 0 ? 0 : value * 10) + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string FormModel::readingNote(std::string_view id) const {
    const FieldSpec* field = spec(id);
    if (field == nullptr) {
        return {};
    }
    const std::string typed = text(id);
    if (field->kind == FieldKind::Duration && numbersIn(typed) > 1) {
        if (const auto read = m_addIn.strGetDuration(typed)) {
            return *read + " \u2014 only the first number counts";
        }
    }
    const std::size_t colon = typed.find(':');
    if (field->kind == FieldKind::StartTime && colon != std::string::npos &&
        (leadingWhole(typed.substr(0, colon)) > 23 || leadingWhole(typed.substr(colon + 1)) > 59)) {
        // Readable only because the services fold an impossible hour or minute to 0.
        const auto read = m_addIn.strGetStartTime(typed);
        if (read && base::parseClockTime(*read)) {
            return "read as " + *read + " \u2014 a day has hours 0 to 23 and minutes 0 to 59";
        }
    }
    return {};
}

}  // namespace horalux::desktop
