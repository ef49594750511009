// The explorer's item list on a folder of 100,000 time entries, each figure beside the store's bare read of
// the same folder: the first screenful after choosing the folder (what the user waits for), and every row
// and column read through the list (a scroll through the whole folder), beside the bulk read and the read
// item by item. Goal: within 2x of the bare read. A last case opens a store of a million entries on the
// folder, as the desktop starts on it, with the memory that takes.
#include "hosts/desktop/itemlistmodel.h"
#include "platform/store/blankstore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace horalux;

constexpr int kItems = 100000;
constexpr int kProjects = 500;
constexpr int kScreenRows = 40;
constexpr int kMillion = 1000000;
// The rows the explorer reads to size its columns when a folder first shows.
constexpr int kMeasuredRows = 50;

const base::RegionalSettings kRegional{".", "M/d/yyyy", "h:mm:ss tt"};

void setText(host::Item& item, const char* name, const std::string& value) {
    item.UserProperties()->Add(name, host::PropertyType::Text)->setValue(value);
}

// A store's Time Entries folder and its Projects, as the list resolves them.
using Folders = std::map<items::ItemKind, std::shared_ptr<host::MAPIFolder>>;

Folders foldersOf(store::PersonalStore& store) {
    const auto entries = store.rootFolder()->Folders()->Item("1. Time Entries");
    return {{items::ItemKind::TimeEntry, entries}, {items::ItemKind::Project, entries->Folders()->Item("Projects")}};
}

// Projects and entries written as the desktop writes them, in one transaction.
void fillStore(store::PersonalStore& store, int entries) {
    auto folders = foldersOf(store);
    auto transaction = store.transaction();
    for (int p = 0; p < kProjects; ++p) {
        auto project =
            folders[items::ItemKind::Project]->Items()->Add(items::kindDef(items::ItemKind::Project).messageClass);
        project->setMileage("P" + std::to_string(p));
        project->setSubject("Project " + std::to_string(p));
        project->setRole("Active");
        project->Save();
    }
    auto items = folders[items::ItemKind::TimeEntry]->Items();
    for (int i = 0; i < entries; ++i) {
        auto item = items->Add(items::kindDef(items::ItemKind::TimeEntry).messageClass);
        item->setStart(base::makeDateTime(2020, 1, 1, 8, 0) + std::chrono::days{i / 100} +
                       std::chrono::minutes{i % 100});
        item->setDuration(15 + i % 480);
        setText(*item, "Project", "P" + std::to_string(i % kProjects));
        setText(*item, "Activity", "A" + std::to_string(i % 8));
        setText(*item, "Employee", "E" + std::to_string(i % 12));
        item->UserProperties()->Add("Billable", host::PropertyType::YesNo)->setValue(i % 3 != 0);
        setText(*item, "Purpose", "Work package " + std::to_string(i));
        item->Save();
    }
    transaction.commit();
}

desktop::ListEnvironment environmentOf(const Folders& folders) {
    return desktop::ListEnvironment{[] { return kRegional; }, [](std::string_view) { return std::string(); },
                                    [folders](items::ItemKind kind) -> std::shared_ptr<host::MAPIFolder> {
                                        const auto found = folders.find(kind);
                                        return found == folders.end() ? nullptr : found->second;
                                    }};
}

std::filesystem::path makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "horalux-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

struct Fixture {
    std::filesystem::path dir = makeTempDir();
    std::shared_ptr<store::PersonalStore> store;
    Folders folders;

