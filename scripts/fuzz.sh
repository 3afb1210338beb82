#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzing tree (clang, ASan + UBSan + libFuzzer) and fuzzes, for a bounded time in all,
# the document reader, the JSON reader of `nte build` and each importer (OPML, Markdown, indented
# text, TreeLine, CherryTree XML and SQLite). Any crash, leak, timeout, sanitizer report or
# memory beyond a target's limit fails the run.
#
# Usage: fuzz.sh [SECONDS]   (default 60)
#
# The time is split: a quarter for the document reader, a sixth for the JSON reader, the rest in
# equal parts for the importers. For a longer hunt just give it more time, e.g.
# `scripts/fuzz.sh 3600`. Each run works in a fresh build-fuzz/run.* folder, one subfolder per
# target seeded from fuzz/corpus/, fuzz/corpus_json/ or fuzz/corpus_import/FORMAT/ (which are only
# read), so runs side by side do not disturb each other. The folder is removed after a clean run
# unless KEEP_RUN=1; after a failure it stays, with the failing input in TARGET/artifacts/
# (crash-*, leak-*, timeout-*, oom-*).
# Replay one with: build-fuzz/fuzz/TARGET FILE (fuzz_reader, fuzz_json, fuzz_opml, ...).
# FUZZ_BUILD names another build folder than build-fuzz.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
seconds=${1:-60}
build=${FUZZ_BUILD:-build-fuzz}

# Only the fuzzer and what it links are built: the rest of the tree has its own builds.
options=(-DCMAKE_CXX_COMPILER=clang++ -DJOTTERWICK_FUZZ=ON -DJOTTERWICK_TESTS=OFF
    -DJOTTERWICK_WERROR=ON)
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
else
    cmake "$build" "${options[@]}" >/dev/null
fi
importers=(opml markdown text trln ctd ctb)
cmake --build "$build" --target fuzz_reader fuzz_json "${importers[@]/#/fuzz_}"

run=$(mktemp -d "$root/$build/run.XXXXXX")
failed=0

# fuzz TARGET SEED_FOLDER SECONDS MAX_LEN RSS_MB MALLOC_MB: one bounded run of one target in
# $run/TARGET, its memory bounded in all (RSS_MB) and for any one allocation (MALLOC_MB).
fuzz() {
    local target=$1 seeds=$2 time=$3 max_len=$4 rss=$5 malloc=$6
    local dir="$run/$target"
    mkdir -p "$dir/corpus" "$dir/artifacts"
    cp "$seeds"/* "$dir/corpus/"
    local log="$dir/$target.log" status=0
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/$target" -max_total_time="$time" -rss_limit_mb="$rss" \
        -malloc_limit_mb="$malloc" -max_len="$max_len" -timeout=10 -detect_leaks=1 \
        -print_final_stats=1 -artifact_prefix="$dir/artifacts/" \
        "$dir/corpus" </dev/null >"$log" 2>&1 || status=$?
    local runs found
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    found=$(ls "$dir/artifacts")
    if [ "$status" -ne 0 ] || [ -n "$found" ] || grep -q 'ERROR: \|runtime error:' "$log"; then
        tail -n 60 "$log"
        echo "$target: FAILED after ${runs:-?} runs (exit $status); see $dir"
        failed=1
        return
    fi
    echo "$target: ${runs:-?} runs in ${time}s, no crash, leak or sanitizer report" \
        "(corpus grew from $(ls "$seeds" | wc -l) to $(ls "$dir/corpus" | wc -l) inputs)"
}

# A quarter of the time for the document reader, a sixth for the JSON reader, the rest shared by
# the importers; every target gets at least a second.
at_least_one() { [ "$1" -ge 1 ] && echo "$1" || echo 1; }
reader_seconds=$(at_least_one $((seconds / 4)))
json_seconds=$(at_least_one $((seconds / 6)))
import_seconds=$(at_least_one $(((seconds - reader_seconds - json_seconds) / ${#importers[@]})))
# Neither reader needs more than a few times its input; 2 GB only catches a runaway allocation.
# 4 KB inputs reach every record and length form except those only a much longer string uses.
fuzz fuzz_reader fuzz/corpus "$reader_seconds" 4096 2048 2048
# JSON needs no long input to reach every path of the reader.
fuzz fuzz_json fuzz/corpus_json "$json_seconds" 4096 2048 2048
# An import may build an outline of 16 times its input plus 64 MB and needs a few times that
# while it reads (a compressed TreeLine file may hold a value of 64 MB): past 1 GB in all, or
# 256 MB at once, a small input has been made huge. A .ctb seed is a database of a few pages.
for format in "${importers[@]}"; do
    max_len=4096
    [ "$format" = ctb ] && max_len=16384
    fuzz "fuzz_$format" "fuzz/corpus_import/$format" "$import_seconds" "$max_len" 1024 256
done

if [ "$failed" -ne 0 ]; then
    exit 1
fi
if [ "${KEEP_RUN:-0}" = 1 ]; then
    echo "run kept in $run"
else
    rm -rf "$run"
fi
