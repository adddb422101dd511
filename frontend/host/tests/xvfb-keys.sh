#!/bin/sh
# The desktop program under a real X server, driven by real key events:
#   xvfb-keys.sh PRUEFGRID PGSQL WORKDIR
# Starts Xvfb on a free display and the program on fresh sample databases
# (its XDG folders in WORKDIR), then, with xdotool: Enter on the circuit
# chosen in the tree (into its grid), Enter (keep the first reading, on to
# the next), "0,42" Enter (a reading of protective conductor continuity),
# Escape (the edit box reopened on the next cell closes), and the menu
# command File > Quit through its accelerators (Alt+D, B). The program must
# end by itself; then the database must hold the reading and the host its
# files. Exit 77 (skipped) without Xvfb or xdotool.
set -u
app=$1 pgsql=$2 work=$3
for tool in Xvfb xdotool; do
  if ! command -v $tool >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (apt-get install xvfb xdotool)"
    exit 77
  fi
done
rm -rf "$work"
mkdir -p "$work"
xvfb=""
appPid=""
cleanup() {
  [ -n "$appPid" ] && kill "$appPid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "--- program output"; cat "$work/app.log" 2>/dev/null
  exit 1
}

# Xvfb picks a free display itself and writes its number to the fd.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
echo "display $DISPLAY"

# German regional settings, as the sample data are written.
LC_ALL=de_DE.UTF-8 XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  "$app" >"$work/app.log" 2>&1 &
appPid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^pruefgrid - " | head -n 1)
[ -n "$win" ] || fail "no main window"
sleep 0.5
xdotool windowfocus --sync "$win" || fail "cannot focus the main window"
sleep 0.2
keys() { xdotool key --delay 120 "$@"; sleep 0.3; }
keys Return
keys Return
xdotool type --delay 120 "0,42"
sleep 0.2
keys Return
keys Escape
keys alt+d
keys b

i=0
while kill -0 "$appPid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
kill -0 "$appPid" 2>/dev/null && fail "the program did not end after File > Quit"
wait "$appPid"
rc=$?
appPid=""
[ $rc -eq 0 ] || fail "the program ended with $rc"

db="$work/data/pruefgrid/Beispiel/Pruefung.mde"
# The first circuit of the tree: Krämer, F1 Hebebühne; its first place.
out=$("$pgsql" "$db" "SELECT EigeneNr, DREH, LOW FROM 0100_Messung WHERE StromkreisID = 100010009 AND EigeneNr = '001'") \
  || fail "pgsql: $out"
echo "$out"
echo "$out" | grep -q "^001	rechts	0,42$" || fail "the reading 0,42 is not in the database"
[ -f "$work/config/pruefgrid/Messungen1.properties" ] || fail "the control's properties were not saved"
grep -q "^Stromkreis=100010009" "$work/config/pruefgrid/pruefgrid.ini" || fail "the window's settings were not saved"
echo "PASSED"
