#!/usr/bin/env bash
# Times a headless build of a generated picture magazine against the same
# work done by hand with the plain tools on the same files: copying the
# template and the pages, zip with the build's per-folder compression,
# jarsigner and zipalign. Prints both times and their ratio.
#
#   scripts/bench-build.sh [--build DIR] [--pages N] [--page-bytes BYTES] [--runs N] [--keep]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
pages=200
page_bytes=300000
runs=1
keep=0
while [[ $# -gt 0 ]]; do
    case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --pages) pages=$2; shift 2 ;;
    --page-bytes) page_bytes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--pages N] [--page-bytes BYTES] [--runs N] [--keep]" >&2; exit 2 ;;
    esac
done

cli="$build/bin/vellumet-cli"
fixture="$build/tests/vellumet-fixture"
template="$build/bin/Resources/Tessaro"
for need in "$cli" "$fixture" "$template/AndroidManifest.xml"; do
    [[ -e "$need" ]] || { echo "missing $need: build the project first" >&2; exit 1; }
done

work=$(mktemp -d)
[[ $keep -eq 1 ]] && echo "work folder: $work" || trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
divide() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

echo "Generating $pages pages of about $page_bytes bytes (1654 x 2339)..."
project=$("$fixture" bench "$work/magazine" --pages "$pages" --page-bytes "$page_bytes")
total_bytes=$(du -cb "$work"/magazine/page*.jpg | tail -1 | cut -f1)
echo "  $pages pages, $((total_bytes / pages)) bytes per page on average"

password=bench-secret
"$cli" new-key --keystore "$work/bench.key" --password "$password" --name Bench >/dev/null
sync
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# The program's build, every step included.
program_build() {
    local start
    start=$(now)
    VELLUMET_STOREPASS=$password "$cli" build --project "$project" --keystore "$work/bench.key" \
        --out "$work/program.apk" --verbose 2> "$work/steps.log" >/dev/null
    program_time=$(elapsed "$start" "$(now)")
}

# The same work by hand.
hand_build() {
    local staging="$work/by-hand" start k page code
    rm -rf "$staging" "$work/by-hand.zip" "$work/by-hand.apk"
    start=$(now)
    hand_steps=()
    mark() { hand_steps+=("$(printf '%8.2f s  %s' "$(elapsed "$start" "$(now)")" "$1")"); }
    mark "copying the template and the pages"
    mkdir -p "$staging/assets" "$staging/res"
    cp -r "$template/res/drawable" "$template/res/raw" "$template/res/layout" "$staging/res/"
    # A magazine of pictures only has no use for the PDF renderer's "lib".
    cp "$template/resources.arsc" "$template/AndroidManifest.xml" "$staging/"
    # The code file stands in for the deciphered one: same size, plain copy.
    for code in "$template"/*; do
        case "$(basename "$code")" in
        res | lib | resources.arsc | AndroidManifest.xml | assembly-descriptor.xml) ;;
        *) cp "$code" "$staging/classes.dex" ;;
        esac
    done
    k=0
    for page in "$work"/magazine/page*.jpg; do
        k=$((k + 1))
        cp "$page" "$staging/assets/image$k.jpg"
    done
    mark "zip"
    (
        cd "$staging"
        zip -q -r -0 "$work/by-hand.zip" res
        zip -q -r "$work/by-hand.zip" assets AndroidManifest.xml classes.dex resources.arsc
    )
    mark "jarsigner"
    jarsigner -keystore "$work/bench.key" -storepass "$password" "$work/by-hand.zip" bench >/dev/null
    mark "zipalign"
    zipalign -f 4 "$work/by-hand.zip" "$work/by-hand.apk"
    mark "done"
    hand_time=$(elapsed "$start" "$(now)")
}

# Runs alternate so that a change in the machine's load hits both sides.
program_times=()
hand_times=()
ratios=()
for ((run = 1; run <= runs; run++)); do
    program_build
    hand_build
    program_times+=("$program_time")
    hand_times+=("$hand_time")
    ratios+=("$(divide "$program_time" "$hand_time")")
    printf 'run %d: program %.2f s, by hand %.2f s, ratio %.2f\n' "$run" "$program_time" \
        "$hand_time" "${ratios[-1]}"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '\nBuild steps of the program, last run (time at the start of each step):\n'
sed 's/^/  /' "$work/steps.log"
printf '\nThe same steps by hand, last run (time at the start of each step):\n'
printf '  %s\n' "${hand_steps[@]}"
printf '\nMedian of %d run(s), load average before: %s\n' "$runs" "$load_before"
printf '%-28s %8.2f s\n' "vellumet-cli build" "$(median "${program_times[@]}")"
printf '%-28s %8.2f s\n' "the same steps by hand" "$(median "${hand_times[@]}")"
printf '%-28s %8.2f\n' "ratio" "$(median "${ratios[@]}")"
printf '%-28s %8.2f MB, by hand %.2f MB\n' "package size" \
    "$(divide "$(stat -c %s "$work/program.apk")" 1000000)" \
    "$(divide "$(stat -c %s "$work/by-hand.apk")" 1000000)"
