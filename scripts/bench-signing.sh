#!/bin/bash
# Times signing and aligning a packed app of about SIZE_MB megabytes, done the
# way the build does it (JarSigner.jar, zipalign, then apksigner) against the
# same work done by hand with the JDK's jarsigner, zipalign and apksigner on
# the same archive. Prints one line per run and the medians.
#
#   scripts/bench-signing.sh [BUILD_DIR] [SIZE_MB] [RUNS]
#
# BUILD_DIR defaults to "build"; the script builds the benchmark program and
# the Java tools there. Needs aapt, zipalign, keytool, jarsigner and, for the
# second comparison, apksigner.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
size_mb=${2:-100}
runs=${3:-3}

cmake --build "$build" --target vellumet-bench-signing >/dev/null
bench="$build/bin/vellumet-bench-signing"

sdk=/usr/lib/android-sdk
zipalign=$(ls "$sdk"/build-tools/*/zipalign 2>/dev/null | head -n 1 || true)
[ -n "$zipalign" ] || zipalign=$(command -v zipalign)
apksigner=$(command -v apksigner || true)
framework=/usr/share/android-framework-res/framework-res.apk

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The staging folder: a compiled manifest, pictures as they come from a PDF
# (incompressible), some stored resources and a code file.
staging="$work/staging"
mkdir -p "$staging/assets/pages" "$work/source/res/raw"
cat >"$work/source/AndroidManifest.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android"
    package="com.korvane.bench" android:versionCode="1" android:versionName="1.0">
    <uses-sdk android:minSdkVersion="21" android:targetSdkVersion="29" />
    <application android:label="Bench" />
</manifest>
XML
resources_mb=$((size_mb / 10))
code_mb=$((size_mb / 20))
pages_mb=$((size_mb - resources_mb - code_mb))
for i in $(seq 1 8); do
    head -c $((resources_mb * 1048576 / 8)) /dev/urandom >"$work/source/res/raw/sound$i.ogg"
done
aapt package -f -M "$work/source/AndroidManifest.xml" -S "$work/source/res" -I "$framework" \
    -F "$work/compiled.apk" >/dev/null
(cd "$staging" && unzip -q "$work/compiled.apk")
head -c $((code_mb * 1048576)) /dev/urandom >"$staging/classes.dex"
page_bytes=350000
pages=$((pages_mb * 1048576 / page_bytes))
for i in $(seq 1 "$pages"); do
    head -c $page_bytes /dev/urandom >"$staging/assets/pages/page$i.jpg"
done
echo "staging folder: $(du -sm "$staging" | cut -f1) MB, $(find "$staging" -type f | wc -l) files"

password='bench "pass" word'
keytool -genkeypair -keystore "$work/bench.key" -alias bench -keyalg RSA -keysize 2048 \
    -validity 9125 -dname "CN=Bench" -storepass "$password" -keypass "$password" >/dev/null 2>&1

# An SDK folder with the aligner only, and a search path without apksigner,
# so that the build's run does exactly what jarsigner + zipalign do.
mkdir -p "$work/sdk-align/build-tools/bench" "$work/path"
ln -s "$zipalign" "$work/sdk-align/build-tools/bench/zipalign"
ln -s "$(readlink -f "$(command -v java)")" "$work/path/java"

ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/ours-v1" >"$work/hand-v1" >"$work/ours-full" >"$work/hand-full" >"$work/zip"
for run in $(seq 1 "$runs"); do
    rm -f "$work"/*.apk "$work"/out-*
    line=$(PATH="$work/path" "$bench" "$staging" "$work/out-v1.apk" "$work/bench.key" \
        "$password" bench "$work/sdk-align")
    ours_v1=${line##*sign_align_ms=}
    echo "${line#zip_ms=}" | cut -d' ' -f1 >>"$work/zip"

    unsigned="$work/out-v1.apk.unsigned.apk"
    start=$(ms)
    jarsigner -keystore "$work/bench.key" -storepass "$password" -keypass "$password" \
        -digestalg SHA-256 -sigalg SHA256withRSA "$unsigned" bench >/dev/null
    zipalign -f -p -v 4 "$unsigned" "$work/hand-v1.apk" >/dev/null
    hand_v1=$(($(ms) - start))
    echo "$ours_v1" >>"$work/ours-v1"
    echo "$hand_v1" >>"$work/hand-v1"
    printf 'run %d  JAR signature + alignment: build %6d ms   by hand %6d ms\n' \
        "$run" "$ours_v1" "$hand_v1"

    if [ -n "$apksigner" ]; then
        line=$("$bench" "$staging" "$work/out-full.apk" "$work/bench.key" "$password" bench "$sdk")
        ours_full=${line##*sign_align_ms=}
        unsigned="$work/out-full.apk.unsigned.apk"
        export BENCH_PASS="$password"
        start=$(ms)
        jarsigner -keystore "$work/bench.key" -storepass "$password" -keypass "$password" \
            -digestalg SHA-256 -sigalg SHA256withRSA "$unsigned" bench >/dev/null
        zipalign -f -p -v 4 "$unsigned" "$work/hand-full.apk" >/dev/null
        apksigner sign --ks "$work/bench.key" --ks-key-alias bench --ks-pass env:BENCH_PASS \
            --key-pass env:BENCH_PASS --v4-signing-enabled false "$work/hand-full.apk"
        hand_full=$(($(ms) - start))
        echo "$ours_full" >>"$work/ours-full"
        echo "$hand_full" >>"$work/hand-full"
        printf 'run %d  + v2/v3 with apksigner:    build %6d ms   by hand %6d ms\n' \
            "$run" "$ours_full" "$hand_full"
    fi
done

echo "median of $runs runs ($size_mb MB staging folder):"
printf '  packing (libzip)                      %6d ms\n' "$(median <"$work/zip")"
printf '  JAR signature + alignment   build %6d ms   by hand %6d ms\n' \
    "$(median <"$work/ours-v1")" "$(median <"$work/hand-v1")"
if [ -n "$apksigner" ]; then
    printf '  + v2/v3 signatures          build %6d ms   by hand %6d ms\n' \
        "$(median <"$work/ours-full")" "$(median <"$work/hand-full")"
fi
