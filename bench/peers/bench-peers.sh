#!/bin/bash
# Horalux beside its peers on the same year of time entries: `horalux report` end to end (extraction and
# .xlsx, as a user runs it), `timew summary`, `hledger bal`, and the workbook engine beside libxlsxwriter.
# Prints one table of medians (seconds) and peak memory (MB, /usr/bin/time -f %M), with the ratios, then
# the goals of the benchmarks in bench/ (each beside its bare baseline in the same run, see benchgoals.py).
#
#   bench/peers/bench-peers.sh BUILD_DIR [--entries N] [--runs R] [--big N] [--horalux FILE]
#                                        [--workbook-bench FILE] [--compare FILE]
#
# --entries: time entries in the year (default 100000); --runs: runs per command (default 3);
# --big: entries of the ten-year store (default 10 x entries; 0 skips it); --horalux and --workbook-bench:
# other builds of the two programs to measure on the same data; --compare: another horalux (an earlier
# version, say) whose report and list rows are printed beside.
set -euo pipefail
build=${1:?build directory}
shift
entries=100000
runs=3
big=
horalux=
workbookBench=
compare=
while [ $# -gt 0 ]; do
    case $1 in
        --entries) entries=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --big) big=$2; shift 2 ;;
        --horalux) horalux=$(realpath "$2"); shift 2 ;;
        --workbook-bench) workbookBench=$(realpath "$2"); shift 2 ;;
        --compare) compare=$(realpath "$2"); shift 2 ;;
        *) echo "bench-peers: unknown option $1" >&2; exit 2 ;;
    esac
done
big=${big:-$((entries * 10))}
build=$(cd "$build" && pwd)
horalux=${horalux:-$build/cli/horalux}
workbookBench=${workbookBench:-$build/bench/workbook/bench_workbook}
peerdata=$build/bench/peers/peerdata
work=$(mktemp -d /tmp/horalux-peers.XXXXXX)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/../benchcommon.sh"

echo "generating $entries entries of 2025 (and a store of $big entries over ten years)..." >&2
setup "$work/year"
"$peerdata" "$work/year/horalux.pst" --entries "$entries" --peers "$work/peers"
if [ "$big" -gt 0 ]; then
    setup "$work/big"
    "$peerdata" "$work/big/horalux.pst" --entries "$big" --years 10
fi
export TIMEWARRIORDB=$work/peers/timew

report() {
    local dir=$1 program=${2:-$horalux}
    export HORALUX_USER_REGISTRY=$dir/registry/user.json HORALUX_MACHINE_REGISTRY=$dir/registry/machine.json
    measure "$program" report "Time by project" --from 2025-01-01 --to 2025-12-31 -o "$work/out.xlsx"
}
day() {
    local dir=$1 program=${2:-$horalux}
    export HORALUX_USER_REGISTRY=$dir/registry/user.json HORALUX_MACHINE_REGISTRY=$dir/registry/machine.json
    measure "$program" list TimeEntries --from 2025-06-02 --to 2025-06-02
}

read -r hr hm < <(report "$work/year")
read -r tw twm < <(measure timew summary 2025-01-01 - 2026-01-01)
read -r hl hlm < <(measure hledger -f "$work/peers/year.timeclock" bal)
read -r ld ldm < <(day "$work/year")
if [ "$big" -gt 0 ]; then
    read -r br bm < <(report "$work/big")
    read -r bd bdm < <(day "$work/big")
fi
wb=$("$workbookBench" | awk '$1 == 100000 {print $2, $3, $5, $6}')
read -r ws wm ls lm <<<"$wb"

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
# "met" when every "FIGURE <= GOAL" given holds, else "NOT met"
verdict() {
    while [ $# -gt 0 ]; do
        [ "$(echo "$1 <= $2" | bc -l)" -eq 1 ] || { echo "NOT met"; return; }
        shift 2
    done
    echo "met"
}
printf '\n%-52s %9s %8s   %s\n' "work (median of $runs, peak memory)" "seconds" "MB" "ratio"
printf '%-52s %9s %8s   %s\n' "horalux report, a year of $entries" "$hr" "$hm" "$(ratio "$hr" "$tw")x timew (goal <= 0.5, <= 150 MB): $(verdict "$(ratio "$hr" "$tw")" 0.5 "$hm" 150)"
printf '%-52s %9s %8s\n' "timew summary, the same year" "$tw" "$twm"
printf '%-52s %9s %8s\n' "hledger bal, the same year" "$hl" "$hlm"
printf '%-52s %9s %8s   %s\n' "workbook engine, 100,000 x 8 body" "$ws" "$wm" "$(ratio "$ws" "$ls")x libxlsxwriter (goal <= 0.5, <= 40 MB): $(verdict "$(ratio "$ws" "$ls")" 0.5 "$wm" 40)"
printf '%-52s %9s %8s\n' "libxlsxwriter, the same body" "$ls" "$lm"
printf '%-52s %9s %8s   %s\n' "horalux list TimeEntries, one day (year store)" "$ld" "$ldm" ""
if [ "$big" -gt 0 ]; then
    printf '%-52s %9s %8s   %s\n' "horalux report of 2025, store of $big" "$br" "$bm" "$(ratio "$br" "$hr")x the year alone (goal <= 1.2, <= 150 MB): $(verdict "$(ratio "$br" "$hr")" 1.2 "$bm" 150)"
    printf '%-52s %9s %8s   %s\n' "horalux list TimeEntries, one day, store of $big" "$bd" "$bdm" "goal <= 0.050 s, <= 30 MB: $(verdict "$bd" 0.050 "$bdm" 30)"
fi
echo
python3 "$(dirname "$0")/benchgoals.py" "$build" "$tw" "$entries" "$twm"
if [ -n "$compare" ]; then
    read -r cr cm < <(report "$work/year" "$compare")
    read -r cd cdm < <(day "$work/year" "$compare")
    printf '%-52s %9s %8s   %s\n' "compared: horalux report, a year of $entries" "$cr" "$cm" "$(ratio "$cr" "$tw")x timew"
    printf '%-52s %9s %8s\n' "compared: list TimeEntries, one day (year store)" "$cd" "$cdm"
    if [ "$big" -gt 0 ]; then
        read -r cbr cbm < <(report "$work/big" "$compare")
        read -r cbd cbdm < <(day "$work/big" "$compare")
        printf '%-52s %9s %8s   %s\n' "compared: report of 2025, store of $big" "$cbr" "$cbm" "$(ratio "$cbr" "$cr")x its year alone"
        printf '%-52s %9s %8s\n' "compared: list TimeEntries, one day, store of $big" "$cbd" "$cbdm"
    fi
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
