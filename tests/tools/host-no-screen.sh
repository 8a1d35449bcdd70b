#!/usr/bin/env bash
# oblimar32-host where there is no screen (no DISPLAY, no WAYLAND_DISPLAY, no
# Qt platform chosen), as a script or a service runs it: it neither aborts
# for want of a display nor waits on a box no one can answer.
# - a command that needs no screen runs: convert to BMP or JPEG writes the
#   file, a cut JPEG too, with its warning on standard error; exit status 0;
# - one that needs a screen (view, print with its dialog) is not run, and the
#   host says so; the menu is not shown; exit status 1, nothing written;
# - a command the menu has not got is refused, as is one that did not do its
#   work (its message on standard error); exit status 1;
# - a command offset that is no number in digits is refused, quoted, with
#   exit status 2;
# - the offscreen platform, chosen by the caller, is no screen either.
# Each run is bounded by a time only a hang reaches, and the cases run side
# by side, each in a folder of its own.
# usage: host-no-screen.sh BUILD_DIR     (needs ImageMagick)
. "$(dirname "$0")/harness.sh" "$1"
host=$(cd "$1" && pwd)/programs/oblimar32-host/oblimar32-host
fixtures=$(cd "$(dirname "$0")/../fixtures" && pwd)
cd "$work" || exit 1

cp "$fixtures/imaging/bmp-rgb24.bmp" a.bmp
cp "$fixtures/shell/photo-640x480.jpg" b.jpg
# The photo cut to 40 % of its bytes: its rows end part way down.
head -c $(($(stat -c %s b.jpg) * 2 / 5)) b.jpg >cut.jpg
# A JPEG named .bmp: converted to BMP it would be written over itself.
cp b.jpg same.bmp

# no_screen NAME STATUS SAID WRITTEN [ENV...] -- ARGS...: the host, run with
# no display and the environment ENV, exits with STATUS, says SAID (a
# pattern) on standard error and leaves the new files WRITTEN (a list of
# names, "" for none) in the folder.
no_screen() {
  local name=$1 want=$2 said=$3 written=$4 environment=() before after message status
  shift 4
  while [ "$1" != -- ]; do environment+=("$1") && shift; done
  shift
  before=$(ls -A)
  message=$(bounded env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$PWD" XDG_CONFIG_HOME="$PWD/config" \
    XDG_DATA_HOME="$PWD/data" ${environment[@]+"${environment[@]}"} "$host" "$@" 2>&1 >/dev/null)
  status=$?
  [ $status -ne 137 ] || fail "$name: still running after the time bound"
  [ $status -ne 134 ] || fail "$name: aborted"
  [ $status = "$want" ] || fail "$name: exit $status, not $want ($message)"
  # shellcheck disable=SC2053 # SAID is a pattern
  [[ $message == $said ]] || fail "$name: said \"$message\", not \"$said\""
  after=$(ls -A)
  [ "$(comm -13 <(echo "$before") <(echo "$after") | grep -v '^config$\|^data$' | tr '\n' ' ')" = "$written" ] ||
    fail "$name: left $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' '), not \"$written\""
}
case_of() { side "$1" no_screen "$@"; }

screen='it needs a screen, and the host has none (Qt platform "offscreen")'
case_of "--invoke 9" 1 "*command 9 was not run: the extension's menu for this selection has no such command" "" \
  -- --invoke 9 a.bmp
case_of "--invoke \" 5\"" 2 'oblimar32-host: --invoke " 5": a command offset, a whole number from 0 to 65535
usage: *' "" -- --invoke " 5" b.jpg
case_of "--invoke +5" 2 'oblimar32-host: --invoke "+5": a command offset, a whole number from 0 to 65535
usage: *' "" -- --invoke +5 b.jpg
case_of "view" 1 "*command 0 (Displays the image.) was not run: $screen" "" -- --invoke 0 a.bmp
case_of "print" 1 "*command 1 (Prints the image.) was not run: $screen" "" -- --invoke 1 a.bmp
case_of "the menu" 1 "*the menu is not shown: $screen (--print-menu prints it, --invoke N runs a command)" "" -- a.bmp
case_of "a JPEG named .bmp to BMP" 1 "*The output file would be the source image itself.
*command 5 (Converts the image to BMP format.) did not do its work" "" -- --invoke 5 same.bmp
converted() {  # converted NAME ARGS...: the conversion as ImageMagick reads it
  local name=$1
  shift
  no_screen "$name" 0 "$([ "$name" = cut ] && echo '*The picture in cut.jpg is cut short*' || echo '*')" "$@"
}
convert_cases() {
  converted "BMP to JPEG" "a.jpg " -- --invoke 6 a.bmp
  [ "$(identify-im6.q16 -format '%m %w %h' a.jpg)" = "JPEG 37 23" ] || fail "a.jpg: $(identify-im6.q16 a.jpg 2>&1)"
  converted "JPEG to BMP" "b.bmp " -- --invoke 5 b.jpg
  [ "$(identify-im6.q16 -format '%m %w %h' b.bmp)" = "BMP3 640 480" ] || fail "b.bmp: $(identify-im6.q16 b.bmp 2>&1)"
}
side "convert" convert_cases
# A cut JPEG is written as far as it goes and said to be cut short, with no
# box to wait on: with no display, and on the offscreen platform chosen.
cut_cases() {
  converted cut "cut.bmp " -- --invoke 5 cut.jpg
  [ "$(identify-im6.q16 -format '%m %w %h' cut.bmp)" = "BMP3 640 480" ] || fail "cut.bmp: $(identify-im6.q16 cut.bmp 2>&1)"
  rm cut.bmp
  converted cut "cut.bmp " QT_QPA_PLATFORM=offscreen -- --invoke 5 cut.jpg
}
side "cut JPEG to BMP" cut_cases
collect

[ $failures -eq 0 ] && echo "host-no-screen: no abort, no wait; every command run or refused with its reason"
exit $((failures > 0))
