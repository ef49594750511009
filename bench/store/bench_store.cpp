// Store speed on a folder of 100,000 items, each figure printed next to bare SQLite doing the same work
// on an equivalent plain table in the same run: Find by a text field and by a user field, Restrict by a
// date range of growing size (cost should follow the matches), loading the folder, reading a year of it
// without the folder, and adding items in bulk.
#include "platform/store/personalstore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace horalux;

// Together with kItemsPerDay, this makes the folder span 1000 days.
constexpr int kItems = 100000;
constexpr int kItemsPerDay = 100;

// Item i falls on day i / 100 after January 1, 2020, and i % 100 is passed as the field after the
// hour 8. For example, item 12345 lands on day 123 with 45 in that field. Day numbers beyond 31
// are passed straight to makeDateTime.
base::DateTime startOf(int i) {
    return base::makeDateTime(2020, 1, 1 + i / kItemsPerDay, 8, i % kItemsPerDay);
}

// Returns the date of day `day` after January 1, 2020, as yyyy-MM-dd text for the store's filter
// strings.
std::string isoDay(int day) {
    const auto t = std::chrono::floor<std::chrono::days>(base::makeDateTime(2020, 1, 1 + day));
    const std::chrono::year_month_day ymd{t};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

// bareInsert writes the same subject, mileage, start, Code, Project and Amount values for each i,
// so the store and the bare tables hold equal data. Duration is written only here.
void fill(host::Item& item, int i) {
    item.setSubject("Item " + std::to_string(i));
    item.setMileage("M" + std::to_string(i));
    item.setStart(startOf(i));
    item.setDuration(i % 480);
    auto properties = item.UserProperties();
    properties->Add("Code", host::PropertyType::Text)->setValue("C" + std::to_string(i));
    properties->Add("Project", host::PropertyType::Text)->setValue("P" + std::to_string(i % 500));
    properties->Add("Amount", host::PropertyType::Number)->setValue(static_cast<double>(i % 1000));
}

// Built once per process by fixture(). It holds the store folder and the bare SQLite database side
// by side, with the same 100000 items in each.
struct Fixture {
    std::filesystem::path dir;
    std::shared_ptr<store::PersonalStore> store;
    std::shared_ptr<host::MAPIFolder> folder;
    sqlite3* bare = nullptr;

    Fixture() {
        // mkdtemp replaces the XXXXXX in place, which is why the buffer has to be a writable
        // std::string. If it fails, the run aborts.
        std::string pattern = (std::filesystem::temp_directory_path() / "horalux-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        dir = pattern;
        store = store::PersonalStore::create(dir / "bench.pst", "Horalux");
        folder = store->rootFolder()->Folders()->Add("Data");
        {
            // All 100000 items are saved under one transaction.
            auto transaction = store->transaction();
            auto items = folder->Items();
            for (int i = 0; i < kItems; ++i) {
                auto item = items->Add("IPM.Activity.Time Entry");
                fill(*item, i);
                item->Save();
            }
            transaction.commit();
        }
        // The first Find on a folder reads the folder and builds its indexes; that one-off cost is measured
        // by BM_LoadFolder_*, so the Find figures show the steady state.
        folder->Items()->Find("[Mileage] = \"M0\"");
        folder->Items()->Find("[Code] = \"C0\"");
        folder->Items()->Restrict("[Start] >= \"2020-01-02\"");
        sqlite3_open((dir / "bare.db").c_str(), &bare);
        // The NOCASE collations make the bare text comparisons case-insensitive. The WITHOUT ROWID
        // props table is keyed by (item, name), so each item holds at most one value per field
        // name.
        exec(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "CREATE TABLE items(id INTEGER PRIMARY KEY, subject TEXT, mileage TEXT COLLATE NOCASE, start "
            "INTEGER);"
            "CREATE TABLE props(item INTEGER, name TEXT COLLATE NOCASE, value, PRIMARY KEY(item, name)) "
            "WITHOUT ROWID;");
        exec("BEGIN");
        bareInsert(0, kItems);
        exec("COMMIT");
        // The indexes are created only after the rows are committed, so the load above does not
        // update them row by row. props_value is declared with the NOCASE collation that the Code
        // query uses, which lets SQLite use it for that lookup.
        exec(
            "CREATE INDEX items_mileage ON items(mileage); CREATE INDEX items_start ON items(start);"
            "CREATE INDEX props_value ON props(name, value COLLATE NOCASE);");
    }

    // The bare connection is closed and the folder handle is released before the store. The
    // directory is removed last, once nothing holds the files open.
    ~Fixture() {
        sqlite3_close(bare);
        folder.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }

    // Any SQL error aborts the run, so a benchmark never reports figures from a broken setup.
    void exec(const char* sql) const {
        if (sqlite3_exec(bare, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::abort();
        }
    }

    // The caller owns the returned statement and must finalize it.
    sqlite3_stmt* prepare(const char* sql) const {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(bare, sql, -1, &s, nullptr) != SQLITE_OK) {
            std::abort();
        }
        return s;
    }

    // `bulk`: into tables indexed as the store's own (primary keys only), for the bulk add baseline.
    void bareInsert(int from, int to, bool bulk = false) const {
        // With `bulk` set, rows go into bulk_items and bulk_props. BM_BulkAdd_BareSqlite must have
        // created those tables first.
        sqlite3_stmt* item =
            prepare(bulk ? "INSERT INTO bulk_items(id, subject, mileage, start) VALUES (?, ?, ?, ?)"
                         : "INSERT INTO items(id, subject, mileage, start) VALUES (?, ?, ?, ?)");
        sqlite3_stmt* prop = prepare(bulk ? "INSERT INTO bulk_props(item, name, value) VALUES (?, ?, ?)"
                                          : "INSERT INTO props(item, name, value) VALUES (?, ?, ?)");
        for (int i = from; i < to; ++i) {
            const std::string subject = "Item " + std::to_string(i);
            const std::string mileage = "M" + std::to_string(i);
            // Ids are i + 1, so id 1 is item 0. This offset has to match when joining props to
            // items.
            sqlite3_bind_int(item, 1, i + 1);
            sqlite3_bind_text(item, 2, subject.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(item, 3, mileage.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(item, 4, startOf(i).time_since_epoch().count());
            sqlite3_step(item);
            sqlite3_reset(item);
            const std::string code = "C" + std::to_string(i);
            const std::string project = "P" + std::to_string(i % 500);
            // Code and Project are written as text through one loop, and Amount is bound as a
            // double after it.
            const std::pair<const char*, const std::string*> texts[] = {{"Code", &code},
                                                                        {"Project", &project}};
            for (const auto& [name, value] : texts) {
                sqlite3_bind_int(prop, 1, i + 1);
                sqlite3_bind_text(prop, 2, name, -1, SQLITE_STATIC);
                sqlite3_bind_text(prop, 3, value->c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(prop);
                sqlite3_reset(prop);
            }
            sqlite3_bind_int(prop, 1, i + 1);
            sqlite3_bind_text(prop, 2, "Amount", -1, SQLITE_STATIC);
            sqlite3_bind_double(prop, 3, i % 1000);
            sqlite3_step(prop);
            sqlite3_reset(prop);
        }
        sqlite3_finalize(item);
        sqlite3_finalize(prop);
    }
};

// A function-local static, built on the first call. Each benchmark calls it before its timed loop,
// so the setup cost never lands in a measurement.
Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_FindTextField_Store(benchmark::State& state) {
    auto items = fixture().folder->Items();
    int k = 0;
    for (auto _ : state) {
        // Stepping k by 7919 modulo 100000 spreads consecutive lookups across the folder. Because
        // 7919 shares no factor with 100000, k takes every value before any repeats.
        auto item = items->Find("[Mileage] = \"M" + std::to_string(k) + "\"");
        benchmark::DoNotOptimize(item);
        k = (k + 7919) % kItems;
    }
}

void BM_FindTextField_BareSqlite(benchmark::State& state) {
    sqlite3_stmt* s =
        fixture().prepare("SELECT id, subject FROM items WHERE mileage = ? ORDER BY id LIMIT 1");
    int k = 0;
    for (auto _ : state) {
        const std::string value = "M" + std::to_string(k);
        sqlite3_bind_text(s, 1, value.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(sqlite3_step(s));
        sqlite3_reset(s);
        k = (k + 7919) % kItems;
    }
    sqlite3_finalize(s);
}

void BM_FindUserField_Store(benchmark::State& state) {
    auto items = fixture().folder->Items();
    int k = 0;
    for (auto _ : state) {
        auto item = items->Find("[Code] = \"C" + std::to_string(k) + "\"");
        benchmark::DoNotOptimize(item);
        k = (k + 7919) % kItems;
    }
}

void BM_FindUserField_BareSqlite(benchmark::State& state) {
    // Looks the code up through the props_value index and joins back to the item for its subject.
    sqlite3_stmt* s = fixture().prepare(
        "SELECT i.id, i.subject FROM props p JOIN items i ON i.id = p.item "
        "WHERE p.name = 'Code' AND p.value = ? COLLATE NOCASE ORDER BY i.id LIMIT 1");
    int k = 0;
    for (auto _ : state) {
        const std::string value = "C" + std::to_string(k);
        sqlite3_bind_text(s, 1, value.c_str(), -1, SQLITE_TRANSIENT);
        benchmark::DoNotOptimize(sqlite3_step(s));
        sqlite3_reset(s);
        k = (k + 7919) % kItems;
    }
    sqlite3_finalize(s);
}

// state.range(0) days of 100 items each; walks every match reading its Start.
void BM_RestrictDateRange_Store(benchmark::State& state) {
    auto items = fixture().folder->Items();
    // With 100 items per day, Arg 1, 10 and 100 give 100, 1000 and 10000 matches.
    const int days = static_cast<int>(state.range(0));
    const std::string filter =
        "[Start] >= \"" + isoDay(300) + "\" and [Start] < \"" + isoDay(300 + days) + "\"";
    for (auto _ : state) {
        auto matches = items->Restrict(filter);
        const std::int32_t count = matches->Count();
        // The matches are indexed from 1 to Count.
        for (std::int32_t i = 1; i <= count; ++i) {
            benchmark::DoNotOptimize(matches->Item(i)->Start());
        }
        state.counters["matches"] = count;
    }
}

void BM_RestrictDateRange_BareSqlite(benchmark::State& state) {
    sqlite3_stmt* s =
        fixture().prepare("SELECT id, start, subject FROM items WHERE start >= ? AND start < ?");
    const int days = static_cast<int>(state.range(0));
    // The bounds use the same time_since_epoch counts that bareInsert stored in start, so both
    // sides compare values of the same unit.
    const auto from = base::makeDateTime(2020, 1, 1 + 300).time_since_epoch().count();
    const auto to = base::makeDateTime(2020, 1, 1 + 300 + days).time_since_epoch().count();
    for (auto _ : state) {
        sqlite3_bind_int64(s, 1, from);
        sqlite3_bind_int64(s, 2, to);
        int count = 0;
        // Reads every matching row, as the store benchmark does, and counts them for the matches
        // counter.
        while (sqlite3_step(s) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(s, 1));
            ++count;
        }
        sqlite3_reset(s);
        state.counters["matches"] = count;
    }
    sqlite3_finalize(s);
}

// A new session reading the whole folder once (what the first Find of a process pays).
void BM_LoadFolder_Store(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        // Each iteration opens a new session on the file. The Find then pays the full read of the
        // folder.
        auto session = store::PersonalStore::open(f.dir / "bench.pst");
        auto items = session->rootFolder()->Folders()->Item("Data")->Items();
        benchmark::DoNotOptimize(items->Find("[Mileage] = \"M1\""));
    }
}

// Bare SQLite's answer to `sql` from a fresh connection, the way a new session reads it: the bytes of the
// subject and field name columns. The statement's parameters, when it has any, take `bounds`.
std::size_t bareRead(const Fixture& f, const char* sql, std::pair<std::int64_t, std::int64_t> bounds = {}) {
    sqlite3* db = nullptr;
    sqlite3_open((f.dir / "bare.db").c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    // Binds only when the statement has exactly two parameters. Otherwise `bounds` is ignored.
    if (sqlite3_bind_parameter_count(s) == 2) {
        sqlite3_bind_int64(s, 1, bounds.first);
        sqlite3_bind_int64(s, 2, bounds.second);
    }
    std::size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        // Columns 1 and 4 are i.subject and p.name in both queries that call this.
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(s, 1) + sqlite3_column_bytes(s, 4));
    }
    sqlite3_finalize(s);
    // Each call opens and closes its own connection, so nothing from the fixture's connection is
    // reused.
    sqlite3_close(db);
    return bytes;
}

void BM_LoadFolder_BareSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            bareRead(f,
                     "SELECT i.id, i.subject, i.mileage, i.start, p.name, p.value FROM items i "
                     "JOIN props p ON p.item = i.id ORDER BY i.id"));
    }
}

