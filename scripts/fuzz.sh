#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 5), seeded from fuzz/corpus/<name>/ when it exists.
# The inputs a target fails on (crash-*, leak-*, timeout-*...) are kept in
# the build folder's fuzz-artifacts/<name>/, not in the current folder where
# libFuzzer would write them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
shopt -s nullglob
targets=(fuzz/*.cpp)
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
build=${FUZZ_BUILD_DIR:-build-fuzz}
# -O1 with line tables: quick to build, fast enough to fuzz, readable traces.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Fuzz \
  -DCMAKE_C_FLAGS_FUZZ="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_FUZZ="-O1 -gline-tables-only" \
  -DSUITE_FUZZ=ON -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF
fuzz_targets=()
for src in "${targets[@]}"; do fuzz_targets+=("fuzz_$(basename "$src" .cpp)"); done
cmake --build "$build" --target "${fuzz_targets[@]}"
export QT_QPA_PLATFORM=offscreen
# The targets are built to stop at the first undefined behaviour; this stops
# them too should a part have been built without that, and a report found in
# the log fails the run whatever its exit status.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}halt_on_error=1:print_stacktrace=1
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  work=$(mktemp -d)
  corpus=()
  [ -d "fuzz/corpus/$name" ] && corpus=("fuzz/corpus/$name")
  echo "fuzz: $name for ${seconds}s"
  log="$work.log"
  artifacts=$(cd "$build" && pwd)/fuzz-artifacts/$name
  mkdir -p "$artifacts"
  if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$artifacts/" \
    "$work" "${corpus[@]}" > "$log" 2>&1 || grep -q "runtime error:" "$log"; then
    grep -m 5 "runtime error:" "$log" || true
    tail -n 60 "$log"
    echo "fuzz: $name FAILED"
    grep -o "Test unit written to .*" "$log" | sed "s|^Test unit written to |fuzz: the input is kept in |" ||
      echo "fuzz: no input was written to $artifacts/"
    rm -rf "$work" "$log"
    exit 1
  fi
  tail -n 1 "$log"
  rm -rf "$work" "$log"
done
