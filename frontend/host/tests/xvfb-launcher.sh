#!/bin/sh
# The program as the launcher starts it, under a real X server:
#   xvfb-launcher.sh PRUEFGRID LAUNCHMDE PGSAMPLE WORKDIR
# A registry file whose runtime folder holds MSAccess.exe as a link to the
# program (as the package installs it), the samples with a launcher copy
# "Pruefung" beside Pruefung.mde. The first launcher start opens the window
# and waits; a second start must take the activation path and end at once
# without a second program; Ctrl+Q ends the program and with it the first
# launcher (status 0). Exit 77 (skipped) without Xvfb or xdotool.
set -u
app=$1 launcher=$2 pgsample=$3 work=$4
for tool in Xvfb xdotool; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (apt-get install xvfb xdotool)"
    exit 77
  fi
done
rm -rf "$work"
mkdir -p "$work/runtime folder" "$work/db"
xvfb="" first="" program=""
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$first" ] && kill "$first" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  cat "$work/first.log" 2>/dev/null
  exit 1
}

ln -s "$app" "$work/runtime folder/MSAccess.exe"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\12.0\\Access\\InstallRoot]\n"Path"="%s/"\n' \
  "$work/runtime folder" >"$work/registry.reg"
"$pgsample" "$work/db" >/dev/null || fail "pgsample"
cp "$launcher" "$work/db/Pruefung"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY LC_ALL=de_DE.UTF-8 PG_REGISTRY_FILE="$work/registry.reg" XDG_CONFIG_HOME="$work/config" \
  PG_INSTANCE_DIR="$work" QT_QPA_PLATFORM=xcb

"$work/db/Pruefung" >"$work/first.log" 2>&1 &
first=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^pruefgrid - " | head -n 1)
[ -n "$win" ] || fail "no window from the launcher's start"
program=$(xdotool getwindowpid "$win" 2>/dev/null)

timeout 10 "$work/db/Pruefung" >"$work/second.log" 2>&1
rc=$?
[ $rc -eq 0 ] || fail "the second start ended with $rc: $(cat "$work/second.log")"
windows=$(xdotool search --onlyvisible --name "^pruefgrid - " | wc -l)
[ "$windows" -eq 1 ] || fail "$windows windows after the second start"

xdotool windowfocus --sync "$win" || fail "cannot focus the window"
sleep 0.3
xdotool key ctrl+q
i=0
while kill -0 "$first" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
kill -0 "$first" 2>/dev/null && fail "the first launcher still waits after Quit"
wait "$first"
rc=$?
first=""
[ $rc -eq 0 ] || fail "the first launcher ended with $rc"
program=""
echo "PASSED"
