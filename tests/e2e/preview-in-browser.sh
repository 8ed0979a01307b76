#!/usr/bin/env bash
# "vellumet-cli preview" of the full fixture magazine: the reader it serves
# opens on its first page, draws a PDF page and finds a page by its words in
# the browser; Ctrl+C stops it and removes its staging folder.
#
#   preview-in-browser.sh <vellumet-cli> <vellumet-fixture>
set -euo pipefail
cli=$1
fixture=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

work=$(mktemp -d)
preview=
cleanup() {
    [[ -n "$preview" ]] && kill "$preview" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"

project=$("$fixture" full "$work/magazine")
"$cli" preview --project "$project" --no-browser >"$work/address" 2>"$work/errors" &
preview=$!
for _ in $(seq 600); do
    [[ -s "$work/address" ]] && break
    kill -0 "$preview" 2>/dev/null || { cat "$work/errors" >&2; exit 1; }
    sleep 0.1
done
address=$(head -n1 "$work/address")
[[ "$address" == http://127.0.0.1:*/res/raw/reader.html ]] || { echo "unexpected address: $address" >&2; exit 1; }
staging=$(find "$TMPDIR/korvane/Vellumet" -mindepth 1 -maxdepth 1 -type d -name "Tessaro*")
[[ -f "$staging/assets/images.xml" ]] || { echo "no staging folder below $TMPDIR" >&2; exit 1; }
[[ ! -e "$staging"/*.apk ]]

mkdir -p "$work/shots"
(cd "$root/tests/reader" && node staging.test.mjs --url "$address" --out "$work/shots")

kill -INT "$preview"
wait "$preview"
preview=
[[ ! -e "$staging" ]] || { echo "the staging folder was left behind: $staging" >&2; exit 1; }
echo "preview served $address and cleaned up"
