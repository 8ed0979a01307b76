#!/usr/bin/env bash
# Builds a 10-page magazine package from a shipped template by hand (see
# make-magazine.sh and assemble-apk.sh) and checks it with the real Android
# tools: signature, alignment, manifest, entries and their compression, and
# the app's code; then opens the reader on the unpacked package in a browser.
#
# Usage: check-apk.sh <template folder> <pictures|pdf> <plain|ads>
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[[ $# -eq 3 ]] || {
    echo "usage: $0 <template folder> <pictures|pdf> <plain|ads>" >&2
    exit 2
}
template=$1 kind=$2 variant=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

publish_id=
[[ "$variant" == ads ]] && publish_id=pub-0000000000000000
"$here/make-magazine.sh" "$template" "$kind" "$work/staging" 10 "$publish_id"
"$here/assemble-apk.sh" "$work/staging" "$work/magazine.apk" "$work"
apk="$work/magazine.apk"

# Signature and alignment.
if signature=$(apksigner verify --verbose --min-sdk-version 21 "$apk" 2>&1); then
    for scheme in "v1 scheme (JAR signing)" "v2 scheme (APK Signature Scheme v2)" \
        "v3 scheme (APK Signature Scheme v3)"; do
        grep -qF "Verified using $scheme: true" <<<"$signature" ||
            fail "no $scheme signature: $signature"
    done
else
    fail "apksigner verify: $signature"
fi
zipalign -c -p 4 "$apk" >/dev/null || fail "zipalign -c: not aligned"

# The manifest as the package manager reads it.
badging=$(aapt dump badging "$apk")
expect_badging() {
    grep -qF -- "$1" <<<"$badging" || fail "aapt dump badging lacks: $1"
}
expect_badging "sdkVersion:'21'"
expect_badging "targetSdkVersion:'36'"
expect_badging "uses-permission: name='android.permission.INTERNET'"
expect_badging "versionCode='1' versionName='template-version-name'"
expect_badging "application-label:'template-application-label'"
expect_badging "launchable-activity: name='com.korvane.vellumet.reader.MainActivity'  label='template-launcher-label'"
grep -q "native-code" <<<"$badging" && fail "aapt dump badging reports native code"
# Apps that target API 31 and newer must say whether the launcher activity
# is exported; badging does not show it, the manifest tree does.
tree=$(aapt dump xmltree "$apk" AndroidManifest.xml)
awk '/E: activity/ { inside = 1 } inside && /android:exported/ { print; exit }' <<<"$tree" |
    grep -q "0xffffffff" || fail "the launcher activity is not exported"
for scheme in https http mailto tel; do
    grep -q "android:scheme.*\"$scheme\"" <<<"$tree" || fail "no <queries> intent for $scheme"
done
if [[ "$variant" == ads ]]; then
    expect_badging "uses-permission: name='android.permission.ACCESS_NETWORK_STATE'"
else
    grep -q "ACCESS_NETWORK_STATE" <<<"$badging" && fail "the plain template asks for the network state"
fi

# Entries and how they are stored.
listing=$(zipinfo "$apk")
method_of() {
    awk -v name="$1" '$NF == name { print $6 }' <<<"$listing"
}
required=(AndroidManifest.xml classes.dex resources.arsc res/layout/main.xml res/raw/reader.html
    res/raw/reader_ads.js res/raw/flip.wav res/drawable/icon.png res/drawable/load.png
    res/drawable/thumbnail.png assets/images.xml assets/thumbnail10.png)
if [[ "$kind" == pdf ]]; then
    required+=(assets/pdffile1.pdf assets/pdfjs/pdf.min.js assets/pdfjs/pdf.worker.min.js)
else
    required+=(assets/image1.jpg assets/image10.jpg)
    grep -q " assets/pdfjs/" <<<"$listing" && fail "a magazine without PDF pages still holds pdf.js"
fi
for entry in "${required[@]}"; do
    [[ -n "$(method_of "$entry")" ]] || fail "missing entry $entry"
done
while read -r method name; do
    case "$name" in
    */) ;;
    res/* | lib/* | resources.arsc) [[ "$method" == stor ]] || fail "$name is compressed ($method)" ;;
    esac
    # Stores count every folder of lib/ as a processor type.
    case "$name" in
    lib/ | lib/*/ | lib/*/*.so) ;;
    lib/*) fail "$name is in lib/ but no native library" ;;
    esac
    if [[ "$name" == /* || "/$name/" == */../* ]]; then
        fail "the entry name $name starts with / or holds .."
    fi
done < <(awk 'NF >= 9 && $1 ~ /^-/ { print $6, $NF }' <<<"$listing")
for entry in AndroidManifest.xml classes.dex assets/images.xml; do
    [[ "$(method_of "$entry")" == defN ]] || fail "$entry is not compressed"
done

# Every file the reader page loads by a relative address is in the package.
unzip -p "$apk" res/raw/reader.html >"$work/reader.html"
while read -r ref; do
    target=$(realpath -m --relative-to=/ "/res/raw/$ref")
    [[ -n "$(method_of "$target")" ]] || fail "reader.html refers to $ref, which the package lacks"
done < <(grep -oE '(src|href)="[^":#?]+"' "$work/reader.html" | sed -E 's/^[a-z]+="(.*)"$/\1/')

# The advertising flag of the reader.
flag=false
[[ "$variant" == ads ]] && flag=true
unzip -p "$apk" res/raw/reader_ads.js | grep -q "enabled: $flag" ||
    fail "res/raw/reader_ads.js does not set enabled: $flag"

# The code: a valid dex holding the activity the manifest names, a bridge
# whose methods the web view may call, and bytecode a device accepts.
unzip -p "$apk" classes.dex >"$work/classes.dex"
dexdump -c "$work/classes.dex" >/dev/null 2>&1 || fail "dexdump -c: bad checksum"
dump=$(dexdump "$work/classes.dex" 2>/dev/null)
grep -qF "Class descriptor  : 'Lcom/korvane/vellumet/reader/MainActivity;'" <<<"$dump" ||
    fail "classes.dex lacks the activity"
grep -qF "Superclass        : 'Landroid/app/Activity;'" <<<"$dump" || fail "the activity is no Activity"
annotated=$(dexdump -a "$work/classes.dex" 2>/dev/null | awk '
    /^Annotations on method/ { name = $NF; gsub("\x27", "", name); next }
    /VISIBILITY_RUNTIME Landroid\/webkit\/JavascriptInterface;/ { print name }')
# The reader asks for bridge methods by name: bridge.native('openUrl').
mkdir -p "$work/raw"
(cd "$work/raw" && unzip -q -j "$apk" 'res/raw/*.js')
asked=$(cat "$work/raw"/*.js | grep -oE "native\('[A-Za-z0-9_]+'\)" | sed -E "s/native\('(.*)'\)/\1/" | sort -u)
for method in openUrl openMail setOrientation $asked; do
    grep -qx "$method" <<<"$annotated" ||
        fail "$method lacks a run-time @JavascriptInterface annotation"
done
# The back key asks the reader through the object the reader defines.
grep -q "window.VellumetReader = {" "$work/raw"/*.js || fail "the reader defines no window.VellumetReader"
grep -qa "window.VellumetReader" "$work/classes.dex" || fail "the app does not ask window.VellumetReader on the back key"
if ! dexcheck=$(java -cp /usr/share/java/dexlib2.jar:/usr/share/java/guava.jar \
    "$here/DexCheck.java" "$work/classes.dex" 2>&1); then
    fail "bytecode check: $dexcheck"
fi

# The reader runs on the unpacked package in a browser: first page, a PDF page.
reader_test="$here/../reader/staging.test.mjs"
if [[ -f "$reader_test" ]]; then
    mkdir -p "$work/unpacked"
    (cd "$work/unpacked" && unzip -q "$apk")
    if ! reader=$(node "$reader_test" --staging "$work/unpacked" --out "$work/screens" 2>&1); then
        fail "the reader on the unpacked package: $reader"
    fi
fi

size=$(stat -c %s "$apk")
echo "$variant template, $kind magazine of 10 pages: $size bytes"
if [[ $failures -gt 0 ]]; then
    echo "$failures failed"
    exit 1
fi
echo "all checks passed"
