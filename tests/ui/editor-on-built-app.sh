#!/usr/bin/env bash
# A magazine whose objects were drawn in the page editor, built by the
# headless front end and opened in the reader: each object shows in its place.
#
#   editor-on-built-app.sh <editor_magazine> <vellumet-cli>
set -euo pipefail
editor=$1
cli=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"

project=$("$editor" "$work/magazine")
printf 'editor-secret\n' > "$work/password"
"$cli" new-key --keystore "$work/editor.key" --password-file "$work/password" --name Editor >/dev/null
"$cli" build --project "$project" --keystore "$work/editor.key" \
    --storepass-file "$work/password" --out "$work/magazine.apk" >/dev/null
mkdir "$work/app"
unzip -q "$work/magazine.apk" -d "$work/app"

mkdir -p "$work/shots"
cd "$root/tests/reader"
# Not exec: the work folder is removed when the check ends.
node objects_placed.test.mjs --staging "$work/app" --expect "$work/magazine/objects.json" \
    --out "$work/shots"
