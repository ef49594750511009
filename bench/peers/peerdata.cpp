// Generates the same time entries for Horalux and its peers: it adds them to a Horalux store through the
// store's own interfaces (one transaction, as `horalux add time` writes each entry), and writes the same
// intervals as Timewarrior data files and as an hledger timeclock file.
//
//   peerdata STORE.pst --entries N [--years Y] [--peers DIR]
//
// Y years end with 2025; each year holds N/Y entries over 200 projects, 50 employees and 30 activities.
// With --peers, the entries of 2025 are written to DIR/timew/data/*.data and DIR/year.timeclock.
#include "addin/core/folderresolution.h"
#include "addin/core/hostapplication.h"
#include "addin/items/itemschema.h"
#include "base/datetime.h"
#include "hosts/headless/headlessapplication.h"
#include "platform/store/profile.h"
#include "platform/store/storeoptions.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

using namespace horalux;

// The reference items each kind gets; entries draw their codes from the same ranges, so a code
// such as BP199 on an entry names a project written below.
constexpr int kProjects = 200;
constexpr int kEmployees = 50;
constexpr int kActivities = 30;
// The run's years end with this one, and only this year's entries reach the peer files.
constexpr int kLastYear = 2025;

// Zero-pads the number to three digits: code("BP", 7) gives "BP007". The 16-byte buffer holds the
// two-letter prefixes and counts used here.
std::string code(const char* prefix, int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s%03d", prefix, number);
    return buffer;
}

void setText(host::Item& item, const char* name, const std::string& value) {
    item.UserProperties()->Add(name, host::PropertyType::Text)->setValue(value);
}

// Creates an unsaved item of the kind in the folder core::GetFolder resolves through the host
// application, so it needs the one main sets first.
std::shared_ptr<host::Item> add(items::ItemKind kind) {
    return core::GetFolder(kind)->Items()->Add(items::kindDef(kind).messageClass);
}

// A project, employee or activity as entries refer to it: its code in Mileage, its name in
// Subject, its role Active, saved at once.
void reference(items::ItemKind kind, const std::string& itemCode, const std::string& name) {
    auto item = add(kind);
    item->setMileage(itemCode);
    item->setSubject(name);
    item->setRole("Active");
    item->Save();
}