// A year of the folder (36,500 items) read by a new session, as a report reads its period: from the file,
// without reading the rest of the folder.
void BM_ReadPeriod_Store(benchmark::State& state) {
    Fixture& f = fixture();
    // Covers days 100 to 464, which is 365 days of 100 items.
    const std::string filter = "[Start] >= \"" + isoDay(100) + "\" and [Start] < \"" + isoDay(465) + "\"";
    for (auto _ : state) {
        auto session = store::PersonalStore::open(f.dir / "bench.pst");
        auto year = session->rootFolder()->Folders()->Item("Data")->Items()->Restrict(filter);
        std::size_t bytes = 0;
        int count = 0;
        // Streamed as a report takes it, item by item without keeping them.
        year->ReadAll([&](const host::ItemData& data) {
            bytes += data.subject.size() + data.fields.size();
            ++count;
        });
        benchmark::DoNotOptimize(bytes);
        state.counters["matches"] = count;
    }
}

void BM_ReadPeriod_BareSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    const auto from = base::makeDateTime(2020, 1, 1 + 100).time_since_epoch().count();
    // The minus one makes BETWEEN exclude the end day, matching the store's `<` bound.
    const auto to = base::makeDateTime(2020, 1, 1 + 465).time_since_epoch().count() - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            bareRead(f,
                     "SELECT i.id, i.subject, i.mileage, i.start, p.name, p.value FROM items i "
                     "JOIN props p ON p.item = i.id WHERE i.start BETWEEN ? AND ? ORDER BY i.id",
                     {from, to}));
    }
}

