// Numbers, dates and times written and read by the patterns of regional settings.
#include "base/regional.h"

#include "base/text.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace horalux::base {
namespace {

using namespace std::chrono;

// Indexed by month - 1 and by the weekday's C encoding, where 0 is Sunday; shared by formatting
// and by month-name reading.
constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};

// One piece of a pattern: a run of one field letter, or literal text.
struct PatternToken {
    // The run length of `letter`, which picks the field's form: "d" gives 5, "dd" gives 05, "ddd"
    // gives Thu.
    char letter = 0;  // 0 for literal text
    int count = 0;
    std::string literal;
};

// strchr also finds the string's terminating zero, so a zero character has to be excluded by hand.
bool isFieldLetter(char c) {
    return std::strchr("dMyhHmst", c) != nullptr && c != 0;
}

// Splits a pattern into field runs and literal text. Quoted text is literal, and adjacent literals
// merge into one token, so "dd.MM.yyyy" gives d×2, ".", M×2, ".", y×4.
std::vector<PatternToken> tokenize(std::string_view pattern) {
    std::vector<PatternToken> tokens;
    auto addLiteral = [&tokens](std::string_view text) {
        if (!tokens.empty() && tokens.back().letter == 0) {
            tokens.back().literal += text;
        } else {
            tokens.push_back(PatternToken{0, 0, std::string(text)});
        }
    };
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '\'') {
            const std::size_t end = pattern.find('\'', i + 1);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            addLiteral(pattern.substr(i + 1, stop - i - 1));
            // A quote with no closing quote makes the rest of the pattern literal and ends the
            // loop.
            i = stop == pattern.size() ? stop : stop + 1;
        } else if (isFieldLetter(c)) {
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == c) {
                ++j;
            }
            tokens.push_back(PatternToken{c, static_cast<int>(j - i), {}});
            i = j;
        } else {
            addLiteral(pattern.substr(i, 1));
            ++i;
        }
    }
    return tokens;
}

// Zero-pads the magnitude to `width` and then puts the sign in front, so padded(-5, 3) is "-005".
// A wider value is never cut.
std::string padded(long long value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

struct Broken {
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
};

// The day is found with floor, so a time before the epoch still lands on its own calendar day. The
// rest of the day is split into hour, minute and second, and any fraction of a second is dropped.
Broken breakDown(DateTime value) {
    const local_days day = floor<days>(value);
    const year_month_day ymd{day};
    const auto inDay = value - day;
    const long long secondsInDay = duration_cast<seconds>(inDay).count();
    Broken b;
    b.year = static_cast<int>(ymd.year());
    b.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    b.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    b.weekday = static_cast<int>(weekday{day}.c_encoding());
    b.hour = static_cast<int>(secondsInDay / 3600);
    b.minute = static_cast<int>(secondsInDay / 60 % 60);
    b.second = static_cast<int>(secondsInDay % 60);
    return b;
}

// Literal tokens have letter 0 and fall to the default. With "d" and "M", four or more letters
// give the full English name and three give its first three letters.
std::string formatToken(const PatternToken& token, const Broken& b) {
    const int n = token.count;
    switch (token.letter) {
        case 'd':
            if (n >= 4)
                return kDayNames[static_cast<std::size_t>(b.weekday)];
            if (n == 3)
                return std::string(kDayNames[static_cast<std::size_t>(b.weekday)]).substr(0, 3);
            return padded(b.day, n);
        case 'M':
            if (n >= 4)
                return kMonthNames[static_cast<std::size_t>(b.month - 1)];
            if (n == 3)
                return std::string(kMonthNames[static_cast<std::size_t>(b.month - 1)]).substr(0, 3);
            return padded(b.month, n);
        case 'y':
            // "y" and "yy" give the last two digits ("yy" for 2004 is "04"); adding 100 keeps the
            // remainder non-negative for negative years. Three or more letters pad to four.
            if (n <= 2)
                return padded(((b.year % 100) + 100) % 100, n);
            return padded(b.year, 4);
        case 'h':
            // Hours 0 and 12 both show as 12 on the 12-hour clock. Runs longer than two letters
            // are read as two.
            return padded(b.hour % 12 == 0 ? 12 : b.hour % 12, std::min(n, 2));
        case 'H':
            return padded(b.hour, std::min(n, 2));
        case 'm':
            return padded(b.minute, std::min(n, 2));
        case 's':
            return padded(b.second, std::min(n, 2));
        case 't':
            // "t" gives "A" or "P", and "tt" or longer gives "AM" or "PM".
            return std::string(b.hour < 12 ? "AM" : "PM").substr(0, n == 1 ? 1 : 2);
        default:
            return token.literal;
    }
}

std::string formatByPattern(DateTime value, std::string_view pattern) {
    const Broken b = breakDown(value);
    std::string out;
    for (const PatternToken& token : tokenize(pattern)) {
        out += formatToken(token, b);
    }
    return out;
}

// Reading a date: a small cursor over the text.
class Cursor {
  public:
    // Only views the text, so the text must outlive the cursor.
    explicit Cursor(std::string_view text) : m_text(text) {}
    bool atEnd() const { return m_pos >= m_text.size(); }
    // Returns a zero character at the end, so no digit, letter or separator test matches past the
    // text.
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    void skipBlanks() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t')) {
            ++m_pos;
        }
    }
    // Separators between date fields; true when at least one was skipped.
    bool skipSeparators() {
        const std::size_t start = m_pos;
        while (!atEnd() && std::strchr("/-., \t", peek()) != nullptr) {
            ++m_pos;
        }
        return m_pos > start;
    }
    // Up to maxDigits decimal digits; the count read goes to `digits`.
    std::optional<int> number(int maxDigits, int& digits) {
        int value = 0;
        digits = 0;
        while (!atEnd() && std::isdigit(static_cast<unsigned char>(peek())) != 0 && digits < maxDigits) {
            value = value * 10 + (peek() - '0');
            ++m_pos;
            ++digits;
        }
        if (digits == 0 || (!atEnd() && std::isdigit(static_cast<unsigned char>(peek())) != 0)) {
            return std::nullopt;
        }
        return value;
    }
    // Returned case-folded, so "MAR", "Mar" and "mar" all compare alike with the names and
    // markers.
    std::string letters() {
        std::string word;
        while (!atEnd() && std::isalpha(static_cast<unsigned char>(peek())) != 0) {
            word += peek();
            ++m_pos;
        }
        return foldCase(word);
    }
    bool consume(char c) {
        // The end check stops consume('\0') from matching the zero that peek returns at the end.
        if (peek() == c && !atEnd()) {
            ++m_pos;
            return true;
        }
        return false;
    }

  private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// A word of three or more letters that begins a month name; the first month in calendar order
