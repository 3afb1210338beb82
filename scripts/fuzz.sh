#!/usr/bin/env bash
# Builds the fuzzing tree (clang, ASan + UBSan + libFuzzer) and fuzzes the document reader for a
# bounded time. Any crash, leak, timeout or sanitizer report fails the run.
#
# Usage: fuzz.sh [SECONDS]   (default 60)
#
# For a longer hunt just give it more time, e.g. `scripts/fuzz.sh 3600`. Each run works in a
# fresh build-fuzz/run.* folder seeded from fuzz/corpus/ (which is only read), so runs side by
# side do not disturb each other. The folder is removed after a clean run unless KEEP_RUN=1; after
# a failure it stays, with the failing input in artifacts/ (crash-*, leak-*, timeout-*, oom-*).
# Replay one with: build-fuzz/fuzz/fuzz_reader FILE
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds=${1:-60}
build=build-fuzz

# Only the fuzzer and what it links are built: the rest of the tree has its own builds.
options=(-DCMAKE_CXX_COMPILER=clang++ -DJOTTERWICK_FUZZ=ON -DJOTTERWICK_TESTS=OFF
    -DJOTTERWICK_WERROR=ON)
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
else
    cmake "$build" "${options[@]}" >/dev/null
fi
cmake --build "$build" --target fuzz_reader

run=$(mktemp -d "$root/$build/run.XXXXXX")
mkdir "$run/corpus" "$run/artifacts"
cp fuzz/corpus/* "$run/corpus/"
log="$run/fuzz_reader.log"

status=0
# The reader never needs more than a few times its input; 2 GB only catches a runaway allocation.
# 4 KB inputs reach every record and length form except those only a much longer string uses.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_reader" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 \
    -timeout=10 -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$run/artifacts/" \
    "$run/corpus" </dev/null >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
found=$(ls "$run/artifacts")
if [ "$status" -ne 0 ] || [ -n "$found" ] || grep -q 'ERROR: \|runtime error:' "$log"; then
    tail -n 60 "$log"
    echo "fuzz_reader: FAILED after ${runs:-?} runs (exit $status); see $run"
    exit 1
fi
echo "fuzz_reader: ${runs:-?} runs in ${seconds}s, no crash, leak or sanitizer report" \
    "(corpus grew from $(ls fuzz/corpus | wc -l) to $(ls "$run/corpus" | wc -l) inputs)"
if [ "${KEEP_RUN:-0}" = 1 ]; then
    echo "run kept in $run"
else
    rm -rf "$run"
fi
