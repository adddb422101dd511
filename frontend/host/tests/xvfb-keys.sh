#!/bin/sh
# The desktop program under a real X server, driven by real key events:
#   xvfb-keys.sh PRUEFGRID PGSQL WORKDIR
# Starts Xvfb on a free display and the program on fresh sample databases
# (its XDG folders in WORKDIR), then, with xdotool: Enter on the circuit
# chosen in the tree (into its grid), Enter (keep the first reading, on to
# the next), "0,42" Enter (a reading of protective conductor continuity),
# Escape (the edit box reopened on the next cell closes), Ctrl+P and Enter
# in the file dialog (the protocol beside the database), a right click on a
# reading and the control's context menu item "Grenzwerte..." by its key,
# "<5" and Enter twice in the limits dialog, F6 back into the tree and End
# (the workshop circuit, whose places are spread over several rows), the
# Table menu's compaction by Ctrl+Shift+K with "y" (Yes) in the control's
# question, its insertion by Alt+T, F, and the menu command File > Quit
# through its accelerators (Alt+D, B). The program must end by itself; then
# the database must hold the reading, the limit, the compacted places and
# the new one, the folder the protocol, and the host its files. Exit 77 (skipped) without Xvfb or xdotool.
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
# File > Export protocol as PDF by its shortcut; the file dialog offers the
# name beside the database, Enter takes it.
keys ctrl+p
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^Protokoll als PDF exportieren$" | head -n 1)
[ -n "$dialog" ] || fail "no file dialog after Ctrl+P"
# No window manager gives the new window the keyboard: the script does.
xdotool windowfocus --sync "$dialog" || fail "cannot focus the file dialog"
sleep 0.3
keys Return
i=0
while xdotool search --onlyvisible --name "^Protokoll als PDF exportieren$" >/dev/null 2>&1 && [ $i -lt 50 ]; do
  sleep 0.1; i=$((i + 1))
done
xdotool windowfocus --sync "$win" || fail "cannot focus the main window again"
sleep 0.3
# The control's limits request: a right click on the loop resistance of
# place 001 (the window at 0,0 in its first size, the tree 340 pixels
# wide), G for "Grenzwerte...", then in the host's dialog "<5", Enter (the
# cell), Enter (OK).
xdotool mousemove --window "$win" 605 153 click 3
sleep 0.7
keys g
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^Grenzwerte$" | head -n 1)
[ -n "$dialog" ] || fail "no limits dialog after the context menu"
xdotool windowfocus --sync "$dialog" || fail "cannot focus the limits dialog"
sleep 0.3
xdotool type --delay 120 "<5"
keys Return
keys Return
i=0
while xdotool search --onlyvisible --name "^Grenzwerte$" >/dev/null 2>&1 && [ $i -lt 50 ]; do
  sleep 0.1; i=$((i + 1))
done
xdotool windowfocus --sync "$win" || fail "cannot focus the main window after the limits"
sleep 0.3
# The row commands of the Table menu on F5 Werkstatt Keller, the last
# circuit of the tree: compaction (the control asks first; its default
# button is No, so "y" answers Yes), then a new place.
keys F6
keys End
sleep 0.5
keys ctrl+shift+k
box=$(timeout 10 xdotool search --sync --onlyvisible --name "^Komprimieren von Messungen$" | head -n 1)
[ -n "$box" ] || fail "no question of the compaction after Ctrl+Shift+K"
xdotool windowfocus --sync "$box" || fail "cannot focus the compaction's question"
sleep 0.3
keys y
i=0
while xdotool search --onlyvisible --name "^Komprimieren von Messungen$" >/dev/null 2>&1 && [ $i -lt 50 ]; do
  sleep 0.1; i=$((i + 1))
done
xdotool windowfocus --sync "$win" || fail "cannot focus the main window after the compaction"
sleep 0.5
keys alt+t
keys f
sleep 0.5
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
limit=$("$pgsql" "$db" "SELECT LoopRS FROM 0100_Grenzwert WHERE MessID = 100010021") || fail "pgsql: $limit"
echo "$limit" | grep -q "^<5$" || fail "the limit <5 is not in the database: $limit"
[ -f "$work/config/pruefgrid/Messungen1.properties" ] || fail "the control's properties were not saved"
# The workshop circuit: 001 keeps two rows (DREH moved up beside the first
# LOW), 002 is its first row with the loop pair, 003 one row of three; and
# one new place with a MessID of its own.
rows=$("$pgsql" "$db" "SELECT MessID, EigeneNr, DREH, LOW, LoopRS FROM 0100_Messung WHERE StromkreisID = 100010004 ORDER BY MessID") \
  || fail "pgsql: $rows"
echo "$rows"
echo "$rows" | grep -q "^100010008	001	rechts	0,21	$" || fail "place 001 was not compacted"
echo "$rows" | grep -q "^100010010	002			0,62$" || fail "place 002 was not compacted"
[ "$(echo "$rows" | grep -c "^[0-9]*	003	")" = 1 ] || fail "place 003 is not one row"
echo "$rows" | grep -q "^10001001[134]	" && fail "rows emptied by the compaction are still there"
new=$(echo "$rows" | awk -F '\t' 'NR > 1 && $1 != 100010008 && $1 != 100010009 && $1 != 100010010 && $1 != 100010012' | wc -l)
[ "$new" = 1 ] || fail "no new place from Alt+T, F (or more than one)"
[ "$(echo "$rows" | wc -l)" = 6 ] || fail "the workshop circuit should hold 5 places"
grep -q "^Stromkreis=100010004" "$work/config/pruefgrid/pruefgrid.ini" || fail "the window's settings were not saved"
pdf="$work/data/pruefgrid/Beispiel/Prüfprotokoll F1 Hebebühne.pdf"
[ -s "$pdf" ] || fail "no protocol: $(ls "$work/data/pruefgrid/Beispiel")"
head -c 5 "$pdf" | grep -q "%PDF-" || fail "the protocol is no PDF file"
echo "PASSED"
