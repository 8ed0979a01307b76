#!/bin/sh
# Renders an 80-page text-and-picture PDF, made with Ghostscript, at 96 dpi
# three ways and prints the times and ratios: the single Ghostscript
# command, one Ghostscript process per core, the built-in renderer.
# Usage: scripts/bench-pdf.sh [build folder] [work folder] [pages] [dpi]
set -e
build=${1:-build}
work=${2:-${TMPDIR:-/tmp}/vellumet-bench-pdf}
cmake --build "$build" --target vellumet-bench-pdf >/dev/null
exec "$build/bin/vellumet-bench-pdf" "$work" "${3:-80}" "${4:-96}"