// The parts of one local time, for the peers' own ways of writing it.
struct Stamp {
    int year, month, day, hour, minute;
};
// Floors t to its day for the date and counts the minutes since that midnight for the time: 08:15
// gives 495 minutes, so hour 8 and minute 15. Seconds are dropped.
Stamp stampOf(base::DateTime t) {
    const auto day = std::chrono::floor<std::chrono::days>(t);
    const std::chrono::year_month_day ymd{day};
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(t - day).count();
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(minutes / 60),
            static_cast<int>(minutes % 60)};
}
// A local time in a peer's own way of writing it: "%04d%02d%02dT%02d%02d00Z" gives Timewarrior's
// 20250314T081500Z, "%04d/%02d/%02d %02d:%02d:00" the timeclock's 2025/03/14 08:15:00.
std::string stamp(base::DateTime t, const char* format) {
    const Stamp s = stampOf(t);
    char buffer[32];
    // Both formats produce at most 19 characters, well inside the buffer, and always write the
    // seconds as 00.
    std::snprintf(buffer, sizeof buffer, format, s.year, s.month, s.day, s.hour, s.minute);
    return buffer;
}
std::string timewStamp(base::DateTime t) {
    return stamp(t, "%04d%02d%02dT%02d%02d00Z");
}
std::string timeclockStamp(base::DateTime t) {
    return stamp(t, "%04d/%02d/%02d %02d:%02d:00");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peerdata STORE.pst --entries N [--years Y] [--peers DIR]\n");
        return 2;
    }
    const std::filesystem::path storePath = argv[1];
    long entries = 100000;
    int years = 1;
    std::filesystem::path peers;
    // Reads options as name and value pairs after the store path: a last option with no value is
    // dropped, unknown names are skipped, and a non-numeric count reads as 0.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--entries") {
            entries = std::atol(argv[i + 1]);
        } else if (option == "--years") {
            years = std::atoi(argv[i + 1]);
        } else if (option == "--peers") {
            peers = argv[i + 1];
        }
    }
    // Fixed settings rather than the machine's, so the store options derived from them are the
    // same on every machine.
    const base::RegionalSettings regional{".", "yyyy-MM-dd", "HH:mm:ss"};
    const store::StoreOptions options = store::optionsFor(regional);
    // A name space over an in-memory profile that lists only this store; once the headless
    // application holds it, add resolves its folders there.
    auto nameSpace = std::make_shared<store::StoreNameSpace>(
        std::make_shared<store::MemoryProfileStorage>(std::vector<std::string>{storePath.string()}), options);
    core::setHostApplication(std::make_shared<desktop::HeadlessApplication>(nameSpace));

    // One Timewarrior data file per month, keyed like "2025-03" and opened on its first entry.
    std::map<std::string, std::ofstream> timewFiles;
    std::ofstream timeclock;
    if (!peers.empty()) {
        std::filesystem::create_directories(peers / "timew" / "data");
        std::ofstream(peers / "timew" / "timewarrior.cfg") << "verbose = off\nconfirmation = off\n";
        timeclock.open(peers / "year.timeclock");
    }
    {
        // Reference items and entries all go into one transaction on the profile's first and only
        // store, committed once all are written.
        auto transaction = nameSpace->stores().front()->transaction();
        for (int p = 0; p < kProjects; ++p) {
            reference(items::ItemKind::Project, code("BP", p), "Bench project " + std::to_string(p));
        }
        for (int e = 0; e < kEmployees; ++e) {
            reference(items::ItemKind::Employee, code("BE", e), "Bench employee " + std::to_string(e));
        }
        for (int a = 0; a < kActivities; ++a) {
            reference(items::ItemKind::Activity, code("BA", a), "Bench activity " + std::to_string(a));
        }
        // A fixed seed makes every run with the same arguments write the same entries. Each entry
        // makes its picks in a set order, so adding or moving a pick changes every entry after it.
        std::mt19937 random(20250101);
        auto pick = [&random](int count) {
            return static_cast<int>(random() % static_cast<unsigned>(count));
        };
        // The remainder is dropped: 100000 entries over 3 years gives 33333 a year, 99999 in all.
        const long perYear = entries / years;
        for (int y = 0; y < years; ++y) {
            // Counts back from kLastYear: with 3 years, the loop writes 2023, 2024 and 2025.
            const int year = kLastYear - years + 1 + y;
            const base::DateTime yearStart = base::makeDateTime(year, 1, 1);
            // 365 or 366, so the day picked always falls in this year.
            const int days =
                static_cast<int>((base::makeDateTime(year + 1, 1, 1) - yearStart) / std::chrono::days{1});
            for (long i = 0; i < perYear; ++i) {
                // Starts from 08:00 to 16:45 in steps of 15 minutes: hours 8 to 16, minutes 0, 15,
                // 30 or 45.
                const base::DateTime start = yearStart + std::chrono::days{pick(days)} +
                                             std::chrono::hours{8 + pick(9)} +
                                             std::chrono::minutes{15 * pick(4)};
                // 15 to 240 minutes, in steps of 15.
                const int minutes = 15 * (1 + pick(16));
                const std::string project = code("BP", pick(kProjects));
                const std::string employee = code("BE", pick(kEmployees));
                const std::string activity = code("BA", pick(kActivities));
                auto item = add(items::ItemKind::TimeEntry);
                item->setStart(start);
                item->setDuration(minutes);
                setText(*item, "Project", project);
                setText(*item, "Activity", activity);
                setText(*item, "Employee", employee);
                item->UserProperties()->Add("Billable", host::PropertyType::YesNo)->setValue(pick(4) != 0);
                setText(*item, "Purpose", "Work item " + std::to_string(i));
                item->Save();
                // The peers get the same interval, ending the entry's duration after its start.
                if (!peers.empty() && year == kLastYear) {
                    const base::DateTime end = start + std::chrono::minutes{minutes};
                    const std::string stamp = timewStamp(start);
                    // The stamp's first six digits pick the month's file: 20250314T081500Z goes to
                    // 2025-03.
                    auto& file = timewFiles[stamp.substr(0, 4) + "-" + stamp.substr(4, 2)];
                    if (!file.is_open()) {
                        file.open(peers / "timew" / "data" /
                                  (stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + ".data"));
                    }
                    file << "inc " << stamp << " - " << timewStamp(end) << " # " << project << ' ' << employee
                         << ' ' << activity << '\n';
                    // A clock-in line whose account is projects: and the project code, with two
                    // spaces before the employee so it stays out of the account, then the
                    // clock-out at the end time.
                    timeclock << "i " << timeclockStamp(start) << " projects:" << project << "  " << employee
                              << "\no " << timeclockStamp(end) << "\n";
                }
            }
        }
        transaction.commit();
    }
    core::setHostApplication(nullptr);
    return 0;
}
