// Duration and start-time texts: reading the leading number, units, rounding and the words written back.
#include "addin/core/durationservices.h"

#include "base/clocktime.h"
#include "base/numbers.h"

namespace horalux::core {
namespace {

std::string numberText(double value, const base::RegionalSettings& regional) {
    return base::formatGeneralNumber(value, regional);
}

// Minutes written with at least two digits, the sign in front ("05", "-05", "123").
std::string twoDigits(std::int16_t value) {
    const int magnitude = value < 0 ? -static_cast<int>(value) : value;
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) {
        digits.insert(0, 1, '0');
    }
    return value < 0 ? "-" + digits : digits;
}

// The leading number of a text rounded to 16 bits; 0 outside that range.
std::int16_t leadingInteger16(std::string_view text) {
    return base::toInteger16(leadingNumber(text)).value_or(std::int16_t{0});
}

}  // namespace

std::int32_t intGetDuration(std::string_view strDuration) {
    std::string text(strDuration);
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    double value = leadingNumber(text);
    if (text.find('m') != std::string::npos) {
        // minutes as typed
    } else if (text.find('h') != std::string::npos) {
        value *= 60.0;
    } else if (text.find('d') != std::string::npos) {
        value *= 1440.0;
    }
    return base::toInteger32(value).value_or(0);
}

std::string strGetDuration(std::string_view strDuration, const base::RegionalSettings& regional) {
    const std::int32_t n = intGetDuration(strDuration);
    const double minutes = static_cast<double>(n);
    if (n == 1) {
        return "1 minute";
    }
    if (n < 60) {
        return numberText(minutes, regional) + " minutes";
    }
    if (n == 60) {
        return "1 hour";
    }
    if (n == 1440) {
        return "1 day";
    }
    if (n >= 720 && (n % 144 == 0 || n % 360 == 0)) {
        return numberText(minutes / 1440.0, regional) + " days";
    }
    if (n > 60 && (n % 6 == 0 || n % 15 == 0)) {
        return numberText(minutes / 60.0, regional) + " hours";
    }
    return numberText(minutes, regional) + " minutes";
}

std::string strGetStartTime(std::string_view strStartTime, const base::RegionalSettings& regional) {
    std::int16_t hours = 0;
    std::int16_t minutes = 0;
    if (const std::size_t colon = strStartTime.find(':'); colon != std::string_view::npos) {
        hours = leadingInteger16(strStartTime.substr(0, colon));
        minutes = leadingInteger16(strStartTime.substr(colon + 1));
    }
    if (hours > 24) {
        hours = 0;
    }
    if (minutes > 60) {
        minutes = 0;
    }
    if (hours >= 0 && hours < 24 && minutes >= 0 && minutes < 60) {
        return base::formatClockMinutes(hours * 60 + minutes);
    }
    // Outside one day ("24:60", "-5:-05") the text keeps the numbers as typed, which no clock time does.
    return numberText(hours, regional) + ":" + twoDigits(minutes);
}

}  // namespace horalux::core