    Fixture() {
        store = store::createBlankStore(dir / "bench.pst");
        fillStore(*store, kItems);
        folders = foldersOf(*store);
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    desktop::ListEnvironment environment() { return environmentOf(folders); }
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

// The store's bare read: every item's fields in one pass, sorted as the list sorts them.
void BM_Store_ReadAllSorted(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto items = f.folders[items::ItemKind::TimeEntry]->Items();
        items->Sort("[Start]", true);
        std::size_t fields = 0;
        items->ReadAll([&fields](const host::ItemData& data) { fields += data.fields.size(); });
        benchmark::DoNotOptimize(fields);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

// The same read item by item through the object model, the fields the list shows, without formatting.
void BM_Store_ItemByItem(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto items = f.folders[items::ItemKind::TimeEntry]->Items();
        items->Sort("[Start]", true);
        std::size_t found = 0;
        for (std::int32_t i = 1; i <= items->Count(); ++i) {
            const auto item = items->Item(i);
            const auto properties = item->UserProperties();
            found += item->Start() ? 1 : 0;
            found += static_cast<std::size_t>(item->Duration());
            for (const char* name : {"Project", "Activity", "Employee", "Billable", "Purpose"}) {
                found += properties->Find(name) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

// What the user waits for after choosing the folder: the count, the order, and one screenful of rows.
void BM_List_FirstScreen(benchmark::State& state) {
    auto& f = fixture();
    desktop::ItemListModel model(f.environment());
    for (auto _ : state) {
        model.setFolder(f.folders[items::ItemKind::TimeEntry]);
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
            }
        }
    }
}

// Every row and column through the list, as a scroll through the whole folder reads them.
void BM_List_EveryRow(benchmark::State& state) {
    auto& f = fixture();
    desktop::ItemListModel model(f.environment());
    for (auto _ : state) {
        model.setFolder(f.folders[items::ItemKind::TimeEntry]);
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

// Resident and peak memory of this process, in MB.
double residentMB() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}
double peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1e3;
}

// A store of a million entries on disk. It is written by a child process, so this one's peak memory
// is the desktop's alone; HORALUX_BENCH_MILLION names a file kept between runs (written when missing).
// The path is never destroyed: the clean-up at exit runs after the function's statics are gone.
std::filesystem::path millionStore() {
    static const std::filesystem::path* const path = new std::filesystem::path([] {
        const char* kept = std::getenv("HORALUX_BENCH_MILLION");
        const std::filesystem::path file =
            kept != nullptr ? std::filesystem::path(kept) : makeTempDir() / "million.pst";
        if (!std::filesystem::exists(file)) {
            const pid_t child = fork();
            if (child == 0) {
                fillStore(*store::createBlankStore(file), kMillion);
                std::_Exit(0);
            }
            int status = 0;
            if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
                WEXITSTATUS(status) != 0) {
                std::abort();
            }
        }
        if (kept == nullptr) {
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(path->parent_path(), ignored);
            });
        }
        return file;
    }());
    return *path;
}

// The desktop opening on Time Entries with a million entries: the store opened, the folder shown in its
// default order and its first screen read; then a jump to the end and its last screen, and the status bar's
// totals of the first row's day and week, alone and with every row selected. The counters give each step
// in ms and the memory the process holds.
void BM_List_MillionFirstScreen(benchmark::State& state) {
    const auto path = millionStore();
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double opened = 0;
    double shown = 0;
    double firstScreen = 0;
    double lastScreen = 0;
    double totalsTime = 0;
    double allSelectedTime = 0;
    double reselectedTime = 0;
    double resident = 0;
    double residentAllSelected = 0;
    double residentWithTotals = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Filter dates written as the user writes them, as the desktop opens its stores.
        auto store = store::PersonalStore::open(path, store::optionsFor(kRegional));
        const Folders folders = foldersOf(*store);
        const auto t1 = Clock::now();
        desktop::ItemListModel model(environmentOf(folders));
        model.setFolder(folders.at(items::ItemKind::TimeEntry));
        const auto t2 = Clock::now();
        for (int row = 0; row < kMeasuredRows; ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
            }
        }
        const auto t3 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t3 - t0).count());
        resident = residentMB();
        for (int row = model.rowCount() - kMeasuredRows; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                benchmark::DoNotOptimize(model.data(model.index(row, column)));
            }
        }
        const auto t4 = Clock::now();
        // The status bar's day and week of the first row.
        if (const auto start = model.startAt(0)) {
            benchmark::DoNotOptimize(model.totals(*start, 1, {0, 1, 2}));
        }
        const auto t5 = Clock::now();
        residentWithTotals = residentMB();
        // Every row selected (Ctrl+A), then one row taken out of the selection (Ctrl+click).
        auto t6 = Clock::now();
        if (const auto start = model.startAt(0)) {
            std::vector<int> everyRow(static_cast<std::size_t>(model.rowCount()));
            std::iota(everyRow.begin(), everyRow.end(), 0);
            benchmark::DoNotOptimize(model.totals(*start, 1, everyRow));
            t6 = Clock::now();
            everyRow.erase(everyRow.begin());
            benchmark::DoNotOptimize(model.totals(*start, 1, everyRow));
        }
        const auto t7 = Clock::now();
        residentAllSelected = residentMB();
        opened += ms(t1 - t0);
        shown += ms(t2 - t1);
        firstScreen += ms(t3 - t2);
        lastScreen += ms(t4 - t3);
        totalsTime += ms(t5 - t4);
        allSelectedTime += ms(t6 - t5);
        reselectedTime += ms(t7 - t6);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = opened / n;
    state.counters["folder_ms"] = shown / n;
    state.counters["screen_ms"] = firstScreen / n;
    state.counters["last_screen_ms"] = lastScreen / n;
    state.counters["totals_ms"] = totalsTime / n;
    state.counters["totals_all_selected_ms"] = allSelectedTime / n;
    state.counters["totals_one_row_less_ms"] = reselectedTime / n;
    state.counters["resident_all_selected_MB"] = residentAllSelected;
    state.counters["resident_MB"] = resident;
    state.counters["resident_with_totals_MB"] = residentWithTotals;
    state.counters["peak_MB"] = peakMB();
}

