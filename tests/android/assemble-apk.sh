#!/usr/bin/env bash
# Packs a staging folder into a signed, aligned package the way the build
# does, with the stock tools: top-level files but resources.arsc and assets/
# compressed, resources.arsc, res/ and lib/ stored, aligned to 4 bytes, then
# signed with a throwaway key by every scheme (v1, v2, v3).
#
# Usage: assemble-apk.sh <staging folder> <package file> <work folder>
# The work folder keeps the throwaway key store between runs.
set -euo pipefail

[[ $# -eq 3 ]] || {
    echo "usage: $0 <staging folder> <package file> <work folder>" >&2
    exit 2
}
staging=$(cd "$1" && pwd)
mkdir -p "$(dirname "$2")" "$3"
out=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(cd "$3" && pwd)

store="$work/throwaway.keystore"
if [[ ! -f "$store" ]]; then
    keytool -genkeypair -keystore "$store" -storepass throwaway -keypass throwaway \
        -alias magazine -keyalg RSA -keysize 2048 -validity 10000 \
        -dname "CN=Vellumet test, O=Vellumet" >/dev/null 2>&1
fi

archive="$work/unsigned.zip"
rm -f "$archive"
(
    cd "$staging"
    compressed=()
    stored=()
    for entry in *; do
        case "$entry" in
        res | lib | resources.arsc) stored+=("$entry") ;;
        *) compressed+=("$entry") ;;
        esac
    done
    zip -q -X -r "$archive" "${compressed[@]}"
    if [[ ${#stored[@]} -gt 0 ]]; then
        zip -q -X -r -0 "$archive" "${stored[@]}"
    fi
)

# Apps that target API 30 and newer need a v2 signature or newer; apksigner
# signs after the alignment, which it keeps.
aligned="$work/aligned.zip"
zipalign -p -f 4 "$archive" "$aligned"
apksigner sign --ks "$store" --ks-pass pass:throwaway --key-pass pass:throwaway \
    --ks-key-alias magazine --v1-signing-enabled true --v2-signing-enabled true \
    --v3-signing-enabled true --out "$out" "$aligned"
rm -f "$archive" "$aligned"
