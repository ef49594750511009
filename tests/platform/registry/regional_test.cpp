// Regional settings: the general number format, short dates and times by pattern, reading dates back,
// and where the settings come from.
#include "platform/registry/regional.h"
#include "platform/registry/registry.h"
#include "tests/support/registryenvironment.h"

#include <gtest/gtest.h>

namespace horalux::registry {
namespace {

using base::DateTime;
using base::makeDateTime;
using base::patternFromStrftime;
using testsupport::ScopedEnv;
using testsupport::ScopedRegistry;

// Only the decimal separator varies between number cases; the date and time patterns are fixed.
RegionalSettings withSeparator(const char* separator) {
    return RegionalSettings{separator, "M/d/yyyy", "HH:mm:ss"};
}

struct NumberCase {
    double value;
    const char* separator;
    const char* expected;
};

// -0.0 prints as "0" with no sign; 0.1 + 0.2 prints as "0.3" and 2147483647 / 60 as
// "35791394.1166667", fifteen significant digits in these cases; 1e20 and -2.5e-7 switch to
// exponent form with a capital E, and the separator replaces the point in the mantissa too.
TEST(FormatGeneralNumber, Table) {
    const NumberCase cases[] = {
        {0.0, ".", "0"},         {-0.0, ",", "0"},
        {1.5, ".", "1.5"},       {1.5, ",", "1,5"},
        {0.75, ".", "0.75"},     {0.75, ",", "0,75"},
        {-0.5, ".", "-0.5"},     {25.0, ".", "25"},
        {-45.0, ",", "-45"},     {1234567.25, ".", "1234567.25"},
        {0.1 + 0.2, ".", "0.3"}, {2147483647.0 / 60.0, ".", "35791394.1166667"},
        {1e20, ".", "1E+20"},    {-2.5e-7, ",", "-2,5E-7"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(formatGeneralNumber(c.value, withSeparator(c.separator)), c.expected)
            << c.value << " with '" << c.separator << "'";
    }
}

struct DateCase {
    const char* pattern;
    const char* expected;
};

TEST(FormatShortDate, PatternsOfSeveralRegions) {
    // 9:07:03 on Thursday 5 March 2026, so one-letter fields drop their leading zero (3/5) while
    // two-letter fields keep it (03/05).
    const DateTime t = makeDateTime(2026, 3, 5, 9, 7, 3);
    // MMM gives the short month name, MMMM the full one, dddd the weekday name, yy the last two
    // year digits, and text in single quotes is copied as it stands.
    const DateCase cases[] = {
        {"M/d/yyyy", "3/5/2026"},
        {"MM/dd/yyyy", "03/05/2026"},
        {"dd.MM.yyyy", "05.03.2026"},
        {"yyyy-MM-dd", "2026-03-05"},
        {"yy/MM/dd", "26/03/05"},
        {"d MMM yyyy", "5 Mar 2026"},
        {"dddd, MMMM d, yyyy", "Thursday, March 5, 2026"},
        {"'Day' d", "Day 5"},
    };
    for (const DateCase& c : cases) {
        // The time pattern is left empty because formatShortDate reads only the short date
        // pattern.
        EXPECT_EQ(formatShortDate(t, RegionalSettings{".", c.pattern, ""}), c.expected) << c.pattern;
    }
}

TEST(FormatTime, TwelveAndTwentyFourHourPatterns) {
    struct TimeCase {
        int hour, minute;
        const char* pattern;
        const char* expected;
    };
    // h counts twelve hours, so hour 0 prints as 12 AM and hour 21 as 9 PM; tt gives AM or PM and
    // t only its first letter; the seconds print as 00 because makeDateTime is given none.
    const TimeCase cases[] = {
        {9, 7, "HH:mm:ss", "09:07:00"}, {9, 7, "H:mm", "9:07"},        {21, 7, "h:mm tt", "9:07 PM"},
        {0, 5, "h:mm tt", "12:05 AM"},  {12, 0, "hh:mm t", "12:00 P"}, {23, 59, "HH.mm", "23.59"},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(
            formatTime(makeDateTime(2026, 1, 1, c.hour, c.minute), RegionalSettings{".", "", c.pattern}),
            c.expected)
            << c.pattern;
    }
}

struct ParseCase {
    const char* text;
    const char* pattern;
    std::optional<DateTime> expected;
};

TEST(ParseShortDate, Table) {
    // The pattern fixes the field order, so "03/05/2026" as dd/MM is 3 May, but not the width
    // ("5.3.2026" fits dd.MM.yyyy). A yyyy-MM-dd text is read even under M/d/yyyy. Two-digit years
    // go to 2026 for 26 and 1995 for 95. Outer blanks are ignored, month names match in any case
    // and with another separator, and a trailing time in 24-hour or AM/PM form is taken.
    // Impossible days, months 0 and 13, hour 25, 13 PM, trailing words, a five-digit year, a
    // missing year and empty text all give nullopt.
    const ParseCase cases[] = {
        {"3/5/2026", "M/d/yyyy", makeDateTime(2026, 3, 5)},
        {"03/05/2026", "dd/MM/yyyy", makeDateTime(2026, 5, 3)},
        {"05.03.2026", "dd.MM.yyyy", makeDateTime(2026, 3, 5)},
        {"5.3.2026", "dd.MM.yyyy", makeDateTime(2026, 3, 5)},
        {"2026-03-05", "yyyy-MM-dd", makeDateTime(2026, 3, 5)},
        {"2026-03-05", "M/d/yyyy", makeDateTime(2026, 3, 5)},
        {"3/5/26", "M/d/yyyy", makeDateTime(2026, 3, 5)},
        {"3/5/95", "M/d/yyyy", makeDateTime(1995, 3, 5)},
        {"  3/5/2026  ", "M/d/yyyy", makeDateTime(2026, 3, 5)},
        {"5 Mar 2026", "d MMM yyyy", makeDateTime(2026, 3, 5)},
        {"5-march-2026", "d MMMM yyyy", makeDateTime(2026, 3, 5)},
        {"3/5/2026 9:30", "M/d/yyyy", makeDateTime(2026, 3, 5, 9, 30)},
        {"3/5/2026 9:30:15", "M/d/yyyy", makeDateTime(2026, 3, 5, 9, 30, 15)},
        {"3/5/2026 2:05 PM", "M/d/yyyy", makeDateTime(2026, 3, 5, 14, 5)},
        {"3/5/2026 12:05 am", "M/d/yyyy", makeDateTime(2026, 3, 5, 0, 5)},
        {"2/29/2024", "M/d/yyyy", makeDateTime(2024, 2, 29)},
        {"2/29/2026", "M/d/yyyy", std::nullopt},
        {"13/1/2026", "M/d/yyyy", std::nullopt},
        {"0/1/2026", "M/d/yyyy", std::nullopt},
        {"3/5", "M/d/yyyy", std::nullopt},
        {"3/5/2026 25:00", "M/d/yyyy", std::nullopt},
        {"3/5/2026 13:00 PM", "M/d/yyyy", std::nullopt},
        {"3/5/2026 then", "M/d/yyyy", std::nullopt},
        {"3/5/20261", "M/d/yyyy", std::nullopt},
        {"", "M/d/yyyy", std::nullopt},
        {"abc", "M/d/yyyy", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(parseShortDate(c.text, RegionalSettings{".", c.pattern, ""}), c.expected)
            << "'" << c.text << "' as " << c.pattern;
    }
}

// Every pattern must read back what formatShortDate wrote, for days 97 apart from 25 December 1999
// to the end of 2030, so the days tried fall on many different days of the month and years.
TEST(ParseShortDate, ReadsBackWhatFormatShortDateWrote) {
    const char* patterns[] = {"M/d/yyyy", "dd.MM.yyyy", "yyyy-MM-dd", "d MMM yyyy", "MM/dd/yyyy"};
    for (const char* pattern : patterns) {
        const RegionalSettings settings{",", pattern, "HH:mm"};
        for (DateTime day = makeDateTime(1999, 12, 25); day < makeDateTime(2031, 1, 1);
             day += std::chrono::days{97}) {
            EXPECT_EQ(parseShortDate(formatShortDate(day, settings), settings), day)
                << pattern << " " << formatShortDate(day, settings);
            // A 24-hour time after the date must also be read, adding 17 hours and 45 minutes to
            // the same day.
            const std::string withTime = formatShortDate(day, settings) + " 17:45";
            EXPECT_EQ(parseShortDate(withTime, settings),
                      day + std::chrono::hours{17} + std::chrono::minutes{45});
        }
    }
}

// %y becomes yyyy, so a converted pattern always writes four-digit years. %D and %T expand to
// their full forms, %e and %b become d and MMM, and %p becomes tt. Letters in literal text are
// quoted so they are not read as fields, while the non-ASCII literal bytes pass through unquoted.
TEST(PatternFromStrftime, LocaleFormatsBecomePatternsWithFourDigitYears) {
    const std::pair<const char*, const char*> cases[] = {
        {"%m/%d/%y", "MM/dd/yyyy"},
        {"%d.%m.%Y", "dd.MM.yyyy"},
        {"%Y-%m-%d", "yyyy-MM-dd"},
        {"%d/%m/%y", "dd/MM/yyyy"},
        {"%D", "MM/dd/yyyy"},
        {"%e %b %Y", "d MMM yyyy"},
        {"%H:%M:%S", "HH:mm:ss"},
        {"%I:%M:%S %p", "hh:mm:ss tt"},
        {"%T", "HH:mm:ss"},
        {"%Y\xe5\xb9\xb4%m\xe6\x9c\x88", "yyyy\xe5\xb9\xb4MM\xe6\x9c\x88"},
        {"%d de %B", "dd 'd''e' MMMM"},
    };
    for (const auto& [format, expected] : cases) {
        EXPECT_EQ(patternFromStrftime(format), expected) << format;
    }
}

TEST(RegionalSettingsSource, LocaleFallbackForTheCLocale) {
    // Each ScopedEnv sets LC_ALL for one loop pass and restores it when the pass ends.
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        ScopedEnv all("LC_ALL", locale);
        const RegionalSettings settings = localeRegionalSettings();
        // All three locales fall back to a point, MM/dd/yyyy and HH:mm:ss.
        EXPECT_EQ(settings.decimalSeparator, ".") << locale;
        EXPECT_EQ(settings.shortDate, "MM/dd/yyyy") << locale;
        EXPECT_EQ(settings.timeFormat, "HH:mm:ss") << locale;
    }
}

// Each of the three fields takes the user-scope registry value when it is present and not empty;
// otherwise that field alone falls back to the locale, here the C locale.
TEST(RegionalSettingsSource, RegistryValuesWinEachFallsBackAlone) {
    ScopedRegistry env;
    ScopedEnv all("LC_ALL", "C");
    ASSERT_TRUE(writeRegistryValue(Scope::User, kInternationalKey, "sDecimal", std::string(",")));
    // This spelled-out path must reach the same key that kInternationalKey names, since the read
    // below finds the value written here.
    ASSERT_TRUE(writeRegistryValue(Scope::User, "control panel\\international", "sShortDate",
                                   std::string("dd.MM.yyyy")));
    ASSERT_TRUE(writeRegistryValue(Scope::User, kInternationalKey, "sTimeFormat", std::string()));
    const RegionalSettings settings = currentRegionalSettings();
    EXPECT_EQ(settings.decimalSeparator, ",");
    EXPECT_EQ(settings.shortDate, "dd.MM.yyyy");
    EXPECT_EQ(settings.timeFormat, "HH:mm:ss") << "an empty value falls back to the locale";
    // A machine-scope value written after the user one still loses, because
    // currentRegionalSettings reads the user scope.
    ASSERT_TRUE(writeRegistryValue(Scope::Machine, kInternationalKey, "sDecimal", std::string(";")));
    EXPECT_EQ(currentRegionalSettings().decimalSeparator, ",") << "only the user scope counts";
}

}  // namespace
}  // namespace horalux::registry
