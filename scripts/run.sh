#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts Jotterwick (optionally with a .nte file).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" --gui
"$root/scripts/build.sh" "$root/build" -DJOTTERWICK_TESTS=OFF
bin="$root/build/src/app"

# What an installation would record: where the templates are and which version this is. Values
# the user already has are left alone.
conf="${XDG_CONFIG_HOME:-$HOME/.config}/CorvanneSoftware/Jotterwick.conf"
mkdir -p "$(dirname "$conf")"
touch "$conf"
version=$(sed -n 's/^project(Jotterwick VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
ensure_value() { # section key value
    local section=$1 key=$2 value=$3
    if ! grep -q "^\[$section\]" "$conf"; then
        printf '\n[%s]\n%s=%s\n' "$section" "$key" "$value" >>"$conf"
    elif ! awk -v s="[$section]" -v k="$key=" \
        '$0==s{ins=1;next} /^\[/{ins=0} ins && index($0,k)==1{found=1} END{exit !found}' "$conf"; then
        awk -v s="[$section]" -v line="$key=$value" \
            '{print} $0==s{print line}' "$conf" >"$conf.new" && mv "$conf.new" "$conf"
    fi
}
ensure_value InstallInfo InstallDir "$bin/templates"
ensure_value Version Version "$version"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: set DISPLAY (for example run Xvfb :99 & and DISPLAY=:99)," \
         "or QT_QPA_PLATFORM=offscreen." >&2
fi
exec "$bin/Jotterwick" "$@"
