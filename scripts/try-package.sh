#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian package on this machine for real, tries it as a desktop user would, and
# removes it again. Run as root on a machine (or CI container) that may be changed: apt installs
# the package's dependencies, and what it pulls in stays after the package is removed.
#
# Usage: try-package.sh [PACKAGE.deb]   (default: the package scripts/package.sh makes in build/)
#
# Checked after `apt-get install ./PACKAGE.deb`: the programs print their version, `man -w`
# finds each page, the desktop's MIME database sends a .nte file to the program, and under Xvfb
# the menu entry's command opens a window, as does `xdg-open` on a .nte file. Then
# `apt-get remove` must leave none of the package's files behind.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
version=$(sed -n 's/^project(Jotterwick VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=${1:-build/jotterwick_${version}_$(dpkg --print-architecture).deb}
if [ ! -f "$deb" ]; then
    "$root/scripts/package.sh"
fi
deb=$(realpath "$deb")

export DEBIAN_FRONTEND=noninteractive
needed=()
for p in xvfb xauth xdotool xdg-utils libglib2.0-bin openbox; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" = "install ok installed" ] ||
        needed+=("$p")
done
if [ ${#needed[@]} -gt 0 ]; then
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${needed[@]}" </dev/null
fi

failed=0
fail() { echo "try-package.sh: $*" >&2; failed=1; }
work=$(mktemp -d)
xvfb=
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

apt-get install -y -q "$deb" </dev/null
files=$(dpkg -L jotterwick | while read -r f; do [ -d "$f" ] || echo "$f"; done)

for program in Jotterwick nte jotterwick-setup; do
    printed=$(env -u DISPLAY "$program" --version 2>&1 || true)
    [ "$printed" = "$program $version" ] || fail "$program --version printed '$printed'"
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
    man -w "$program" >/dev/null || fail "man -w $program finds no page"
done
# xdg-utils asks the desktop's own opener (for GNOME: gio), which reads the shared MIME database;
# without a desktop it would guess the type from the file's bytes.
export XDG_CURRENT_DESKTOP=GNOME
type=$(xdg-mime query filetype "$root/src/app/resources/templates/Shopping.nte" || true)
[ "$type" = application/x-jotterwick-notes ] || fail "a .nte file has the MIME type '$type'"
handler=$(xdg-mime query default application/x-jotterwick-notes || true)
[ "$handler" = org.corvanne.Jotterwick.desktop ] || fail ".nte files open with '$handler'"

# A desktop session of a user of our own: nothing of the real user's settings is touched.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# A display of its own: TRY_DISPLAY (such as :94), or the first free one Xvfb finds.
if [ -n "${TRY_DISPLAY:-}" ]; then
    Xvfb "$TRY_DISPLAY" -screen 0 1280x900x24 >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=$TRY_DISPLAY
    sleep 1
else
    Xvfb -displayfd 3 -screen 0 1280x900x24 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 20); do [ -s "$work/display" ] && break; sleep 0.5; done
    export DISPLAY=:$(cat "$work/display")
fi
# A window manager, as on any desktop: without one keyboard focus is lost after each dialog.
openbox >/dev/null 2>&1 &
wm=$!

# Waits for a window of Jotterwick whose title holds $1; prints the process id that owns it.
window_pid() {
    for _ in $(seq 40); do
        local id
        for id in $(xdotool search --onlyvisible --class Jotterwick 2>/dev/null || true); do
            case $(xdotool getwindowname "$id") in
            *"$1"*) xdotool getwindowpid "$id"; return 0 ;;
            esac
        done
        sleep 0.5
    done
    return 1
}
# Ends the one program started here, by its process id, and waits until it is gone.
end_program() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 20); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.5
    done
}

cp "$root/src/app/resources/templates/Shopping.nte" "$work/trip.nte"
# The menu entry's command, as a desktop launcher runs it (with no file: %f is dropped).
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.corvanne.Jotterwick.desktop)
${exec_line//%f/} >"$work/menu.log" 2>&1 &
menu=$!
pid=$(window_pid Untitled) || fail "the menu entry's command '$exec_line' opened no window"
[ -z "$pid" ] || [ "$pid" = "$menu" ] || fail "the window is not the menu entry's program"
end_program "$menu"

xdg-open "$work/trip.nte" >"$work/open.log" 2>&1 || fail "xdg-open failed: $(cat "$work/open.log")"
if pid=$(window_pid trip); then
    [ "$(readlink "/proc/$pid/exe")" = /usr/bin/Jotterwick ] || fail "trip.nte opened in $pid"
    [ "${TRY_SCREENSHOT:-}" = "" ] || import -window root "$TRY_SCREENSHOT"
    end_program "$pid"
else
    fail "xdg-open on a .nte file opened no window with it"
fi

apt-get remove -y -q jotterwick </dev/null
while read -r f; do
    [ -e "$f" ] && fail "left after removal: $f"
done <<<"$files"

if [ "$failed" -ne 0 ]; then
    echo "try-package.sh: FAILED" >&2
    exit 1
fi
echo "$deb: installed, programs, pages, MIME type, menu entry and xdg-open work; removed cleanly"
