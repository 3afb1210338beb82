#!/usr/bin/env bash
# Installs what is missing, builds, and starts Jotterwick (optionally with a .nte file).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" --gui
"$root/scripts/build.sh" "$root/build" -DJOTTERWICK_TESTS=OFF
if [ -x "$root/build/handheld/Jotterwick" ]; then
    exec "$root/build/handheld/Jotterwick" "$@"
fi
exec "$root/build/tools/nte/nte" --help
