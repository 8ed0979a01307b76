#!/usr/bin/env bash
# Builds the full fixture magazine with the headless front end, unpacks the
# app and runs the reader's browser checks on the unpacked files, served on
# loopback: the first page shows, a PDF page is drawn, the search finds a page.
#
#   reader-on-built-app.sh <vellumet-cli> <vellumet-fixture>
set -euo pipefail
cli=$1
fixture=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Settings, keys and staging folders stay inside the work folder.
export HOME="$work/home" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"

project=$("$fixture" full "$work/magazine")
printf 'reader-secret\n' > "$work/password"
"$cli" new-key --keystore "$work/reader.key" --password-file "$work/password" --name Reader >/dev/null
"$cli" build --project "$project" --keystore "$work/reader.key" \
    --storepass-file "$work/password" --out "$work/magazine.apk" >/dev/null
mkdir "$work/app"
unzip -q "$work/magazine.apk" -d "$work/app"

mkdir -p "$work/shots"
cd "$root/tests/reader"
exec node staging.test.mjs --staging "$work/app" --out "$work/shots"
