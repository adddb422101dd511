#!/usr/bin/env bash
# Installs what is missing, builds what the main job needs (no tests, no
# benchmarks) and runs it: the desktop program pruefgrid on the sample
# databases (built on first use in the user's data folder).
#   - With a display (DISPLAY or WAYLAND_DISPLAY set) it opens the window.
#   - Without one it renders the main window to a PNG and writes the test
#     protocol of the circuit shown as a PDF, and prints where they are
#     (PG_MAIN_OUT, default build/main).
# The sample data are German: the job runs under LC_ALL=de_DE.UTF-8 unless
# LC_ALL is set. PG_WITHOUT_QT=1 builds no window and runs the headless
# demonstration instead (pruefgrid-demo: the samples' circuits printed and
# shown through the measurement control as text).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export LC_ALL=${LC_ALL:-de_DE.UTF-8}
cmake --preset release -DPG_TESTS=OFF >/dev/null
if [ "${PG_WITHOUT_QT:-0}" = "1" ] || ! grep -q '^Qt6_DIR:PATH=/' build/CMakeCache.txt; then
  echo "main: no Qt 6 build; running the headless demonstration instead"
  cmake --build --preset release --target demo -j "$(nproc)"
  out=${PG_DEMO_DIR:-build/demo}
  rm -rf "$out"
  exec build/bin/pruefgrid-demo "$out"
fi
cmake --build --preset release --target pruefgrid demo -j "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/pruefgrid
fi
out=${PG_MAIN_OUT:-build/main}
mkdir -p "$out"
out=$(cd "$out" && pwd)
QT_QPA_PLATFORM=offscreen build/bin/pruefgrid --data "$out/data" --config "$out/config" \
  --screenshot "$out/pruefgrid.png" --pdf "$out/Pruefprotokoll.pdf"
echo "No display: the window was rendered offscreen."
echo "  main window:    $out/pruefgrid.png"
echo "  test protocol:  $out/Pruefprotokoll.pdf"
echo "  databases:      $out/data"
echo "With a display (or over ssh -X) 'bash scripts/main.sh' opens the window itself."
