#!/usr/bin/env bash
# Builds the two app templates, "Tessaro" (the plain reader) and
# "TessaroAdMob" (the reader with a banner strip), into the given folder
# (the program's Resources/ folder). Each template is a compiled app without
# its assets: res/ and resources.arsc and AndroidManifest.xml as the resource
# compiler wrote them, assets/pdfjs/ with the PDF renderer, and the code file
# reader.bin, the app's classes.dex enciphered with the program's key; and
# bundle/ with the manifest, the resource table and the compiled XML in the
# protocol-buffer form an App Bundle carries.
#
# Usage: android/build-templates.sh <output folder> [<work folder>]
#
# Needs java, the smali assembler, aapt and the framework resources of the
# Debian packages, and node_modules/pdfjs-dist from "npm ci" at the root.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
template="$here/template"
reader="$here/reader"

fail() {
    echo "build-templates: $*" >&2
    exit 1
}

[[ $# -ge 1 && $# -le 2 ]] || fail "usage: $0 <output folder> [<work folder>]"
mkdir -p "$1"
out=$(cd "$1" && pwd)
if [[ $# -eq 2 ]]; then
    mkdir -p "$2"
    work=$(cd "$2" && pwd)
else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
fi

framework=${ANDROID_FRAMEWORK_RES:-/usr/share/android-framework-res/framework-res.apk}
pdfjs="$root/node_modules/pdfjs-dist"

[[ -f "$framework" ]] || fail "the Android framework resources are missing ($framework): install the package android-framework-res"
command -v aapt >/dev/null || fail "aapt is missing: install the package aapt"
command -v aapt2 >/dev/null || fail "aapt2 is missing: install the package aapt"
command -v java >/dev/null || fail "java is missing: install a Java runtime"
[[ -f "$reader/reader.html" ]] || fail "the reader page $reader/reader.html is missing"
for f in legacy/build/pdf.min.js legacy/build/pdf.worker.min.js cmaps standard_fonts; do
    [[ -e "$pdfjs/$f" ]] || fail "$pdfjs/$f is missing: run \"npm ci\" in $root first"
done

key=$(sed -n 's/.*TemplateCipherKey\[\] = "\(.*\)";.*/\1/p' "$root/publish/templatekey.h")
[[ ${#key} -eq 11 ]] || fail "cannot read the 11-character key from publish/templatekey.h"

smali() {
    if command -v smali >/dev/null; then
        command smali "$@"
    else
        java -cp "/usr/share/java/smali.jar:/usr/share/java/dexlib2.jar:/usr/share/java/smali-util.jar:/usr/share/java/antlr3-runtime.jar:/usr/share/java/guava.jar:/usr/share/java/jcommander.jar" \
            org.jf.smali.Main "$@"
    fi
}

# Resource file names become resource names: lower-case letters, digits and
# "_", plus the extension.
check_raw_name() {
    [[ "$1" =~ ^[a-z][a-z0-9_]*\.[a-z0-9]+$ ]] ||
        fail "$2/$1: a file for res/raw/ needs a lower-case name of letters, digits and _ with one extension"
}

# Pictures and the page-turn sound are made, not stored.
art="$work/art"
rm -rf "$art"
java "$template/generators/TemplateArt.java" "$art"

# The code is the same for both templates: it finds its resources by numbers
# fixed in res/values/public.xml.
smali assemble --api 21 -o "$work/classes.dex" "$template/smali"

# build_template <folder name> <variant>
build_template() {
    local name=$1 variant=$2
    local stage="$work/$variant"
    local res="$stage/res"
    rm -rf "$stage"
    mkdir -p "$res/raw"
    cp -R "$template/res/." "$res/"
    cp -R "$art/." "$res/"

    # The reader's files, then the variant's files of the same names over them.
    local from f
    for from in "$reader" "$reader/variants/$variant"; do
        for f in "$from"/reader*.html "$from"/reader*.css "$from"/reader*.js; do
            [[ -f "$f" ]] || continue
            check_raw_name "$(basename "$f")" "$from"
            cp "$f" "$res/raw/"
        done
    done

    aapt package -f -M "$template/$variant/AndroidManifest.xml" -S "$res" -I "$framework" \
        -F "$stage/resources.ap_"

    # The same resources for App Bundles. This aapt2 predates <queries> and
    # only warns about it; the element is kept.
    rm -rf "$stage/compiled.zip" "$stage/proto.ap_"
    aapt2 compile --dir "$res" -o "$stage/compiled.zip"
    aapt2 link --proto-format --warn-manifest-validation -I "$framework" \
        --manifest "$template/$variant/AndroidManifest.xml" -o "$stage/proto.ap_" \
        "$stage/compiled.zip" 2>&1 | { grep -v "unexpected element <queries>" || true; } >&2

    local next="$out/$name.new"
    rm -rf "$next"
    mkdir -p "$next/bundle"
    (cd "$next" && unzip -q "$stage/resources.ap_")
    (cd "$next/bundle" && unzip -q "$stage/proto.ap_" AndroidManifest.xml resources.pb 'res/*.xml')

    # Below assets/, not lib/: stores take every folder of lib/ for native
    # code of one processor type.
    mkdir -p "$next/assets/pdfjs"
    cp "$pdfjs/legacy/build/pdf.min.js" "$pdfjs/legacy/build/pdf.worker.min.js" "$next/assets/pdfjs/"
    cp -R "$pdfjs/cmaps" "$pdfjs/standard_fonts" "$next/assets/pdfjs/"

    java "$template/generators/Rc4.java" "$key" "$work/classes.dex" "$next/reader.bin"

    rm -rf "${out:?}/$name"
    mv "$next" "$out/$name"
    echo "build-templates: $out/$name (code file digest $(md5sum "$out/$name/reader.bin" | cut -d' ' -f1))"
}

build_template Tessaro plain
build_template TessaroAdMob ads
