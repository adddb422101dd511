#!/bin/sh
# pruefgrid-start: opens the sample database through the launcher.
#
# The launcher starts the ".mde" file of its own name in its own folder, so
# the sample database lives in the user's data folder
# (${XDG_DATA_HOME:-~/.local/share}/pruefgrid/Beispiel, built by pgsample on
# the first start) with a copy of launchmde named after it ("Pruefung" next
# to "Pruefung.mde"). Without a registry file of the user's own, the one of
# the package is used. A second start raises the running window.
set -e
bin=$(dirname "$(readlink -f "$0")")
share="$bin/../share/pruefgrid"
data="${XDG_DATA_HOME:-$HOME/.local/share}/pruefgrid/Beispiel"
if [ ! -f "$data/Pruefung.mde" ]; then
  "$bin/pgsample" "$data" >/dev/null
fi
# A new copy replaces the old one by renaming, so a running launcher keeps
# its file.
if ! cmp -s "$bin/launchmde" "$data/Pruefung"; then
  cp "$bin/launchmde" "$data/.Pruefung.new"
  mv -f "$data/.Pruefung.new" "$data/Pruefung"
fi
if [ -z "$PG_REGISTRY_FILE" ] && [ ! -f "${XDG_CONFIG_HOME:-$HOME/.config}/pruefgrid/registry.reg" ]; then
  PG_REGISTRY_FILE="$share/launcher/registry.reg"
  export PG_REGISTRY_FILE
fi
exec "$data/Pruefung"
