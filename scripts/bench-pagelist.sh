#!/bin/sh
# Loads generated picture magazines of 100 and 1,000 pages (1654 x 2339 JPEG)
# through the Load command's code and prints the figures of each load: a
# first load with an empty thumbnail cache, then a second, cached one.
# Usage: scripts/bench-pagelist.sh [build folder] [work folder]
set -e
build=${1:-build}
work=${2:-${TMPDIR:-/tmp}/vellumet-bench-pagelist}
bench="$build/bin/bench_pagelist"
export QT_QPA_PLATFORM=offscreen
for pages in 100 1000; do
    project=$("$bench" make "$work/pictures$pages" "$pages")
    home="$work/home$pages"
    rm -rf "$home"
    mkdir -p "$home"
    echo "first load:  $("$bench" load "$home" "$project")"
    echo "cached load: $("$bench" load "$home" "$project")"
done
