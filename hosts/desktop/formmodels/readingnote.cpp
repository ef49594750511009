// Notes under fields whose text is read in a way the user may not expect: a duration reads only its first
// number ("2h 30m" is 2 minutes). A start time outside the day is refused, not read, so it needs no note.
#include "hosts/desktop/formmodels/formmodel.h"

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
    return {};
}

}  // namespace horalux::desktop
