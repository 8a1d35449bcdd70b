#!/usr/bin/env bash
# imgdecode -o writes exactly the picture ImageMagick reads from the file: a
# colour BMP as PPM (24 bits, top-down and bottom-up bitmaps, at a size whose
# lines are padded), an 8-bit palette GIF as PPM, a grey PNG (its source bitmap, all 256 levels) as PGM, and a
# picture taller than one band of written lines.
# usage: decode-output.sh BUILD_DIR     (needs ImageMagick)
source "$(dirname "$0")/harness.sh"

convert -size 37x23 gradient:red-blue -swirl 90 -type TrueColor BMP3:"$work/colour.bmp" || fail "ImageMagick colour.bmp"
convert -size 41x19 plasma:fractal -seed 3 -colors 50 "$work/palette.gif" || fail "ImageMagick palette.gif"
convert -size 29x17 gradient:black-white -type Grayscale -depth 8 "$work/grey.png" || fail "ImageMagick grey.png"
convert -size 700x900 gradient:yellow-navy -swirl 60 -type TrueColor BMP3:"$work/tall.bmp" || fail "ImageMagick tall.bmp"

check() {  # source, output name, imgdecode options...
  local src=$1 out=$2
  shift 2
  "$bin/imgdecode" "$@" -o "$work/$out" "$work/$src" || { fail "imgdecode $src $*"; return; }
  local ext=${out##*.}
  convert "$work/$src" -depth 8 "$ext:$work/want.$ext" || { fail "ImageMagick reading $src"; return; }
  cmp -s "$work/$out" "$work/want.$ext" || fail "$src $* -> $out differs from ImageMagick's"
}

check colour.bmp colour.ppm
check colour.bmp colour-up.ppm --bottom-up
check palette.gif palette.ppm
check grey.png grey.pgm --source
check tall.bmp tall.ppm

[ "$failures" -eq 0 ] && echo "all decode outputs as ImageMagick reads them"
exit $((failures > 0))