// The store's share of opening the million-entry folder, step by step: the ids newest first and one block
// of items read by them, as the list takes a folder this large, and the ids by duration; then, as it takes
// a smaller one, the folder loaded (its count), the snapshot the list keeps (a restriction to every item),
// its newest-first order, and one bulk read of it.
void BM_Store_MillionSteps(benchmark::State& state) {
    const auto path = millionStore();
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::map<std::string, double> steps;
    for (auto _ : state) {
        auto store = store::PersonalStore::open(path);
        const auto folder = foldersOf(*store).at(items::ItemKind::TimeEntry);
        auto t = Clock::now();
        const auto step = [&](const char* name) {
            const auto now = Clock::now();
            steps[name] += ms(now - t);
            t = now;
        };
        auto items = folder->Items();
        // What the list takes instead for a folder this large: the ids newest first from the store's index,
        // and a screenful of items read by id.
        const auto ids = items->ReadOrder("[Start]", true, 0);
        step("ids_ms");
        std::size_t read = 0;
        if (ids) {
            const std::vector<std::int64_t> screen(
                ids->begin(), ids->begin() + std::min<std::ptrdiff_t>(64, std::ssize(*ids)));
            items->ReadByIds(screen,
                             [&read](const host::ItemData* data) { read += data != nullptr ? 1 : 0; });
        }
        benchmark::DoNotOptimize(read);
        step("block_ms");
        // A column without an index: the folder walked for that field alone.
        benchmark::DoNotOptimize(items->ReadOrder("[Duration]", true, 0));
        step("ids_by_duration_ms");
        benchmark::DoNotOptimize(items->Count());
        step("load_ms");
        auto snapshot = items->Restrict(R"([Subject] = "" or [Subject] <> "")");
        step("restrict_ms");
        snapshot->Sort("[Start]", true);
        benchmark::DoNotOptimize(snapshot->Count());
        step("order_ms");
        std::size_t fields = 0;
        snapshot->ReadAll([&fields](const host::ItemData& data) { fields += data.fields.size(); });
        benchmark::DoNotOptimize(fields);
        step("read_all_ms");
        state.counters["resident_MB"] = residentMB();
    }
    for (const auto& [name, total] : steps) {
        state.counters[name] = total / static_cast<double>(state.iterations());
    }
}

BENCHMARK(BM_Store_ReadAllSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store_ItemByItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_FirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_EveryRow)->Unit(benchmark::kMillisecond)->Iterations(2);
// Alone in its process for a true peak: --benchmark_filter=Million
BENCHMARK(BM_Store_MillionSteps)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_List_MillionFirstScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
