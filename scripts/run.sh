#!/usr/bin/env bash
# Sets up, builds, and runs the suite's main job on its built-in default.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${BUILD_DIR:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF
cmake --build "$build"
out=${OUT_DIR:-demo-output}
mkdir -p "$out"
if [ -x "$build/tools/suitedemo" ]; then
  "$build/tools/suitedemo" "$out"
else
  echo "Built the suite's libraries in $build; the demo job comes with the renderer."
fi
