#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Rebuilds the example templates (*.nte beside this script) from their JSON sources in src/.
# Usage: build_templates.sh [PATH_TO_NTE_TOOL]
# Without an argument the nte tool of the first build tree found is used; to build one:
#   bash scripts/build.sh build-res -DJOTTERWICK_TESTS=OFF
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)

nte=${1:-}
if [ -z "$nte" ]; then
    for dir in build-res build build-test; do
        if [ -x "$root/$dir/src/nte/nte" ]; then
            nte=$root/$dir/src/nte/nte
            break
        fi
    done
fi
if [ -z "$nte" ]; then
    echo "build_templates.sh: no nte tool found; build one with:" >&2
    echo "  bash scripts/build.sh build-res -DJOTTERWICK_TESTS=OFF" >&2
    exit 1
fi

for json in "$here"/src/*.json; do
    name=$(basename "$json" .json)
    "$nte" build "$json" "$here/$name.nte"
    echo "wrote $name.nte"
done
