#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, but only those that are missing,
# so a second run costs nothing.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    clang libclang-rt-14-dev
    libbenchmark-dev
    xvfb xauth
)
# Text measurements in the GUI tests need a real font.
packages+=(fonts-dejavu-core)
# nte build reads JSON strictly, with this parser.
packages+=(nlohmann-json3-dev)
# Markdown files are read with the CommonMark reference parser.
packages+=(libcmark-dev)
# Files are told apart by a digest of their bytes, taken as they are read and written.
packages+=(libxxhash-dev)
# TreeLine files may be gzip-compressed; CherryTree keeps its .ctb documents in SQLite, read
# through Qt's SQL module and its SQLite driver.
packages+=(zlib1g-dev libqt6sql6-sqlite)
# The SQLite library itself, under Qt's driver, bounds what a query of a .ctb may cost.
packages+=(libsqlite3-dev)
# The install test checks the desktop entry, the MIME package and the metainfo with the desktop's
# own tools.
packages+=(desktop-file-utils shared-mime-info appstream)
# The manual pages are written in scdoc; the package is made with dpkg-shlibdeps and checked with
# lintian and man.
packages+=(scdoc dpkg-dev lintian man-db)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi
