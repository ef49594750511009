# What the benchmark scripts share: an installation to run `horalux` in, and the median time and peak memory
# of a command. Sourced; expects $build (the build folder), $work (a scratch folder) and $runs.

# An installation with the add-in and its reports, its settings inside, and a store named in its profile.
setup() {
    local dir=$1
    export HORALUX_USER_REGISTRY=$dir/registry/user.json HORALUX_MACHINE_REGISTRY=$dir/registry/machine.json
    "$build/cli/horalux" demo "$dir" --no-pdf >/dev/null 2>&1
}

# median seconds and peak MB of R runs of a command: prints "SECONDS MB"
measure() {
    local times=() mems=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s.%N)
        /usr/bin/time -f %M -o "$work/mem" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
        end=$(date +%s.%N)
        times+=("$(echo "$end - $start" | bc -l)")
        mems+=("$(tail -1 "$work/mem")")
    done
    local t m
    t=$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
    m=$(printf '%s\n' "${mems[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
    printf '%.3f %.0f\n' "$t" "$((m / 1024))"
}
