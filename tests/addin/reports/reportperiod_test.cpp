// Command-line report periods and output file names.
#include "addin/reports/reportperiod.h"
#include "base/isodate.h"

#include <gtest/gtest.h>

namespace horalux::reports {
namespace {

using base::formatIsoDate;
using base::parseIsoDate;

// The cases cover a leap February ending on the 29th. They cover 1 January 2005, whose last full
// month crosses back into December 2004, and 31 December at 23:59, which still counts as December.
// The time of day in `today` never shows in the results.
TEST(ReportPeriod, CurrentAndLastFullMonth) {
    const struct {
        base::DateTime today;
        const char* from;
        const char* to;
        const char* lastFrom;
        const char* lastTo;
    } cases[] = {
        {base::makeDateTime(2004, 2, 15, 13, 5), "2004-02-01", "2004-02-29", "2004-01-01", "2004-01-31"},
        {base::makeDateTime(2005, 1, 1), "2005-01-01", "2005-01-31", "2004-12-01", "2004-12-31"},
        {base::makeDateTime(2003, 12, 31, 23, 59), "2003-12-01", "2003-12-31", "2003-11-01", "2003-11-30"},
    };
    for (const auto& c : cases) {
        const auto [from, to] = currentMonthPeriod(c.today);
        EXPECT_EQ(formatIsoDate(from), c.from);
        EXPECT_EQ(formatIsoDate(to), c.to);
        const auto [lastFrom, lastTo] = lastFullMonthPeriod(c.today);
        EXPECT_EQ(formatIsoDate(lastFrom), c.lastFrom);
        EXPECT_EQ(formatIsoDate(lastTo), c.lastTo);
    }
}

// 29 February is accepted only in a leap year. A month of 13, an unpadded month, a two-digit year,
// a slash separator, trailing text and an empty string are all rejected.
TEST(ReportPeriod, IsoDatesAreRealCalendarDates) {
    EXPECT_EQ(parseIsoDate("2004-02-29"), base::makeDateTime(2004, 2, 29));
    for (const char* bad :
         {"2003-02-29", "2004-13-01", "2004-1-05", "04-01-05", "2004/01/05", "2004-01-05x", ""}) {
        EXPECT_FALSE(parseIsoDate(bad).has_value()) << bad;
    }
}

// In these cases path separators and the reserved characters come out as "_", and a leading "-" is
// dropped. An empty name becomes "report", and non-ASCII letters are kept.
TEST(ReportFileName, SafeForTheFileSystem) {
    const auto from = base::makeDateTime(2004, 3, 1);
    const auto to = base::makeDateTime(2004, 3, 31);
    const std::pair<const char*, const char*> cases[] = {
        {"Time by project", "Time_by_project_2004-03-01_2004-03-31.xlsx"},
        {"../../etc/passwd", "_.._etc_passwd_2004-03-01_2004-03-31.xlsx"},
        {"a:b*c?\"d\"<e>|f\\g", "a_b_c__d__e__f_g_2004-03-01_2004-03-31.xlsx"},
        {"-rf", "rf_2004-03-01_2004-03-31.xlsx"},
        {"", "report_2004-03-01_2004-03-31.xlsx"},
        {"Über Stunden", "Über_Stunden_2004-03-01_2004-03-31.xlsx"},
    };
    for (const auto& [name, file] : cases) {
        EXPECT_EQ(reportFileName(name, from, to), file) << name;
    }
    // The name is 100 copies of a two-byte UTF-8 sequence, 200 bytes in all. The result must be at
    // most 125 bytes, and its first 120 bytes, exactly 60 whole sequences, must match the name.
    std::string longName;
    for (int i = 0; i < 100; ++i) {
        longName += "\xC3\xBC";
    }
    const std::string cut = reportFileName(longName, from, to);
    EXPECT_LE(cut.size(), 125u);
    EXPECT_EQ(cut.substr(0, 120), longName.substr(0, 120));
}

}  // namespace
}  // namespace horalux::reports
