#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package and checks it, without changing the machine it runs on.
#
# Usage: package.sh [BUILD_DIR]
#
# Without BUILD_DIR it builds the program in build/ (the tree scripts/run.sh uses); with one it
# packages that tree as it is built (scripts/test.sh passes its tested tree). The package lands in
# BUILD_DIR as jotterwick_<version>_<arch>.deb and is then checked:
#   - lintian reports neither errors nor warnings;
#   - it holds exactly the files listed in packaging/contents.txt, owned by root;
#   - it installs into a throw-away root (dpkg --root) where the programs print their version,
#     man finds the pages and the desktop's MIME and application caches send .nte files to the
#     program; it is then purged, and nothing of it may be left.
# scripts/try-package.sh installs it on the machine for real.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh"

if [ $# -gt 0 ]; then
    build=$1
else
    build=build
    "$root/scripts/build.sh" "$build" -DJOTTERWICK_TESTS=OFF
fi
version=$(sed -n 's/^project(Jotterwick VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$build/jotterwick_${version}_$(dpkg --print-architecture).deb"
rm -f "$deb"
cmake --build "$build" --target package >"$build/package.log" 2>&1 ||
    { cat "$build/package.log" >&2; exit 1; }
[ -f "$deb" ] || { echo "package.sh: $deb was not made" >&2; exit 1; }
echo "made $deb"

failed=0
fail() { echo "package.sh: $*" >&2; failed=1; }

# lintian warns when run as root; that says nothing about the package.
report=$(lintian --fail-on none "$deb" 2>&1 | grep -v '^running with root privileges' || true)
if grep -q '^[EW]: ' <<<"$report"; then
    fail "lintian reports errors or warnings:"
    echo "$report" >&2
fi

listed=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' <<<"$listed" | sort)
if ! diff -u <(sort packaging/contents.txt) <(echo "$files") >&2; then
    fail "the package's files differ from packaging/contents.txt (- expected, + packed)"
fi
if awk '$2 != "root/root"' <<<"$listed" | grep -q .; then
    fail "files not owned by root:"
    awk '$2 != "root/root"' <<<"$listed" >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
target="$work/root"
mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates" "$target/var/lib/dpkg/triggers"
touch "$target/var/lib/dpkg/status" "$target/var/lib/dpkg/available"
# The libraries it depends on are this machine's, not the empty root's. A slim container's dpkg
# set-up may leave out manual pages and documents; the check is of the package, so all is kept.
dpkg --root="$target" --log=/dev/null --force-depends --path-include='*' -i "$deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "dpkg could not install the package"; }

for program in Jotterwick nte jotterwick-setup; do
    printed=$(env -u DISPLAY -u WAYLAND_DISPLAY "$target/usr/bin/$program" --version 2>&1 || true)
    [ "$(head -n 1 <<<"$printed")" = "$program $version" ] ||
        fail "$program --version printed '$printed', not '$program $version' first"
    grep -q 'GNU GPL version 3 or later' <<<"$printed" ||
        fail "$program --version does not state its licence"
done
for page in Jotterwick nte jotterwick-setup; do
    found=$(man -w -M "$target/usr/share/man" "$page" 2>/dev/null || true)
    [ "$found" = "$target/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page found '$found'"
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$found" 2>&1 >/dev/null || true)
    [ -z "$warnings" ] || fail "the page of $page has roff warnings: $warnings"
done

# What a desktop does after installing: refresh its caches (here in a copy, so the purge below
# sees only the package's files), then look up which program opens a .nte file.
share="$work/share"
cp -a "$target/usr/share" "$share"
XDG_DATA_HOME="$share" XDG_DATA_DIRS="$share" update-mime-database "$share/mime" >/dev/null
update-desktop-database "$share/applications"
grep -qx 'application/x-jotterwick-notes:\*\.nte' <(cut -d: -f2,3 "$share/mime/globs2") ||
    fail "the MIME database does not map *.nte to application/x-jotterwick-notes"
grep -qx 'application/x-jotterwick-notes=org.corvanne.Jotterwick.desktop;' \
    "$share/applications/mimeinfo.cache" ||
    fail "the desktop database does not open application/x-jotterwick-notes with Jotterwick"
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/org.corvanne.Jotterwick.desktop")
[ -x "$target/usr/bin/${exec_line%% *}" ] || fail "the menu entry starts '$exec_line', not installed"

dpkg --root="$target" --log=/dev/null --purge jotterwick >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; fail "dpkg could not remove the package"; }
left=$(find "$target" -mindepth 1 -path "$target/var" -prune -o -print)
[ -z "$left" ] || fail "purging left files behind: $left"

if [ "$failed" -ne 0 ]; then
    echo "package.sh: $deb FAILED its checks" >&2
    exit 1
fi
echo "$deb: lintian clean, $(wc -l <packaging/contents.txt) files as listed," \
    "installs, works and purges cleanly in a throw-away root"
