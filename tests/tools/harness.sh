# Sourced by the tool test scripts: $bin is the built tools folder (from the
# build folder given as $1), $work a scratch folder removed on exit, and
# fail() counts a failure with its message.
set -u
bin=$(cd "$1" && pwd)/tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
