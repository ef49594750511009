#!/bin/bash
# The same year's report from a file store and from a team store on a private PostgreSQL server: the year
# is generated into a file store, copied into the team store with `horalux store copy`, and `horalux report`
# runs end to end on each (extraction and .xlsx, as a user runs it). Prints medians (seconds), peak memory
# (MB, /usr/bin/time -f %M) and the ratio; the goal is the team store within 1.5x of the file store.
#
#   bench/teamstore/bench-team-report.sh BUILD_DIR [--entries N] [--runs R]
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
shift
entries=100000
runs=3
while [ $# -gt 0 ]; do
    case $1 in
        --entries) entries=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        *) echo "bench-team-report: unknown option $1" >&2; exit 2 ;;
    esac
done
horalux=$build/cli/horalux
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
work=$(mktemp -d /tmp/horalux-team.XXXXXX)
chmod 755 "$work"
# PostgreSQL refuses to run as root: the Debian package's account runs the server then.
asServer() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
cleanup() {
    asServer "$pgbin/pg_ctl" -D "$work/pg/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/../benchcommon.sh"

echo "generating $entries entries of 2025 and starting a private server..." >&2
setup "$work/file"
"$build/bench/peers/peerdata" "$work/file/horalux.pst" --entries "$entries"
mkdir -p "$work/pg"
[ "$(id -u)" -ne 0 ] || chown postgres "$work/pg"
asServer "$pgbin/initdb" -D "$work/pg/data" -A trust -U postgres >/dev/null
asServer "$pgbin/pg_ctl" -D "$work/pg/data" -o "-k $work/pg -c listen_addresses=''" -l "$work/pg/log" \
    -w start >/dev/null
"$pgbin/psql" -h "$work/pg" -U postgres -qAt -c "CREATE DATABASE horalux"
team="postgresql:///horalux?host=$work/pg&user=postgres"

export HORALUX_USER_REGISTRY=$work/file/registry/user.json HORALUX_MACHINE_REGISTRY=$work/file/registry/machine.json
"$horalux" store create "$team" >/dev/null
start=$(date +%s.%N)
"$horalux" store copy "$work/file/horalux.pst" "$team" | tail -1 >&2
copied=$(echo "$(date +%s.%N) - $start" | bc -l)

setup "$work/team"
"$horalux" profile remove "$work/team/horalux.pst" >/dev/null
"$horalux" profile add "$team"

report() {
    local dir=$1
    export HORALUX_USER_REGISTRY=$dir/registry/user.json HORALUX_MACHINE_REGISTRY=$dir/registry/machine.json
    measure "$horalux" report "Time by project" --from 2025-01-01 --to 2025-12-31 -o "$work/out.xlsx"
}
read -r fr fm < <(report "$work/file")
read -r tr tm < <(report "$work/team")
printf '%-48s %9s %8s\n' "medians of $runs runs" "seconds" "peak MB"
printf '%-48s %9s %8s\n' "report of a year of $entries, file store" "$fr" "$fm"
printf '%-48s %9s %8s   %sx the file store (goal <= 1.5)\n' "the same report, team store" "$tr" "$tm" \
    "$(echo "scale=2; $tr / $fr" | bc -l)"
printf '%-48s %9.3f\n' "store copy of the year, file to team store" "$copied"
