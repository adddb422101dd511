#!/usr/bin/env bash
# Installs clang when missing, builds the libFuzzer targets of the SQL
# translator (preset fuzz, build-fuzz/) and runs each for a while on its
# seed corpus: fuzz.sh [SECONDS per target, default 60].
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_translate fuzz_criteria -j "$(nproc)"
for name in fuzz_translate fuzz_criteria; do
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  build-fuzz/bin/$name -max_total_time="$seconds" "$corpus" platform/engine/fuzz/corpus/$name
done
