// horalux week: the week's timesheet in the terminal (aligned columns, totals) or as CSV for scripts. Only
// the week's entries are read.
#include "addin/items/week.h"
#include "addin/items/codename.h"
#include "addin/settings/settingsstore.h"
#include "base/isodate.h"
#include "base/text.h"
#include "cli/commands/reportrun.h"
#include "cli/commands/timercommands.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>

namespace horalux::cli {
namespace {

// Options filled by CLI11 through the shared_ptr made in registerWeekCommand. An empty date means
// today and an empty employee means Default_Employee; `all` overrides `employee`.
struct WeekOptions {
    std::string date;
    std::string employee;
    bool all = false;
    bool csv = false;
};

// The first day of the week of the user's LC_TIME locale; Monday where the locale does not say (C, POSIX).
std::chrono::weekday localeFirstWeekday() {
    // Monday stays the answer when newlocale fails, when the locale is C or POSIX, or when the
    // locale's week data is out of range.
    std::chrono::weekday first = std::chrono::Monday;
    // newlocale with "" takes LC_TIME from the environment into a separate locale object, so the
    // process locale set by setlocale is left as it is.
    const locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        return first;
    }
    // The C.UTF-8 style names are caught by the "C." prefix, because they carry the same week data
    // as plain C.
    const std::string name = nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), locale);
    if (name != "C" && name != "POSIX" && !name.starts_with("C.")) {
        // The first weekday counts from 1 at the day _NL_TIME_WEEK_1STDAY names (a YYYYMMDD number).
        const auto base =
            static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale)));
        // The byte counts from 1, so 1 names the base day itself: a Sunday base with the byte 2
        // gives offset 1, which is Monday.
        const int offset = nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale)[0] - 1;
        // The YYYYMMDD number is split by arithmetic: year = base / 10000, month = base / 100 %
        // 100, day = base % 100.
        const std::chrono::year_month_day day{std::chrono::year{base / 10000},
                                              std::chrono::month{static_cast<unsigned>(base / 100 % 100)},
                                              std::chrono::day{static_cast<unsigned>(base % 100)}};
        // A malformed base number fails ok() and a byte outside 1..7 gives an offset outside 0..6;
        // both keep Monday.
        if (day.ok() && offset >= 0 && offset < 7) {
            // Adding days to a weekday wraps modulo 7, so Saturday + 1 day is Sunday.
            first = std::chrono::weekday{std::chrono::sys_days{day}} + std::chrono::days{offset};
        }
    }
    // Only reached when newlocale succeeded, because the null case returned above.
    freelocale(locale);
    return first;
}

