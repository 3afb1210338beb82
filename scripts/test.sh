#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the plain build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded fuzzing run of the file reader.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== build and test"
"$root/scripts/build.sh" build-test -DJOTTERWICK_WERROR=ON
ctest --test-dir build-test --output-on-failure -j "$jobs"

echo "== sanitizers"
"$root/scripts/build.sh" build-asan -DJOTTERWICK_WERROR=ON -DJOTTERWICK_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzzing"
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-60}"