constexpr int kBatch = 20000;

void BM_BulkAdd_Store(benchmark::State& state) {
    Fixture& f = fixture();
    // A new folder with a random name gets the added items, so the 100000-item Data folder used by
    // the other benchmarks is left unchanged.
    auto folder = f.store->rootFolder()->Folders()->Add("Bulk " + std::to_string(std::rand()));
    auto items = folder->Items();
    int next = 0;
    for (auto _ : state) {
        auto transaction = f.store->transaction();
        for (int i = 0; i < kBatch; ++i) {
            auto item = items->Add("IPM.Activity.Time Entry");
            fill(*item, next++);
            item->Save();
        }
        transaction.commit();
    }
    // Reports items per second from the 20000 items added in each iteration.
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_BulkAdd_BareSqlite(benchmark::State& state) {
    Fixture& f = fixture();
    f.exec(
        "CREATE TABLE IF NOT EXISTS bulk_items(id INTEGER PRIMARY KEY, subject TEXT, mileage TEXT, start "
        "INTEGER);"
        "CREATE TABLE IF NOT EXISTS bulk_props(item INTEGER, name TEXT COLLATE NOCASE, value,"
        " PRIMARY KEY(item, name)) WITHOUT ROWID;");
    // Ids start well above the fixture's range. They advance by kBatch each iteration, so no two
    // batches collide in bulk_items.
    int next = kItems * 10;
    for (auto _ : state) {
        f.exec("BEGIN");
        f.bareInsert(next, next + kBatch, true);
        f.exec("COMMIT");
        next += kBatch;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_FindTextField_Store)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindTextField_BareSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindUserField_Store)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindUserField_BareSqlite)->Unit(benchmark::kMicrosecond);
// Each Arg becomes state.range(0), the number of days in the range.
BENCHMARK(BM_RestrictDateRange_Store)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestrictDateRange_BareSqlite)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
// The slow whole-file benchmarks are limited to a fixed, small number of iterations.
BENCHMARK(BM_LoadFolder_Store)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadFolder_BareSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadPeriod_Store)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadPeriod_BareSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BulkAdd_Store)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulkAdd_BareSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
