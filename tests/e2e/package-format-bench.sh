#!/usr/bin/env bash
# Not a test: builds the full fixture magazine as an APK and as an App Bundle
# with the headless front end and prints each package's size and build time.
#
# Usage: package-format-bench.sh <vellumet-cli> <vellumet-fixture>
set -euo pipefail

[[ $# -eq 2 ]] || {
    echo "usage: $0 <vellumet-cli> <vellumet-fixture>" >&2
    exit 2
}
cli=$1 fixture=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"

project=$("$fixture" full "$work/magazine")
printf 'bench-secret\n' >"$work/password"
"$cli" new-key --keystore "$work/bench.key" --password-file "$work/password" --name Bench >/dev/null

printf '%-6s %12s %10s\n' format bytes seconds
for format in apk aab; do
    start=$(date +%s%N)
    "$cli" build --project "$project" --keystore "$work/bench.key" \
        --storepass-file "$work/password" --format "$format" --out "$work/magazine.$format" >/dev/null
    end=$(date +%s%N)
    ms=$(((end - start) / 1000000))
    printf '%-6s %12d %6d.%03d\n' "$format" "$(stat -c %s "$work/magazine.$format")" \
        $((ms / 1000)) $((ms % 1000))
done
