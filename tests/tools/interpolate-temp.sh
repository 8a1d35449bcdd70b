#!/bin/bash
# Where the interpolation keeps the gridding library's files: a short folder
# of its own under $TMPDIR (when its names fit the library's 31 characters),
# removed after the run; a killed run's folder is removed by the next process
# that makes its temporary folders there, and nothing goes to /tmp instead.
# usage: interpolate-temp.sh BUILD_DIR
. "$(dirname "$0")/harness.sh" "$1"
relief=$(cd "$(dirname "$0")/../../bench" && pwd)/relief_map.py
cd "$work" || exit 1
# A $TMPDIR short enough for the library's paths: /tmp/ and six letters.
short=$(mktemp -d /tmp/XXXXXX)
trap 'rm -rf "$work" "$short"' EXIT

"$bin/lemtool" new metric 301 301 10 rolling.lem >/dev/null || fail "lemtool new"
python3 "$relief" rolling.lem || fail "relief_map.py"
"$bin/lemtool" height rolling.lem 150 150 -1001 hole.lem >/dev/null || fail "lemtool height"
"$bin/lemtool" new metric 11 11 10 small.rolling.lem >/dev/null || fail "lemtool new"
python3 "$relief" small.rolling.lem || fail "relief_map.py"
"$bin/lemtool" height small.rolling.lem 5 5 -1001 small.lem >/dev/null || fail "lemtool height"

# A run that ends leaves nothing, under $TMPDIR or /tmp.
TMPDIR=$short "$bin/lemtool" interpolate small.lem filled.lem --rect 0,0,10,10 >/dev/null || fail "interpolate"
[ -z "$(ls -A "$short")" ] || fail "a finished run left $(ls -A "$short")"

# A run killed while its folder exists: the folder is under $TMPDIR.
TMPDIR=$short "$bin/lemtool" interpolate hole.lem killed.lem --rect 0,0,300,300 >/dev/null 2>&1 &
pid=$!
seen=no
while_running $pid 60 test -d "$short/hfg$pid" && seen=yes
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ $seen = yes ] || fail "the run's folder hfg$pid never showed under \$TMPDIR ($(ls -A "$short"))"
[ -e "/tmp/hfg$pid" ] && fail "the run made /tmp/hfg$pid although \$TMPDIR was set"
[ -d "$short/hfg$pid" ] || fail "the killed run's folder was gone before the next program started"

# The next program that makes its temporary folders there removes it.
TMPDIR=$short "$bin/lemtool" interpolate small.lem filled.lem --rect 0,0,10,10 >/dev/null || fail "interpolate after the kill"
[ -z "$(ls -A "$short")" ] || fail "left after the next run: $(ls -A "$short")"

[ $failures -eq 0 ] && echo "interpolate-temp: the library's folder under \$TMPDIR, removed after a kill"
exit $((failures > 0))
