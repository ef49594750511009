// Report engine figures: working-table refill beside a bare SQLite insert of the same rows, and plain and
// cross reports over a year of generated data, each at the base size and at twice the size.
#include "addin/core/folderresolution.h"
#include "addin/host/database.h"
#include "addin/reports/crossreport.h"
#include "addin/reports/extraction.h"
#include "addin/reports/installscripts.h"
#include "addin/reports/plainreport.h"
#include "addin/reports/spreadsheetoutput.h"
#include "addin/reports/workingtablewriter.h"
#include "bench/reports/benchdata.h"
#include "bench/reports/benchstore.h"
#include "platform/workbook/workbookapp.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace horalux::bench {
namespace {

// The rows of one size, kept for the whole run; size() counts both kinds, the figure the rows/s
// counters rate.
struct GeneratedRows {
    std::vector<reports::TimeEntryRow> timeEntries;
    std::vector<reports::ExpenseLineRow> expenseLines;
    std::size_t size() const { return timeEntries.size() + expenseLines.size(); }
};

// Generates a size's rows on its first request only: try_emplace adds an empty entry and reports
// it as fresh, and generateRows fills it. Later calls return the same entry, and std::map keeps
// references to it valid as other sizes are added, so benchmarks can hold them across their loops.
const GeneratedRows& rowsAt(int factor) {
    static std::map<int, GeneratedRows> cache;
    auto [it, fresh] = cache.try_emplace(factor);
    if (fresh) {
        generateRows(
            BenchScale{}.times(factor),
            [&](const reports::TimeEntryRow& row) { it->second.timeEntries.push_back(row); },
            [&](const reports::ExpenseLineRow& row) { it->second.expenseLines.push_back(row); });
    }
    return it->second;
}

// The installations with their working table filled, one per size, kept for the whole run.
BenchInstallation& installationAt(int factor) {
    // cache[factor] adds an empty slot on the first request, so each size's working table is
    // filled only once, before any timed loop of the report benchmarks that read it.
    static std::map<int, std::unique_ptr<BenchInstallation>> cache;
    auto& slot = cache[factor];
    if (!slot) {
        slot = std::make_unique<BenchInstallation>();
        host::Connection db = host::Connection::open(slot->folder() / "temp.mdb");
        host::Transaction transaction(db);
        reports::WorkingTableWriter writer(db);
        const GeneratedRows& rows = rowsAt(factor);
        // Time entries first, then expense lines, in one transaction, the same order the refill
        // benchmark writes.
        for (const auto& row : rows.timeEntries) {
            writer.insert(row);
        }
        for (const auto& row : rows.expenseLines) {
            writer.insert(row);
        }
        transaction.commit();
    }
    return *slot;
}

// Bare SQLite: the same columns and values, one prepared statement, one transaction, no wrapper.
void BM_BareSqliteInsert(benchmark::State& state) {
    // Taken before the loop, so generating the rows is never timed.
    const GeneratedRows& rows = rowsAt(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new installation each pass, so every pass writes into the temp.mdb of its own
        // installation folder.
        BenchInstallation installation;
        sqlite3* db = nullptr;
        // Opened without SQLITE_OPEN_CREATE, so the file must already be in the installation
        // folder; no return code here is checked.
        sqlite3_open_v2((installation.folder() / "temp.mdb").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        // Customer is the literal 'no', so 15 placeholders stand for the other 15 columns in
        // order: 1 is Start, 11 EmployeeStatus, 12 Duration and 15 Purpose.
        sqlite3_prepare_v2(
            db,
            "INSERT INTO Expenses (Start, TypeEntry, Project, ProjectName, ProjectStatus, Activity, "
            "ActivityName, ActivityStatus, Employee, EmployeeName, EmployeeStatus, Customer, "
            "Duration, Amount, Billable, Purpose) VALUES (?,?,?,?,?,?,?,?,?,?,?,'no',?,?,?,?)",
            -1, &insert, nullptr);
        // SQLITE_STATIC means SQLite keeps the pointer and does not copy the text; the strings
        // belong to the cached rows, which outlive every step.
        auto text = [insert](int i, const std::string& s) {
            sqlite3_bind_text(insert, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        };
        for (const auto& row : rows.timeEntries) {
            // Start as the count of days dayCountOfDate gives.
            sqlite3_bind_double(insert, 1, reports::dayCountOfDate(row.start));
            // TypeEntry tells the kinds apart: 0 for time entries, 1 for expense lines.
            sqlite3_bind_int(insert, 2, 0);
            text(3, row.project.code);
            text(4, row.project.name);
            sqlite3_bind_int(insert, 5, row.project.status);
            text(6, row.activity.code);
            text(7, row.activity.name);
            sqlite3_bind_int(insert, 8, row.activity.status);
            text(9, row.employee.code);
            text(10, row.employee.name);
            sqlite3_bind_int(insert, 11, row.employee.status);
            // Minutes as a fraction of a day: 90 minutes binds 90 / 1440 = 0.0625.
            sqlite3_bind_double(insert, 12, row.durationMinutes / 1440.0);
            sqlite3_bind_double(insert, 13, row.amount);
            sqlite3_bind_int(insert, 14, row.billable ? 1 : 0);
            text(15, row.purpose);
            sqlite3_step(insert);
            // sqlite3_reset readies the statement for the next row; its bindings are left as they
            // were.
            sqlite3_reset(insert);
        }
        for (const auto& row : rows.expenseLines) {
            sqlite3_bind_double(insert, 1, reports::dayCountOfDate(row.start));
            sqlite3_bind_int(insert, 2, 1);
            text(3, row.project.code);
            text(4, row.project.name);
            sqlite3_bind_int(insert, 5, row.project.status);
            text(9, row.employee.code);
            text(10, row.employee.name);
            sqlite3_bind_int(insert, 11, row.employee.status);
            sqlite3_bind_double(insert, 13, row.amount);
            sqlite3_bind_int(insert, 14, row.billable ? 1 : 0);
            text(15, row.purpose);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // One COMMIT for all rows, as the writer's single transaction does.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // kIsIterationInvariantRate multiplies the row count by the iterations and divides by the
    // time, giving rows per second across all passes.
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// The figure set beside the bare insert: the same rows through WorkingTableWriter, cleared first
// as a refill clears it, in one transaction per pass.
void BM_WorkingTableRefill(benchmark::State& state) {
    const GeneratedRows& rows = rowsAt(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BenchInstallation installation;
        host::Connection db = host::Connection::open(installation.folder() / "temp.mdb");
        host::Transaction transaction(db);
        reports::WorkingTableWriter writer(db);
        writer.clear();
        for (const auto& row : rows.timeEntries) {
            writer.insert(row);
        }
        for (const auto& row : rows.expenseLines) {
            writer.insert(row);
        }
        transaction.commit();
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// A spreadsheet that takes every write and keeps nothing: the report engine's own share of the time.
class DiscardingSpreadsheet : public host::SpreadsheetApp {
  public:
    // Every write succeeds, so the engine never stops on the spreadsheet.
    bool addWorkbook(const std::string&) override { return true; }
    bool setActiveSheetName(const std::string&) override { return true; }
    bool setNamedValue(const std::string&, const host::CellValue&) override { return true; }
    bool selectNamed(const std::string&) override { return true; }
    bool setValue(int, int, const host::CellValue&) override { return true; }
    bool setFormula(int, int, const std::string&) override { return true; }
    // Column and row as plain numbers in the form $column$row: row 3, column 2 gives "$2$3".
    std::string address(int row, int column) override {
        return "$" + std::to_string(column) + "$" + std::to_string(row);
    }
    bool insertRow(int) override { return true; }
    bool insertColumn(int) override { return true; }
    bool setVisible(bool) override { return true; }
    std::string release() override { return "discarded"; }
    std::string lastError() const override { return {}; }
};

// Lets a report run with no spreadsheet, template or user settings: each request for a spreadsheet
// gets a new discarding one, every machine setting reads as the installation's app path, every
// user setting is empty, and preparing the workbook does nothing and returns an empty list.
reports::ReportServices engineOnlyServices(const BenchInstallation& installation) {
    reports::ReportServices services;
    services.spreadsheet = [] { return std::make_unique<DiscardingSpreadsheet>(); };
    const std::string appPath = installation.appPath();
    services.machineSetting = [appPath](std::string_view) { return appPath; };
    services.userSetting = [](std::string_view) { return std::string(); };
    services.prepare = [](host::SpreadsheetApp&, const reports::ReportRequest&) {
        return std::vector<std::string>{};
    };
    return services;
}

// Times only the report body: installationAt fills the working table before the loop, and every
// pass runs the same request on it. A failed pass reports the engine's error and ends the loop;
// sheet rows is the last pass's count.
template <bool Cross>
void BM_ReportBody(benchmark::State& state) {
    BenchInstallation& installation = installationAt(static_cast<int>(state.range(0)));
    reports::ReportRequest request;
    request.id = Cross ? installation.crossReport() : installation.plainReport();
    const reports::ReportServices services = engineOnlyServices(installation);
    long rows = 0;
    for (auto _ : state) {
        const auto outcome =
            Cross ? reports::MakeCrossReport(request, services) : reports::MakePlainReport(request, services);
        if (!outcome.finished) {
            state.SkipWithError(outcome.error.c_str());
            break;
        }
        rows = outcome.rowsWritten;
    }
    state.counters["sheet rows"] = static_cast<double>(rows);
    state.counters["peak MB"] = peakMemoryMb();
}

// End to end: the template opened, the body written through the .xlsx engine, the workbook saved.
template <bool Cross>
void BM_ReportToXlsx(benchmark::State& state) {
    // Here the spreadsheet is a real workbook written to output, and prepareWorkbook opens the
    // template and passes back its skipped list. Every pass writes the same file, so xlsx MB is
    // the size of the last pass's workbook.
    BenchInstallation& installation = installationAt(static_cast<int>(state.range(0)));
    reports::ReportRequest request;
    request.id = Cross ? installation.crossReport() : installation.plainReport();
    request.name = Cross ? "Cross" : "Plain";
    request.templateField = Cross ? "hours_crosstab.xltx" : "time_by_project.xltx";
    reports::ReportServices services = engineOnlyServices(installation);
    const auto output = installation.folder() / (Cross ? "cross.xlsx" : "plain.xlsx");
    services.spreadsheet = [output] { return std::make_unique<workbook::WorkbookApp>(output); };
    const std::string appPath = installation.appPath();
    services.prepare = [appPath](host::SpreadsheetApp& app, const reports::ReportRequest& r) {
        reports::WorkbookHeading heading;
        heading.reportName = r.name;
        return reports::prepareWorkbook(app, r.templateField, appPath, heading).skipped;
    };
    for (auto _ : state) {
        const auto outcome =
            Cross ? reports::MakeCrossReport(request, services) : reports::MakePlainReport(request, services);
        if (!outcome.finished || outcome.writtenFile.empty()) {
            state.SkipWithError(outcome.error.c_str());
            break;
        }
    }
    state.counters["xlsx MB"] = static_cast<double>(std::filesystem::file_size(output)) / 1e6;
    state.counters["peak MB"] = peakMemoryMb();
}

// A store of the generated size, built once per size for the whole run (building is not measured).
struct StoreAtSize {
    // Declared before the store, so it is destroyed after it: the store goes while its
    // installation still exists.
    BenchInstallation installation;
    std::unique_ptr<BenchStore> store;
};

// Keeps one size's store at a time: a new size clears the cache, destroying the store built
// before, and then builds its own.
StoreAtSize& storeAt(int factor) {
    static std::map<int, std::unique_ptr<StoreAtSize>> cache;
    auto& slot = cache[factor];
    if (!slot) {
        cache.clear();  // one store open at a time: the host application is process-wide
        // A new lookup, since clear() has destroyed the entry slot referred to.
        auto& fresh = cache[factor];
        fresh = std::make_unique<StoreAtSize>();
        // Built here, once per size, outside any timed loop; BM_ExtractItemsOneYear reports its
        // build time.
        fresh->store = std::make_unique<BenchStore>(fresh->installation.folder(), BenchScale{}.times(factor));
        return *fresh;
    }
    return *slot;
}

// Folders are found by key through core::GetFolder; the app path and regional settings come from
// this size's installation and store.
reports::ExtractionContext extractionContext(const StoreAtSize& at) {
    reports::ExtractionContext context;
    context.getFolder = [](std::string_view key) { return core::GetFolder(key); };
    context.appPath = at.installation.appPath();
    context.regional = at.store->regional();
    return context;
}

void BM_ExtractItemsOneYear(benchmark::State& state) {
    StoreAtSize& at = storeAt(static_cast<int>(state.range(0)));
    const reports::ExtractionContext context = extractionContext(at);
    reports::ExtractionSummary summary;
    for (auto _ : state) {
        // The dates of 2004, estimate 3, no selected field and no selected text, the same argument
        // order the extract hook passes from a request.
        summary = reports::ExtractItems(base::makeDateTime(2004, 1, 1), base::makeDateTime(2004, 12, 31), 3,
                                        0, "", context);
    }
    // Rows of the last pass: time entry rows and expense line rows together.
    const long rows = summary.timeEntryRows + summary.expenseLineRows;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["store build s"] = at.store->secondsToBuild();
    state.counters["peak MB"] = peakMemoryMb();
}

// The same with the store's folders already in memory (one extraction run before timing): what a second
// report of a session costs, and how much of the figure above is the store's first read of the file.
void BM_ExtractItemsOneYearWarm(benchmark::State& state) {
    StoreAtSize& at = storeAt(static_cast<int>(state.range(0)));
    const reports::ExtractionContext context = extractionContext(at);
    // The same call as the cold benchmark, run once before the loop so the timed passes find the
    // folders already read.
    const auto year = [&context] {
        return reports::ExtractItems(base::makeDateTime(2004, 1, 1), base::makeDateTime(2004, 12, 31), 3, 0,
                                     "", context);
    };
    reports::ExtractionSummary summary = year();
    for (auto _ : state) {
        summary = year();
    }
    const long rows = summary.timeEntryRows + summary.expenseLineRows;
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

// The store's share of extraction: the same walk over the year's items, reading the same fields, with
// nothing looked up and nothing written.
void BM_StoreWalkOnly(benchmark::State& state) {
    // Called for its effect alone: it builds or keeps this size's store, which the folder lookups
    // below reach.
    storeAt(static_cast<int>(state.range(0)));
    long items = 0;
    for (auto _ : state) {
        items = 0;
        for (const items::ItemKind kind : {items::ItemKind::TimeEntry, items::ItemKind::Expense}) {
            // The year 2004 as a restriction with strict bounds on both sides.
            auto all = core::GetFolder(kind)->Items()->Restrict(
                "([Start] < \"2005-01-01\") and ([Start] > \"2003-12-31\")");
            // Count read once, then each item fetched by its 1-based position.
            const auto count = all->Count();
            for (std::int32_t i = 1; i <= count; ++i) {
                auto item = all->Item(i);
                benchmark::DoNotOptimize(item->Start());
                for (const char* name : {"Project", "Activity", "Employee", "Billable", "Purpose"}) {
                    auto property = item->UserProperties()->Find(name);
                    if (property) {
                        benchmark::DoNotOptimize(property->Value());
                    }
                }
                // items counts only the last pass, the figure the rate multiplies by the
                // iterations.
                ++items;
            }
        }
    }
    state.counters["items/s"] =
        benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate);
}

// The whole "Ok": extraction of the year, then the plain report (two levels and detail) into .xlsx.
void BM_PlainReportWithExtraction(benchmark::State& state) {
    // Each pass runs the whole request: the extract hook reads 2004 from the store through
    // ExtractItems, then the plain report is written from the time_by_project template into
    // plain-with-extraction.xlsx.
    StoreAtSize& at = storeAt(static_cast<int>(state.range(0)));
    const reports::ExtractionContext context = extractionContext(at);
    reports::ReportRequest request;
    request.id = at.installation.plainReport();
    request.name = "Plain";
    request.estimate = 3;
    request.dateBegin = base::makeDateTime(2004, 1, 1);
    request.dateEnd = base::makeDateTime(2004, 12, 31);
    request.templateField = "time_by_project.xltx";
    reports::ReportServices services = engineOnlyServices(at.installation);
    const auto output = at.installation.folder() / "plain-with-extraction.xlsx";
    services.spreadsheet = [output] { return std::make_unique<workbook::WorkbookApp>(output); };
    const std::string appPath = at.installation.appPath();
    services.prepare = [appPath](host::SpreadsheetApp& app, const reports::ReportRequest& r) {
        reports::WorkbookHeading heading;
        heading.reportName = r.name;
        return reports::prepareWorkbook(app, r.templateField, appPath, heading).skipped;
    };
    // The report calls this hook with the request; context is captured by reference and lives
    // until this function returns, past the loop.
    services.extract = [&context](const reports::ReportRequest& r) {
        reports::ExtractItems(r.dateBegin, r.dateEnd, r.estimate, r.selectedField, r.selectedText, context);
    };
    long rows = 0;
    for (auto _ : state) {
        const auto outcome = reports::MakePlainReport(request, services);
        if (!outcome.finished) {
            state.SkipWithError(outcome.error.c_str());
            break;
        }
        rows = outcome.rowsWritten;
    }
    state.counters["sheet rows"] = static_cast<double>(rows);
    state.counters["peak MB"] = peakMemoryMb();
}

// Extraction and the report body run on two threads: their figures (and those they are compared with) are
// taken by the clock on the wall, not by the calling thread's processor time.
BENCHMARK(BM_BareSqliteInsert)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
// Refill and bare insert are both taken on the wall clock, so the two can be set side by side.
BENCHMARK(BM_WorkingTableRefill)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_ReportBody, false)
    ->Name("BM_PlainReportEngineOnly")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
// Without UseRealTime, this figure is taken as the calling thread's processor time.
BENCHMARK_TEMPLATE(BM_ReportBody, true)
    ->Name("BM_CrossReportEngineOnly")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Taken as processor time, like the cross engine-only figure.
BENCHMARK(BM_StoreWalkOnly)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExtractItemsOneYear)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_ExtractItemsOneYearWarm)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
// One pass, at the base size alone.
BENCHMARK(BM_PlainReportWithExtraction)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_TEMPLATE(BM_ReportToXlsx, false)
    ->Name("BM_PlainReportToXlsx")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();
// Taken as processor time, as the cross engine-only figure is.
BENCHMARK_TEMPLATE(BM_ReportToXlsx, true)
    ->Name("BM_CrossReportToXlsx")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace horalux::bench

// Runs the benchmarks registered above, with Google Benchmark's own command line.
BENCHMARK_MAIN();
