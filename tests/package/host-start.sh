#!/bin/sh
# The installed path from an unpacked package: the menu entry's start
# script runs the launcher copy beside the sample front-end, the registry
# chain leads it to the desktop host (MSAccess.exe -> pruefgrid), the host
# serves the activation protocol for the file; a second start brings the
# (minimised) host window back and starts nothing; the first launcher ends
# with the host.
#   host-start.sh ROOT WORK LIBDIR PROBE
# ROOT: the unpacked package, WORK: a scratch folder, LIBDIR:
# lib/<multiarch>, PROBE: pgactivationprobe. Exit 0 when all holds.
set -u
root=$1 work=$2 libdir=$3 probe=$4
rm -rf "$work"
mkdir -p "$work"
fail() {
  echo "host-start: $*" >&2
  for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; } >&2; done
  [ -n "${host:-}" ] && kill "$host" 2>/dev/null
  [ -n "${first:-}" ] && kill "$first" 2>/dev/null
  exit 1
}
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" PG_INSTANCE_DIR="$work"
mkdir -m 700 "$work/run"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run"
# The package's registry file names /usr/lib/...; here the same entry
# within the unpacked tree.
export PG_REGISTRY_FILE="$work/registry.reg"
sed "s#\"Path\"=\"/#\"Path\"=\"$root/#" "$root/usr/share/pruefgrid/launcher/registry.reg" > "$PG_REGISTRY_FILE"
grep -q "\"Path\"=\"$root/usr/$libdir/pruefgrid/\"" "$PG_REGISTRY_FILE" || fail "unexpected registry file: $(cat "$PG_REGISTRY_FILE")"

"$root/usr/bin/pruefgrid-start" > "$work/first.out" 2> "$work/first.err" &
first=$!
mde="$work/data/pruefgrid/Beispiel/Pruefung.mde"
i=0
until "$probe" "$mde" > "$work/probe.out" 2> /dev/null; do
  i=$((i + 1))
  [ $i -gt 300 ] && fail "no host answers for $mde after 30 s"
  kill -0 "$first" 2>/dev/null || fail "the first start ended ($(cat "$work/first.err"))"
  sleep 0.1
done
# Child processes of a process, by its id.
children() {
  if [ -r "/proc/$1/task/$1/children" ]; then
    tr -d ' ' < "/proc/$1/task/$1/children"
  else
    for stat in /proc/[0-9]*/stat; do
      awk -v p="$1" '$4 == p { print $1 }' "$stat" 2>/dev/null
    done
  fi
}
# The launcher (pruefgrid-start execs it) started the host as its child.
host=$(children "$first")
[ -n "$host" ] || fail "the launcher has no child process"
exe=$(readlink "/proc/$host/exe")
[ "$exe" = "$root/usr/bin/pruefgrid" ] || fail "the launcher started $exe, not the host"
tr '\0' '\n' < "/proc/$host/cmdline" > "$work/host.cmdline"
printf '%s\n%s\n/Runtime\n' "$root/usr/$libdir/pruefgrid/MSAccess.exe" "$mde" | cmp -s - "$work/host.cmdline" \
  || fail "host command line: $(cat "$work/host.cmdline")"

# Minimised, then a second start: the window comes back in normal size.
"$probe" "$mde" 2 > "$work/probe.out" || fail "cannot minimise the host window"
grep -q "placement 2$" "$work/probe.out" || fail "minimised: $(cat "$work/probe.out")"
timeout 10 "$root/usr/bin/pruefgrid-start" > "$work/second.out" 2> "$work/second.err"
status=$?
[ $status -eq 0 ] || fail "the second start ended with $status"
[ -s "$work/second.err" ] && fail "the second start reported: $(cat "$work/second.err")"
"$probe" "$mde" > "$work/probe.out" || fail "the host is gone after the second start"
grep -q "placement 1$" "$work/probe.out" || fail "after the second start: $(cat "$work/probe.out")"
[ "$(children "$first")" = "$host" ] || fail "another runtime was started"

# The host ends; so does the waiting launcher.
kill "$host"
i=0
while kill -0 "$first" 2>/dev/null; do
  i=$((i + 1))
  [ $i -gt 100 ] && fail "the first launcher still waits 10 s after the host ended"
  sleep 0.1
done
wait "$first"
status=$?
[ $status -eq 0 ] || fail "the first launcher ended with $status"
echo "host-start: host $host served $mde; the second start raised it"
exit 0