// wins. "jun" gives 6, "march" gives 3, and "ju" is refused.
std::optional<int> monthFromName(const std::string& word) {
    if (word.size() < 3) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
        const std::string name = foldCase(kMonthNames[i]);
        if (name.compare(0, word.size(), word) == 0) {
            return static_cast<int>(i) + 1;
        }
    }
    return std::nullopt;
}

// The order of day, month and year in a pattern ("dmy", "mdy", "ymd"...), as far as it has them.
std::string fieldsIn(std::string_view pattern) {
    std::string order;
    for (const PatternToken& token : tokenize(pattern)) {
        // Only "d" and "dd" count as the day, since "ddd" and "dddd" are weekday names; each field
        // counts at its first occurrence. "dddd, MMMM d, yyyy" gives "mdy".
        const char field = token.letter == 'd' && token.count <= 2 ? 'd'
                           : token.letter == 'M'                   ? 'm'
                           : token.letter == 'y'                   ? 'y'
                                                                   : '\0';
        if (field != '\0' && order.find(field) == std::string::npos) {
            order += field;
        }
    }
    return order;
}

// The same, with the month-day-year order for a pattern that lacks a field.
std::string fieldOrder(std::string_view pattern) {
    std::string order = fieldsIn(pattern);
    return order.size() == 3 ? order : "mdy";
}

// `digits` counts what was typed, not the pattern's letters: "26" gives 2026, "30" gives 1930, and
// "0026" (four digits) stays 26.
int expandYear(int year, int digits) {
    if (digits > 2) {
        return year;
    }
    return year < 30 ? 2000 + year : 1900 + year;
}

// "9", "9:30", "9:30:15", each optionally followed by AM/PM; nothing after it.
std::optional<seconds> parseTimeOfDay(Cursor& in) {
    int digits = 0;
    const std::optional<int> hour = in.number(2, digits);
    if (!hour) {
        return std::nullopt;
    }
    int minute = 0;
    int second = 0;
    if (in.consume(':')) {
        const std::optional<int> m = in.number(2, digits);
        if (!m) {
            return std::nullopt;
        }
        minute = *m;
        if (in.consume(':')) {
            const std::optional<int> s = in.number(2, digits);
            if (!s) {
                return std::nullopt;
            }
            second = *s;
        }
    }
    // Blanks may stand between the time and its marker, so "2:05PM" and "2:05 PM" both read.
    in.skipBlanks();
    int h = *hour;
    const std::string marker = in.letters();
    if (!marker.empty()) {
        const bool pm = marker == "pm" || marker == "p";
        if (!pm && marker != "am" && marker != "a") {
            return std::nullopt;
        }
        if (h < 1 || h > 12) {
            return std::nullopt;
        }
        h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return hours{h} + minutes{minute} + seconds{second};
}

}  // namespace

