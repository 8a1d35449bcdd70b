#!/usr/bin/env bash
# Tiny files that claim huge pictures: each must decode or be refused in under
# 2 s and 512 MB peak. Runs imgdecode (whole picture, and fitted into 96 x 96
# as a preview is), the frame builder's readers (imgconv to BMP) and, for the
# uncompressed BMPs of 4 x 50 million pixels and the run-length ones of a
# single end-of-picture code, the editor's BMP import (0.1 s and 64 MB: a
# picture larger than a map is refused from its header) over the files
# tests/fixtures/make-tiny-huge.py makes, and
# prints one table row per run: the file, its size and the picture size it
# claims, the run, its exit status, seconds and peak memory as /usr/bin/time
# measures them.
#   bench/tiny-files.sh BUILD_DIR     (a Release build)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "$1" && pwd)/tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/tests/fixtures/make-tiny-huge.py" "$work/in" || exit 1

over=0
max_seconds=2 max_mb=512
row() {  # row LABEL FILE COMMAND...
  local label=$1 file=$2
  shift 2
  /usr/bin/time -f '%e %M' -o "$work/time" timeout 30 "$@" >/dev/null 2>"$work/err"
  local status=$?
  read -r seconds kb < <(tail -n 1 "$work/time")
  local mb=$((kb / 1024)) verdict=ok
  if awk "BEGIN { exit !($seconds >= $max_seconds) }" || [ $mb -ge $max_mb ]; then verdict=OVER; over=$((over + 1)); fi
  local claimed
  claimed=$(basename "$file" | grep -o '[0-9]\+x[0-9]\+' | tail -n 1)
  printf '| %-36s | %5s | %-11s | %-15s | %4s | %6s | %7s | %-4s |\n' "$(basename "$file")" "$(stat -c %s "$file")" \
    "$claimed" "$label" "$status" "$seconds" "$mb" "$verdict"
}

printf '| %-36s | %5s | %-11s | %-15s | %4s | %6s | %7s | %-4s |\n' file bytes claimed run exit s "peak MB" ""
printf '|%s|%s|%s|%s|%s|%s|%s|%s|\n' -------------------------------------- ------- ------------- ----------------- ------ -------- --------- ------
for f in "$work"/in/*; do
  case $(basename "$f") in small-* | import-*) continue ;; esac  # the tests' comparison files, the import's
  row "imgdecode" "$f" "$bin/imgdecode" "$f"
  row "imgdecode --fit" "$f" "$bin/imgdecode" --fit 96x96 "$f"
  case $f in
    *.bmp | *.tga | *.jpg) row "imgconv" "$f" "$bin/imgconv" "$f" "$work/out.bmp" ;;
  esac
done
"$bin/lemtool" new metric 20 20 10 "$work/map.lem" >/dev/null || exit 1
max_seconds=0.1 max_mb=64
for f in "$work"/in/bmp-*bit-4x50000000.bmp "$work"/in/import-bmp-*.bmp; do
  row "lemtool import" "$f" "$bin/lemtool" import bmp "$f" "$work/map.lem" "$work/out.lem"
done
echo "runs over their time or memory: $over"
