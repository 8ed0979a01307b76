#!/usr/bin/env bash
# Lays out a staging folder the way the build does, from a shipped template
# and a generated magazine, without the program's own build code: the template
# copied with its code file deciphered, magazine pages drawn by Ghostscript,
# and the page list "images.xml".
#
# Usage: make-magazine.sh <template folder> <pictures|pdf> <staging folder> [pages] [publish id]
#   pictures: every page is a JPEG picture (image<k>.jpg, 150 dpi A4);
#             pdf.js (assets/pdfjs/) is removed, as the build does when no
#             page is a PDF page.
#   pdf:      every page is a page of one PDF file (pdffile1.pdf); pdf.js stays.
# With LARGE_THUMBNAILS=1 each page also gets the larger thumbnail the build
# writes for the reader's overview (thumbnail<k>_large.jpg, 240 pixels wide).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)

[[ $# -ge 3 && $# -le 5 ]] || {
    echo "usage: $0 <template folder> <pictures|pdf> <staging folder> [pages] [publish id]" >&2
    exit 2
}
template=$1 kind=$2 staging=$3 pages=${4:-10} publish_id=${5:-}
case "$kind" in pictures | pdf) ;; *) echo "unknown kind: $kind" >&2; exit 2 ;; esac

key=$(sed -n 's/.*TemplateCipherKey\[\] = "\(.*\)";.*/\1/p' "$root/publish/templatekey.h")

rm -rf "$staging"
mkdir -p "$staging/assets"
cp -R "$template/res" "$template/assets" "$template/resources.arsc" "$template/AndroidManifest.xml" "$staging/"
[[ -d "$template/lib" ]] && cp -R "$template/lib" "$staging/"
java "$root/android/template/generators/Rc4.java" "$key" "$template/reader.bin" "$staging/classes.dex"

# Magazine pages: a coloured title band, a photo-like block of overlapping
# discs and three columns of text, different on every page.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/magazine.ps" <<EOF
%!PS
<< /PageSize [595 842] >> setpagedevice
20240611 srand
/rnd { rand 2147483647 div } def
/words [(harbour) (season) (market) (the) (of) (boats) (morning) (light) (and) (fresh)
        (catch) (town) (a) (new) (festival) (quay) (weather) (story) (local) (people)] def
/titlefont /Helvetica-Bold findfont 34 scalefont def
/headfont /Helvetica-Bold findfont 14 scalefont def
/bodyfont /Times-Roman findfont 8.5 scalefont def
1 1 $pages {
  /n exch def
  0.98 0.97 0.94 setrgbcolor 0 0 595 842 rectfill
  n 0.37 mul dup floor sub 0.5 0.55 setrgbcolor 0 770 595 72 rectfill
  1 setgray titlefont setfont 32 792 moveto (Harbour News) show
  headfont setfont 440 796 moveto (Issue ) show n 3 string cvs show
  gsave
    40 430 515 320 rectclip
    rnd rnd rnd setrgbcolor 40 430 515 320 rectfill
    1 1 500 { pop
      rnd rnd rnd setrgbcolor
      40 rnd 515 mul add 430 rnd 320 mul add rnd 40 mul 3 add 0 360 arc fill
    } for
  grestore
  0.1 setgray headfont setfont 40 405 moveto (A morning on the quay, part ) show n 3 string cvs show
  bodyfont setfont
  0 1 2 { /c exch def
    0 1 33 { /l exch def
      40 c 178 mul add 385 l 10.5 mul sub moveto
      0 1 6 { pop words rnd words length mul cvi words length 1 sub min get show ( ) show } for
    } for
  } for
  0.4 setgray 290 24 moveto n 3 string cvs show
  showpage
} for
EOF
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -o "$work/magazine.pdf" "$work/magazine.ps"

assets="$staging/assets"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -g40x50 -dFIXEDMEDIA -dPDFFitPage \
    -o "$assets/thumbnail%d.png" "$work/magazine.pdf"
if [[ "${LARGE_THUMBNAILS:-0}" == 1 ]]; then
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=jpeg -dJPEGQ=80 -g240x339 -dFIXEDMEDIA -dPDFFitPage \
        -o "$assets/thumbnail%d_large.jpg" "$work/magazine.pdf"
fi
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r96 -dFirstPage=1 -dLastPage=1 \
    -o "$assets/cover.png" "$work/magazine.pdf"
if [[ "$kind" == pictures ]]; then
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=jpeg -dJPEGQ=85 -r150 \
        -o "$assets/image%d.jpg" "$work/magazine.pdf"
    rm -rf "$staging/lib" "$staging/assets/pdfjs"
else
    cp "$work/magazine.pdf" "$assets/pdffile1.pdf"
fi

{
    echo '<?xml version="1.0" encoding="utf-8"?>'
    echo "<images publishId=\"$publish_id\" ApplicationName=\"Harbour News\" showThumbnail=\"true\" textDirection=\"0\">"
    for ((k = 1; k <= pages; k++)); do
        if [[ "$kind" == pictures ]]; then
            echo "<image imageType=\"0\" imageIndex=\"0\" imageSource=\"image$k.jpg\" thumbnailSource=\"thumbnail$k.png\" imageAudio=\"\"><embeddeds></embeddeds></image>"
        else
            echo "<image imageType=\"1\" imageIndex=\"$((k - 1))\" imageSource=\"pdffile1.pdf\" thumbnailSource=\"thumbnail$k.png\" imageAudio=\"\"><embeddeds></embeddeds></image>"
        fi
    done
    echo '</images>'
} >"$assets/images.xml"
