#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: the tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, a bounded fuzzing run of the file reader, the plain build (with the
# benchmarks, built but not run, so they keep compiling) and its tests, and last the Debian
# package made from that tested build and checked.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== sanitizers"
"$root/scripts/build.sh" build-asan -DJOTTERWICK_WERROR=ON -DJOTTERWICK_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

echo "== fuzzing"
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}"

echo "== build and test"
"$root/scripts/build.sh" build-test -DJOTTERWICK_WERROR=ON -DJOTTERWICK_BENCH=ON
ctest --test-dir build-test --output-on-failure --no-tests=error -j "$jobs"

echo "== package"
"$root/scripts/package.sh" build-test
