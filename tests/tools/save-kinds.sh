#!/usr/bin/env bash
# Every program that saves a file, over every kind of target: a new name and a
# regular file are replaced whole, a symbolic link (dangling too) is saved
# through, a character device and a FIFO are written directly and stay what
# they are, a folder is refused with a message and a non-zero exit.
# usage: save-kinds.sh BUILD_DIR     (needs root for mknod, ffmpeg and ImageMagick)
source "$(dirname "$0")/harness.sh"
cd "$work" || exit 1

"$bin/lemtool" new metric 30 20 10 "$work/src.lem" || fail "lemtool new src"
convert -size 32x24 gradient:red-blue -type TrueColor BMP3:"$work/src.bmp" || fail "ImageMagick convert"
ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=5 -t 1 -c:v rawvideo -pix_fmt bgr24 "$work/src.avi" ||
  fail "ffmpeg (needed for the AVI source)"

# name | extension | command that writes the file given last
writers=(
  "lemtool copy|lem|$bin/lemtool copy $work/src.lem"
  "lemtool new|lem|$bin/lemtool new metric 30 20 10"
  "landview bmp|bmp|$bin/landview $work/src.lem --size 64x48 --out"
  "landview wmf|wmf|$bin/landview $work/src.lem --size 64x48 --out"
  "avitool save|avi|$bin/avitool save $work/src.avi"
  "imgdecode|ppm|$bin/imgdecode $work/src.bmp -o"
  "imgconvert|bmp|$bin/imgconvert --to bmp $work/src.bmp"
  "imgconv|bmp|$bin/imgconv --depth 24 $work/src.bmp"
)

# landview takes the output second; the others last. Each save is bounded:
# one that hangs is named, not waited for.
run() {  # run COMMAND... TARGET
  local target=${*: -1} args=("${@:1:$#-1}")
  if [ "${args[-1]}" = --out ]; then
    unset 'args[-1]'
    bounded "${args[@]:0:2}" "$target" "${args[@]:2}"
  else
    bounded "${args[@]}" "$target"
  fi
}

# Each writer is a case of its own, the writers side by side.
save_kinds() {  # save_kinds NAME EXT COMMAND
  local name=$1 ext=$2 cmd=$3 dir kind t ref received reader out status leftovers
  dir=$work/$ext-${name// /-}
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  run $cmd "$dir/reference.$ext" >/dev/null 2>&1 || { fail "$name: reference save"; return; }
  ref=$dir/reference.$ext
  for kind in new regular link dangling fifo device folder; do
    echo "$name: $kind"
    t=$dir/$kind.$ext
    case $kind in
      regular) echo old >"$t" ;;
      link) echo old >"$dir/real-$kind.$ext"; ln -s "real-$kind.$ext" "$t" ;;
      dangling) ln -s "made-$kind.$ext" "$t" ;;
      fifo) mkfifo "$t" ;;
      device) mknod "$t" c 1 3 || fail "mknod needs root" ;;
      folder) mkdir "$t" ;;
    esac
    received=$dir/received-$kind
    [ "$kind" = fifo ] && { cat "$t" >"$received" & reader=$!; }
    # shellcheck disable=SC2086
    out=$(run $cmd "$t" 2>&1 >/dev/null); status=$?
    if [ "$kind" = fifo ]; then
      # The reader ends once the save closes the FIFO; one still waiting for
      # a writer after that (the FIFO replaced, never opened) is stopped.
      while_running "$reader" 20 false
      kill -KILL "$reader" 2>/dev/null
      wait "$reader" 2>/dev/null
    fi
    case $kind in
      new | regular) [ -f "$t" ] && [ ! -L "$t" ] && cmp -s "$t" "$ref" || fail "$name $kind: not saved whole" ;;
      link | dangling) [ -L "$t" ] && cmp -s "$t" "$ref" || fail "$name $kind: not saved through the link" ;;
      fifo) [ -p "$t" ] && cmp -s "$received" "$ref" || fail "$name $kind: FIFO replaced or reader got other bytes" ;;
      device) [ -c "$t" ] || fail "$name $kind: device replaced" ;;
      folder) [ -d "$t" ] && [ $status -ne 0 ] && [ -n "$out" ] || fail "$name $kind: folder not refused with a message ($status: $out)" ;;
    esac
    [ "$kind" != folder ] && [ $status -ne 0 ] && fail "$name $kind: exit $status: $out"
  done
  # Standard output through /dev/stdout, as a pipe (landview prints a summary
  # line after the picture, and picks the metafile by the name's extension).
  # shellcheck disable=SC2086
  [ "$ext" = wmf ] || run $cmd /dev/stdout 2>/dev/null | head -c "$(stat -c %s "$ref")" | cmp -s - "$ref" ||
    fail "$name /dev/stdout: not the saved bytes"
  leftovers=$(find "$dir" -name '.*' -o -name '*.tmp' -o -name '~*')
  [ -z "$leftovers" ] || fail "$name: left $leftovers"
}
for entry in "${writers[@]}"; do
  IFS='|' read -r name ext cmd <<<"$entry"
  side "$name" save_kinds "$name" "$ext" "$cmd"
done
collect
[ $failures -eq 0 ] && echo "save-kinds: all writers and kinds saved right"
exit $((failures > 0))
