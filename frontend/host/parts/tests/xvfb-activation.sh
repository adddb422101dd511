#!/bin/sh
# launchmde against the desktop program under a real X server:
#   xvfb-activation.sh LAUNCHMDE PRUEFGRID PGSAMPLE PROBE WORKDIR
# The first launcher starts the host (MSAccess.exe in the registry's
# runtime folder links to PRUEFGRID) on a sample front-end. The window
# handle the host gives out is its X window. A second host on another
# sample takes the focus and the first window is minimised; a second start
# of the first launcher must end at once, show the window normal and give
# it the focus. Exit 77 (skipped) without Xvfb or xdotool.
set -u
launchmde=$1 app=$2 pgsample=$3 probe=$4 work=$5
for tool in Xvfb xdotool; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (apt-get install xvfb xdotool)"
    exit 77
  fi
done
rm -rf "$work"
mkdir -p "$work/run" "$work/runtime"
chmod 700 "$work/run"
xvfb="" first="" other=""
cleanup() {
  host=$(cat "/proc/$first/task/$first/children" 2>/dev/null)
  for p in $host $other $first $xvfb; do kill "$p" 2>/dev/null; done
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for f in "$work"/*.log; do echo "--- $f"; cat "$f"; done
  exit 1
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY QT_QPA_PLATFORM=xcb LC_ALL=de_DE.UTF-8
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export PG_INSTANCE_DIR="$work" PG_REGISTRY_FILE="$work/registry.reg"

ln -s "$app" "$work/runtime/MSAccess.exe"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\12.0\\Access\\InstallRoot]\n"Path"="%s/"\n' \
  "$work/runtime" > "$PG_REGISTRY_FILE"
"$pgsample" "$work/app" > /dev/null || fail "pgsample"
"$pgsample" "$work/other" > /dev/null || fail "pgsample"
cp "$launchmde" "$work/app/Pruefung"
mde="$work/app/Pruefung.mde"

"$work/app/Pruefung" > "$work/first.log" 2>&1 &
first=$!
i=0
until "$probe" "$mde" > "$work/probe.out" 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 300 ] && fail "no host answers for $mde"
  sleep 0.1
done
win=$(sed -n 's/^window \([0-9]*\) placement .*/\1/p' "$work/probe.out")
xdotool search --sync --onlyvisible --name "^pruefgrid" > "$work/windows.out" 2>/dev/null
grep -qx "$win" "$work/windows.out" || fail "the handle $win is no visible program window: $(cat "$work/windows.out")"

# Another host takes the focus; the first window is minimised.
"$app" "$work/other/Pruefung.mde" > "$work/other.log" 2>&1 &
other=$!
i=0
until "$probe" "$work/other/Pruefung.mde" > "$work/probe-other.out" 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 300 ] && fail "the other host does not answer"
  sleep 0.1
done
otherWin=$(sed -n 's/^window \([0-9]*\) placement .*/\1/p' "$work/probe-other.out")
xdotool windowfocus --sync "$otherWin" || fail "cannot focus the other window"
"$probe" "$mde" 6 | grep -q "placement 2$" || fail "the first window is not minimised"
[ "$(xdotool getwindowfocus)" = "$otherWin" ] || fail "the focus is not on the other window"

timeout 10 "$work/app/Pruefung" > "$work/second.log" 2>&1 || fail "the second start ended with $?"
[ -s "$work/second.log" ] && fail "the second start reported something"
"$probe" "$mde" | grep -q "placement 1$" || fail "the window is not shown normal: $("$probe" "$mde")"
i=0
until [ "$(xdotool getwindowfocus)" = "$win" ]; do
  i=$((i + 1))
  [ $i -gt 50 ] && fail "the focus stays on $(xdotool getwindowfocus), not the host window $win"
  sleep 0.1
done
kill -0 "$first" 2>/dev/null || fail "the first launcher ended"
echo "host window $win came forward (focus) on the second start"
exit 0
