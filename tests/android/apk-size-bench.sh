#!/usr/bin/env bash
# Prints the package size of a 10-page picture magazine and of a 10-page PDF
# magazine, each assembled by hand from a shipped template (see
# make-magazine.sh and assemble-apk.sh), with what makes up each size.
#
# Usage: apk-size-bench.sh <program folder> [pages]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ $# -ge 1 && $# -le 2 ]] || {
    echo "usage: $0 <program folder> [pages]" >&2
    exit 2
}
program=$1 pages=${2:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Bytes the entries whose names match the pattern take in the package.
stored_bytes() {
    unzip -v "$apk" | awk -v pattern="$1" '$NF ~ pattern && $2 ~ /^(Stored|Defl)/ { n += $3 } END { print n + 0 }'
}

printf '%-12s %-14s %12s %8s %10s %10s %10s %10s\n' template magazine "apk bytes" MiB assets lib res code
for template in Tessaro TessaroAdMob; do
    # "+large": with the larger thumbnails the reader's overview shows.
    for kind in pictures pictures+large pdf pdf+large; do
        LARGE_THUMBNAILS=$([[ "$kind" == *+large ]] && echo 1 || echo 0) \
            "$here/make-magazine.sh" "$program/Resources/$template" "${kind%+large}" "$work/staging" "$pages" >/dev/null
        apk="$work/$template-$kind.apk"
        "$here/assemble-apk.sh" "$work/staging" "$apk" "$work"
        size=$(stat -c %s "$apk")
        printf '%-12s %-14s %12d %8s %10d %10d %10d %10d\n' "$template" "$kind" "$size" \
            "$(awk -v s="$size" 'BEGIN { printf "%.2f", s / 1048576 }')" \
            "$(stored_bytes '^assets/')" "$(stored_bytes '^lib/')" \
            "$(stored_bytes '^(res/|resources.arsc)')" "$(stored_bytes '^classes.dex$')"
    done
done
echo "(assets, lib, res, code: bytes as stored in the package; pages: $pages A4 pages, pictures as 150 dpi JPEG quality 85, PDF as vector pages)"
