#!/usr/bin/env bash
# Builds the fuzzing tree (clang, ASan + UBSan + libFuzzer) and fuzzes the document reader for a
# bounded time. Any crash, leak, timeout or sanitizer report fails the run.
#
# Usage: fuzz.sh [SECONDS]   (default 60)
#
# For a longer hunt, give it more time and keep the work corpus between runs, e.g.
#   KEEP_CORPUS=1 scripts/fuzz.sh 3600
# The committed seeds in fuzz/corpus/ are only read; everything found goes to
# build-fuzz/corpus-work/, and a failing input is saved as build-fuzz/artifacts/crash-* (or
# leak-*, timeout-*, oom-*). Replay one with: build-fuzz/fuzz/fuzz_reader FILE
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds=${1:-60}
build=build-fuzz

"$root/scripts/build.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DJOTTERWICK_FUZZ=ON \
    -DJOTTERWICK_TESTS=OFF -DJOTTERWICK_WERROR=ON

work="$build/corpus-work"
artifacts="$build/artifacts"
[ "${KEEP_CORPUS:-0}" = 1 ] || rm -rf "$work"
rm -rf "$artifacts"
mkdir -p "$work" "$artifacts"
cp fuzz/corpus/* "$work/"

log="$build/fuzz_reader.log"
status=0
# The reader never needs more than a few times its input; 2 GB only catches a runaway allocation.
# 4 KB inputs already reach every record and length form except the ones sized in tens of KB.
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_reader" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=4096 \
    -timeout=10 -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$work" </dev/null >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
found=$(ls "$artifacts" | head -n 1)
if [ "$status" -ne 0 ] || [ -n "$found" ] || grep -q 'ERROR: \|runtime error:' "$log"; then
    tail -n 60 "$log"
    echo "fuzz_reader: FAILED after ${runs:-?} runs (exit $status); input in $artifacts/${found:-?}"
    exit 1
fi
echo "fuzz_reader: ${runs:-?} runs in ${seconds}s, no crash, leak or sanitizer report" \
    "(corpus $(ls "$work" | wc -l) files)"
