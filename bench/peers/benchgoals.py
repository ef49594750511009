#!/usr/bin/env python3
"""The rows of `make bench-peers` that come from Horalux's own benchmarks: each measured beside its bare
baseline in the same run, with the ratio and the goal it is held to.

    benchgoals.py BUILD_DIR TIMEW_SECONDS TIMEW_ENTRIES [TIMEW_MB]

TIMEW_SECONDS is `timew summary` of a year of TIMEW_ENTRIES intervals in the same run, the yardstick of the
plain report of a year of 100,000 entries (scaled to that size when the peers' year was smaller); TIMEW_MB
is its peak memory, the yardstick of that report's memory (not scaled: given only for 100,000 entries).
"""
import json
import os
import subprocess
import sys


def run(binary, pattern, env=None, repetitions=3):
    """Google Benchmark's JSON of the cases matching `pattern`, by name: the median of `repetitions` runs of
    each (the real time in seconds and the counters as the benchmark reports them). One run of a case that
    takes a second swings by a fifth on a shared machine; the median of three holds still."""
    arguments = [binary, "--benchmark_filter=" + pattern, "--benchmark_format=json"]
    if repetitions > 1:
        arguments += [f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true"]
    out = subprocess.run(arguments, check=True, capture_output=True, text=True, env=env).stdout
    cases = {}
    for case in json.loads(out)["benchmarks"]:
        if case.get("error_occurred"):
            raise SystemExit(f"benchgoals: {case['name']} failed: {case.get('error_message', '')}")
        if case.get("aggregate_name", "median") != "median":
            continue
        case["name"] = case.get("run_name", case["name"])
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[case.get("time_unit", "ns")]
        case["seconds"] = case["real_time"] * scale
        cases[case["name"].split("/iterations")[0].split("/manual_time")[0]] = case
    return cases


def row(work, figure, ratio, goal, met):
    verdict = "met" if met else "NOT met"
    print(f"{work:<52} {figure:>18}   {ratio:.2f}x ({goal}): {verdict}")


def main():
    build, timew, entries = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
    timewMb = float(sys.argv[4]) if len(sys.argv) > 4 and entries == 100000 else None
    yardstick = "timew" if entries == 100000 else f"timew of {entries} scaled to 100,000"
    timew *= 100000 / entries
    bench = lambda name: os.path.join(build, "bench", name.split("_")[1], name)

    reports = run(bench("bench_reports"),
                  "BareSqliteInsert/1/|ExtractItemsOneYear/1/|CrossReport|PlainReportEngineOnly|PlainReportToXlsx")
    # Alone in its process, so that its peak memory is its own and not that of the doubled data before it.
    reports.update(run(bench("bench_reports"), "PlainReportWithExtraction"))
    extract = reports["BM_ExtractItemsOneYear/1"]["rows/s"]
    bare = reports["BM_BareSqliteInsert/1"]["rows/s"]
    row("extraction into the working table", f"{extract / 1e3:.0f}K rows/s", extract / bare,
        "bare SQLite insert; goal >= 0.6", extract / bare >= 0.6)

    plain = reports["BM_PlainReportWithExtraction/1"]
    row("plain report of a year with extraction, .xlsx", f"{plain['seconds']:.3f} s", plain["seconds"] / timew,
        f"{yardstick}; goal <= 0.5", plain["seconds"] / timew <= 0.5)
    if timewMb:
        # The benchmark's process also generated the store it reads: its peak can only overstate the report's.
        peak = plain["peak MB"]
        row("  its peak memory (with the store's generation)", f"{peak:.0f} MB", peak / timewMb,
            "timew's peak; goal <= 1.5", peak / timewMb <= 1.5)

    for path in ("CrossReportEngineOnly", "CrossReportToXlsx", "PlainReportEngineOnly", "PlainReportToXlsx"):
        single, double = reports[f"BM_{path}/1"]["seconds"], reports[f"BM_{path}/2"]["seconds"]
        row(f"{path} on doubled data", f"{double:.3f} s", double / single, "the single size; goal <= 2.1",
            double / single <= 2.1)

    store = run(bench("bench_store"), "LoadFolder|BulkAdd")
    load, bareLoad = store["BM_LoadFolder_Store"]["seconds"], store["BM_LoadFolder_BareSqlite"]["seconds"]
    row("loading a folder of 100,000 items", f"{load:.3f} s", load / bareLoad, "bare SQLite read; goal <= 1.5",
        load / bareLoad <= 1.5)
    add, bareAdd = (store[f"BM_BulkAdd_{s}"]["items_per_second"] for s in ("Store", "BareSqlite"))
    row("adding items in one transaction", f"{add / 1e3:.0f}K items/s", add / bareAdd,
        "bare SQLite; goal >= 0.7", add / bareAdd >= 0.7)

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    desktop = run(bench("bench_desktop"), "Store_ReadAllSorted|List_EveryRow", env)
    desktop.update(run(bench("bench_desktop"), "List_MillionFirstScreen", env, repetitions=1))
    every, readAll = desktop["BM_List_EveryRow"]["seconds"], desktop["BM_Store_ReadAllSorted"]["seconds"]
    row("the explorer reading every row of 100,000", f"{every:.3f} s", every / readAll,
        "the store's bulk read; goal <= 2", every / readAll <= 2)
    million = desktop["BM_List_MillionFirstScreen"]
    first, resident = million["seconds"], million["resident_MB"]
    print(f"{'desktop first screen, 1,000,000 entries':<52} {first:>16.3f} s   "
          f"{resident:.0f} MB resident (goal <= 1 s, <= 250 MB): "
          f"{'met' if first <= 1 and resident <= 250 else 'NOT met'}")


if __name__ == "__main__":
    main()