// Display width in a terminal: code points, which is right for the Latin, Greek and Cyrillic names
// people type (wide Asian characters would be under-counted).
std::size_t widthOf(std::string_view text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" in two bytes
    // counts as 1.
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padded(std::string_view text, std::size_t width, bool right) {
    // The fill is empty when the text already reaches the width; nothing is cut, so an over-wide
    // cell pushes the rest of its row out.
    const std::string fill(width > widthOf(text) ? width - widthOf(text) : 0, ' ');
    return right ? fill + std::string(text) : std::string(text) + fill;
}

// A field is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled: a"b
// becomes "a""b".
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// "Code (Name)" of every code of a reference kind, ordered as the user's Order_ setting says.
std::map<std::string, std::string> labels(const StoreSession& session, items::ItemKind kind) {
    // Keyed by the fold-cased code, so labelOf finds an entry whatever the case of the entry's
    // code; a second code that folds the same way overwrites the first.
    std::map<std::string, std::string> named;
    // nameFirst chooses whether codeAndName puts the name or the code first.
    const bool nameFirst = items::nameFirstSetting(
        settings::ReadSetting(host::SettingsScope::User, items::kindDef(kind).orderSetting));
    // A failure to find the folder or read the list leaves the map as it was, so labelOf falls
    // back to the bare code.
    try {
        for (const items::ReferenceEntry& entry :
             items::readReferenceEntries(*session.folder(items::folderKeyOf(kind)), kind)) {
            named[base::foldCase(entry.code)] = items::codeAndName(entry.code, entry.name, nameFirst);
        }
    } catch (const std::exception&) {
        // Without the list the codes stand alone.
    }
    return named;
}

std::string labelOf(const std::map<std::string, std::string>& named, const std::string& code) {
    const auto found = named.find(base::foldCase(code));
    return found == named.end() ? code : found->second;
}

// The date and employee are resolved before the StoreSession is opened, so a bad --date fails
// without opening the profile.
void week(const WeekOptions& o) {
    const base::DateTime now = localNow();
    const base::DateTime day = o.date.empty() ? now : parseCliDate(o.date, "--date");
    // --all wins over --employee; the empty employee is headed ", everyone" below.
    const std::string employee = o.all ? std::string() : employeeOrDefault(o.employee);
    StoreSession session;
    const auto folder = session.folder(items::folderKeyOf(items::ItemKind::TimeEntry));
    // The table starts on the locale's first weekday, so table.day(0) is a Sunday in a
    // Sunday-first locale.
    const items::WeekTable table = items::WeekTable::read(
        *folder, items::weekStartOf(day, localeFirstWeekday()), employee, session.regional(), now);
    static const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::vector<std::string> header{"Project", "Activity"};
    for (int d = 0; d < items::kWeekDays; ++d) {
        // c_encoding is 0 for Sunday, which is the first entry of kDayNames.
        const std::chrono::weekday weekday{
            std::chrono::sys_days{std::chrono::floor<std::chrono::days>(table.day(d)).time_since_epoch()}};
        // CSV headers keep the full ISO date; the terminal keeps MM-DD, because substr(5) drops
        // "YYYY-".
        header.push_back(o.csv ? base::formatIsoDate(table.day(d))
                               : std::string(kDayNames[weekday.c_encoding()]) + " " +
                                     base::formatIsoDate(table.day(d)).substr(5));
    }
    header.push_back("Total");
    // The CSV path returns before the labels are read, so it prints raw codes and plain minutes
    // and reads no reference lists.
    if (o.csv) {
        // Minutes, which scripts add up without reading H:MM.
        for (std::size_t c = 0; c < header.size(); ++c) {
            std::cout << (c == 0 ? "" : ",") << csvField(header[c]);
        }
        std::cout << '\n';
        for (const items::WeekRow& row : table.rows) {
            std::cout << csvField(row.project) << ',' << csvField(row.activity);
            for (int d = 0; d < items::kWeekDays; ++d) {
                std::cout << ',' << row.minutes(d);
            }
            std::cout << ',' << row.total() << '\n';
        }
        return;
    }
    const auto projects = labels(session, items::ItemKind::Project);
    const auto activities = labels(session, items::ItemKind::Activity);
    std::vector<std::vector<std::string>> lines{header};
    // Day cells with zero minutes stay blank; totals are always printed, even at zero.
    const auto cell = [](std::int64_t minutes) {
        return minutes == 0 ? std::string() : items::hoursAndMinutes(minutes);
    };
    for (const items::WeekRow& row : table.rows) {
        std::vector<std::string> line{labelOf(projects, row.project), labelOf(activities, row.activity)};
        for (int d = 0; d < items::kWeekDays; ++d) {
            line.push_back(cell(row.minutes(d)));
        }
        line.push_back(items::hoursAndMinutes(row.total()));
        lines.push_back(std::move(line));
    }
    // The empty second cell keeps the totals row aligned under Activity.
    std::vector<std::string> totals{"Total", ""};
    for (int d = 0; d < items::kWeekDays; ++d) {
        totals.push_back(items::hoursAndMinutes(table.dayTotal(d)));
    }
    totals.push_back(items::hoursAndMinutes(table.total()));
    lines.push_back(std::move(totals));
    // Every line has header.size() cells, so one width per header column covers the rows and the
    // totals.
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& line : lines) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            widths[c] = std::max(widths[c], widthOf(line[c]));
        }
    }
    std::cout << "Week of " << base::formatIsoDate(table.first)
              << (employee.empty() ? std::string(", everyone") : forEmployee(employee)) << '\n';
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            // Columns are separated by two spaces; from index 2 on (the days and Total) they are
            // right-aligned.
            text += (c == 0 ? "" : "  ") + padded(line[c], widths[c], c >= 2);
        }
        // Strips the padding of the last cell; a line of nothing but spaces becomes empty, because
        // npos + 1 wraps to 0.
        std::cout << text.substr(0, text.find_last_not_of(' ') + 1) << '\n';
    }
}

}  // namespace

void registerWeekCommand(CLI::App& app) {
    auto o = std::make_shared<WeekOptions>();
    CLI::App* command =
        app.add_subcommand("week", "Print a week's timesheet: hours per project and activity and day");
    command->add_option("--date", o->date, "A day of the week (YYYY-MM-DD); default: today");
    command->add_option("--employee", o->employee, "Employee code; default: Default_Employee");
    command->add_flag("--all", o->all, "Every employee's entries");
    command->add_flag("--csv", o->csv, "Comma-separated, minutes per day, for scripts");
    // The callback runs after parsing, so *o holds the parsed values; the lambda's copy of the
    // shared_ptr keeps the options alive.
    command->callback([o] { week(*o); });
}

}  // namespace horalux::cli
