#!/bin/sh
# Drags an object over a 3000 x 4000 page with 50 objects and prints the time
# per mouse-move step (the goal: under 16 ms).
# Usage: scripts/bench-pageeditor.sh [build folder] [steps]
set -e
build=${1:-build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec "$build/bin/bench_pageeditor" ${2:-300}
