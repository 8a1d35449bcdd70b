#!/usr/bin/env bash
# The map tool loads no window-system library: it starts in about the time
# the system takes to run any small program. A message it has to show goes
# to standard error.
# usage: no-toolkit.sh BUILD_DIR
set -u
bin=$(cd "$1" && pwd)/tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

libs=$(ldd "$bin/lemtool") || fail "ldd lemtool"
if grep -Ei 'libQt|libX11|libxcb|libGL|libEGL|libfontconfig|libfreetype' <<<"$libs"; then
    fail "lemtool links a window-system library"
fi
"$bin/lemtool" new metric 21 21 10 "$work/m.lem" >/dev/null || fail "lemtool new"
"$bin/lemtool" dump "$work/m.lem" | grep -q '^Cells: 400$' || fail "lemtool dump"
exit $((failures > 0))
