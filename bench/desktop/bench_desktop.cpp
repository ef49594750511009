// The explorer's item list on a folder of 100,000 time entries, each figure beside the store's bare read of
// the same folder: the first screenful after choosing the folder (what the user waits for), and every row
// and column read through the list (a scroll through the whole folder), beside the bulk read and the read
// item by item. Goal: within 2x of the bare read.
#include "hosts/desktop/itemlistmodel.h"
#include "platform/store/blankstore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

using namespace horalux;

constexpr int kItems = 100000;
constexpr int kProjects = 500;
constexpr int kScreenRows = 40;

const base::RegionalSettings kRegional{".", "M/d/yyyy", "h:mm:ss tt"};

void setText(host::Item& item, const char* name, const std::string& value) {
    item.UserProperties()->Add(name, host::PropertyType::Text)->setValue(value);
}

struct Fixture {
    std::filesystem::path dir;
    std::shared_ptr<store::PersonalStore> store;
    std::map<items::ItemKind, std::shared_ptr<host::MAPIFolder>> folders;

    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "horalux-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir = pattern;
        store = store::createBlankStore(dir / "bench.pst");
        const auto root = store->rootFolder();
        const auto entries = root->Folders()->Item("1. Time Entries");
        folders[items::ItemKind::TimeEntry] = entries;
        folders[items::ItemKind::Project] = entries->Folders()->Item("Projects");
        auto transaction = store->transaction();
        for (int p = 0; p < kProjects; ++p) {
            auto project = folders[items::ItemKind::Project]->Items()->Add(
                items::kindDef(items::ItemKind::Project).messageClass);
            project->setMileage("P" + std::to_string(p));
            project->setSubject("Project " + std::to_string(p));
            project->setRole("Active");
            project->Save();
        }
        auto items = entries->Items();
        for (int i = 0; i < kItems; ++i) {
            auto item = items->Add(items::kindDef(items::ItemKind::TimeEntry).messageClass);
            item->setStart(base::makeDateTime(2020, 1, 1 + i / 100, 8, i % 100));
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
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    desktop::ListEnvironment environment() {
        return desktop::ListEnvironment{[] { return kRegional; },
                                        [](std::string_view) { return std::string(); },
                                        [this](items::ItemKind kind) -> std::shared_ptr<host::MAPIFolder> {
                                            const auto found = folders.find(kind);
                                            return found == folders.end() ? nullptr : found->second;
                                        }};
    }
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

BENCHMARK(BM_Store_ReadAllSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store_ItemByItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_FirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_List_EveryRow)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