// Each conversion becomes pattern letters. The flags -, E, O, _ and 0 are skipped, unknown
// conversions are dropped, and a "%" at the very end is copied as is. "%d.%m.%y" gives
// "dd.MM.yyyy".
std::string patternFromStrftime(std::string_view format) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            // Letters outside conversions are quoted, so they stay literal text rather than turn
            // into fields.
            if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
                out += '\'';
                out += c;
                out += '\'';
            } else {
                out += c;
            }
            continue;
        }
        char conv = format[++i];
        if ((conv == '-' || conv == 'E' || conv == 'O' || conv == '_' || conv == '0') &&
            i + 1 < format.size()) {
            conv = format[++i];
        }
        switch (conv) {
            case 'd':
                out += "dd";
                break;
            case 'e':
                out += "d";
                break;
            case 'm':
                out += "MM";
                break;
            case 'y':
            case 'Y':
            case 'G':
                out += "yyyy";
                break;
            case 'b':
            case 'h':
                out += "MMM";
                break;
            case 'B':
                out += "MMMM";
                break;
            case 'a':
                out += "ddd";
                break;
            case 'A':
                out += "dddd";
                break;
            case 'D':
                out += "MM/dd/yyyy";
                break;
            case 'F':
                out += "yyyy-MM-dd";
                break;
            case 'H':
                out += "HH";
                break;
            case 'k':
                out += "H";
                break;
            case 'I':
                out += "hh";
                break;
            case 'l':
                out += "h";
                break;
            case 'M':
                out += "mm";
                break;
            case 'S':
                out += "ss";
                break;
            case 'p':
            case 'P':
                out += "tt";
                break;
            case 'T':
                out += "HH:mm:ss";
                break;
            case 'R':
                out += "HH:mm";
                break;
            case 'r':
                out += "hh:mm:ss tt";
                break;
            case 'n':
            case 't':
                // Newline and tab conversions both become a single blank.
                out += ' ';
                break;
            case '%':
                out += '%';
                break;
            default:
                break;
        }
    }
    return out;
}

bool hasDayMonthYear(std::string_view pattern) {
    return fieldsIn(pattern).size() == 3;
}

// "%.15g" gives at most 15 significant digits, in fixed or exponent form. The exponent is
// rewritten without leading zeros and the point becomes the regional separator: 1.5e-7 with ","
// gives "1,5E-7", and 1e20 gives "1E+20".
std::string formatGeneralNumber(double value, const RegionalSettings& settings) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    if (value == 0.0) {
        return "0";  // also for -0
    }
    // The longest "%.15g" text, with sign, point and exponent, is far below 64 characters.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text = buffer;
    std::string exponent;
    if (const std::size_t e = text.find('e'); e != std::string::npos) {
        const std::string digits = text.substr(e + 2);
        const std::size_t firstNonZero = digits.find_first_not_of('0');
        exponent = std::string("E") + text[e + 1] +
                   (firstNonZero == std::string::npos ? "0" : digits.substr(firstNonZero));
        text.resize(e);
    }
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, settings.decimalSeparator);
    }
    return text + exponent;
}

std::string formatShortDate(DateTime value, const RegionalSettings& settings) {
    return formatByPattern(value, settings.shortDate);
}

std::string formatTime(DateTime value, const RegionalSettings& settings) {
    return formatByPattern(value, settings.timeFormat);
}

// The three fields are read in the short date pattern's order, with separators required between
// them. "13.12.2026" with "dd.MM.yyyy" reads day 13, month 12, year 2026.
std::optional<DateTime> parseShortDate(std::string_view text, const RegionalSettings& settings) {
    Cursor in(text);
    in.skipBlanks();
    int fields[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    std::string order = fieldOrder(settings.shortDate);
    for (std::size_t i = 0; i < 3; ++i) {
        // Without a separator between fields the text is refused, so "13122026" does not read.
        if (i > 0 && !in.skipSeparators()) {
            return std::nullopt;
        }
        if (order[i] == 'm' && std::isalpha(static_cast<unsigned char>(in.peek())) != 0) {
            const std::optional<int> month = monthFromName(in.letters());
            if (!month) {
                return std::nullopt;
            }
            fields[i] = *month;
            // A named month counts as two digits, like a typed one.
            digits[i] = 2;
            continue;
        }
        // The first field may hold four digits, so a year-first date reads under any pattern. For
        // example, "2026-12-13" with "M/d/yyyy" switches the order to "ymd" below.
        const std::optional<int> number = in.number(i == 0 || order[i] == 'y' ? 4 : 2, digits[i]);
        if (!number) {
            return std::nullopt;
        }
        fields[i] = *number;
        if (i == 0 && digits[0] > 2) {
            order = "ymd";  // only a year has more than two digits: year-month-day whatever the pattern
        }
    }
    int year = 0, month = 0, day = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        switch (order[i]) {
            case 'y':
                year = expandYear(fields[i], digits[i]);
                break;
            case 'm':
                month = fields[i];
                break;
            default:
                day = fields[i];
                break;
        }
    }
    // ok() checks month and day, leap years included, so "2/29/2023" is refused. The year is
    // checked separately on the next line.
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    if (year < 1 || year > 9999 || !ymd.ok()) {
        return std::nullopt;
    }
    DateTime result = local_days{ymd};
    in.consume('.');  // "13.12.2026." as some locales write it
    in.skipBlanks();
    // Whatever follows the date must be a time of day; after it only blanks may remain.
    if (!in.atEnd()) {
        const std::optional<seconds> timeOfDay = parseTimeOfDay(in);
        if (!timeOfDay) {
            return std::nullopt;
        }
        result += *timeOfDay;
        in.skipBlanks();
    }
    if (!in.atEnd()) {
        return std::nullopt;
    }
    return result;
}

}  // namespace horalux::base
