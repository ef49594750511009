// A week of a 100,000-entry time entries folder (about a hundred entries a day over three years), as the
// week view and `horalux week` open it: only the week's entries are read, by a restriction on their start.
// Beside it the running timer's lookup, which the status bar makes on every store change. Goal: a week
// well under 100 ms.
#include "addin/items/timer.h"
#include "addin/items/week.h"
#include "platform/store/blankstore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace horalux;

constexpr int kEntries = 100000;
constexpr int kPerDay = 100;

const base::RegionalSettings kRegional{".", "M/d/yyyy", "h:mm:ss tt"};

struct Fixture {
    std::filesystem::path dir;
    std::shared_ptr<store::PersonalStore> store;
    std::shared_ptr<host::MAPIFolder> entries;

    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "horalux-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir = pattern;
        store::StoreOptions options;
        options.parseDate = [](std::string_view text) { return base::parseShortDate(text, kRegional); };
        store = store::createBlankStore(dir / "bench.pst", options);
        entries = store->rootFolder()->Folders()->Item("1. Time Entries");
        auto transaction = store->transaction();
        auto items = entries->Items();
        for (int i = 0; i < kEntries; ++i) {
            items::TimeEntryRecord record;
            record.day = base::makeDateTime(2024, 1, 1 + i / kPerDay);
            record.startMinutes = 8 * 60 + i % kPerDay;
            record.durationMinutes = 15 + i % 120;
            record.project = "P" + std::to_string(i % 40);
            record.activity = "A" + std::to_string(i % 6);
            record.employee = "E" + std::to_string(i % 12);
            auto item = items->Add(items::kindDef(items::ItemKind::TimeEntry).messageClass);
            record.write(*item);
            item->Save();
        }
        transaction.commit();
        // The store indexes a folder on its first restriction (the explorer pays that once, when it shows
        // the folder): the figures below are of weeks opened after it. The first one is printed apart.
        const auto before = std::chrono::steady_clock::now();
        items::WeekTable::read(*entries, base::makeDateTime(2024, 1, 1), "", kRegional,
                               base::makeDateTime(2024, 1, 1));
        std::printf(
            "first week read after opening the store: %.1f ms\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    }
    ~Fixture() {
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_WeekOfEveryone(benchmark::State& state) {
    Fixture& f = fixture();
    const base::DateTime first = items::weekStartOf(base::makeDateTime(2025, 6, 18), std::chrono::Monday);
    std::size_t rows = 0;
    for (auto _ : state) {
        const items::WeekTable table = items::WeekTable::read(*f.entries, first, "", kRegional, first);
        rows = table.rows.size();
        benchmark::DoNotOptimize(table.total());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_WeekOfOneEmployee(benchmark::State& state) {
    Fixture& f = fixture();
    const base::DateTime first = items::weekStartOf(base::makeDateTime(2025, 6, 18), std::chrono::Monday);
    for (auto _ : state) {
        const items::WeekTable table = items::WeekTable::read(*f.entries, first, "E3", kRegional, first);
        benchmark::DoNotOptimize(table.total());
    }
}

void BM_RunningTimerLookup(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(items::Timers(f.entries).runningFor("E3"));
    }
}

BENCHMARK(BM_WeekOfEveryone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeekOfOneEmployee)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunningTimerLookup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
