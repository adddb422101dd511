#!/usr/bin/env bash
# Installs what is missing, builds what the main job needs (no tests, no
# benchmarks) and runs it: builds the sample host databases with the engine
# layer, prints what they hold, and shows two circuits through the
# measurement control (headless), limit marks included, the second also in
# English (from the language database the build makes).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release -DPG_TESTS=OFF >/dev/null
cmake --build --preset release --target demo -j "$(nproc)"
out=${PG_DEMO_DIR:-build/demo}
rm -rf "$out"
build/bin/pruefgrid-demo "$out"
