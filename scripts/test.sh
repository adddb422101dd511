#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests, then the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
# PG_SKIP_ASAN=1 leaves out the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
jobs=$(nproc)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"
if [ "${PG_SKIP_ASAN:-0}" != "1" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"
fi
