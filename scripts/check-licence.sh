#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists every source file of the repository whose first lines do not state its licence, and fails
# if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
missing=0
while IFS= read -r -d '' file; do
    case "$file" in
    *.cpp | *.h | *.h.in | *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt | .ci/run) ;;
    *) continue ;;
    esac
    if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
        echo "no licence line: $file"
        missing=1
    fi
done < <(git ls-files -z 2>/dev/null || find . -type f -not -path './build*' -printf '%P\0')
exit $missing
