// The neutral date form used where no regional format is injected (command line, tests).
#include "platform/store/storeoptions.h"

#include <charconv>

namespace horalux::store {
namespace {

bool readInt(std::string_view text, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits,
             int& out) {
    const std::size_t begin = pos;
    while (pos < text.size() && pos - begin < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        ++pos;
    }
    if (pos - begin < minDigits) {
        return false;
    }
    std::from_chars(text.data() + begin, text.data() + pos, out);
    return true;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::optional<base::DateTime> parseIsoDate(std::string_view text) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readInt(text, pos, 4, 4, year) || !expect(text, pos, '-') || !readInt(text, pos, 1, 2, month) ||
        !expect(text, pos, '-') || !readInt(text, pos, 1, 2, day)) {
        return std::nullopt;
    }
    if (pos < text.size()) {
        if (!(expect(text, pos, ' ') || expect(text, pos, 'T')) || !readInt(text, pos, 1, 2, hour) ||
            !expect(text, pos, ':') || !readInt(text, pos, 2, 2, minute)) {
            return std::nullopt;
        }
        if (expect(text, pos, ':') && !readInt(text, pos, 2, 2, second)) {
            return std::nullopt;
        }
        if (pos != text.size()) {
            return std::nullopt;
        }
    }
    const std::chrono::year_month_day ymd{std::chrono::year{year},
                                          std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return base::makeDateTime(year, month, day, hour, minute, second);
}

}  // namespace horalux::store
