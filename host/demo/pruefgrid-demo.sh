#!/bin/sh
# pruefgrid-demo FOLDER: the main job. Builds the sample host databases in
# FOLDER (a new or empty folder), prints their circuits with the engine's
# SQL tool, and shows two circuits through the measurement control,
# headless, with their limit marks, the second also in English. Works from the build tree (build/bin,
# build/share/pruefgrid) and from an installed or unpacked package
# (usr/bin, usr/share/pruefgrid) alike: everything is found relative to
# this script.
set -eu
if [ $# -ne 1 ]; then
  echo "usage: pruefgrid-demo FOLDER" >&2
  exit 1
fi
bin=$(dirname "$(readlink -f "$0")")
data=$bin/../share/pruefgrid
out=$1
if [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
  echo "pruefgrid-demo: $out is not empty; give a new folder" >&2
  exit 1
fi
"$bin/pgsample" "$out"
# The language database, where the controls' application folder is.
cp "$data/Language.MDB" "$out/"
echo
"$bin/pgsql" "$out/Pruefung.mde" \
  "SELECT Kunde.Name, Stromkreis.Nummer, Stromkreis.Bezeichnung, A_StromkreisLegende.Grenzwert AS [Ik min] FROM (((Stromkreis INNER JOIN Prüfung ON Stromkreis.PrüfungID = Prüfung.PrüfungID) INNER JOIN A_StromkreisLegende ON Stromkreis.StromkreisID = A_StromkreisLegende.StromkreisID) INNER JOIN Anlage ON Prüfung.AnlageID = Anlage.AnlageID) INNER JOIN Kunde ON Anlage.KundeID = Kunde.KundeID ORDER BY Kunde.Name, Stromkreis.Nummer"
echo
"$bin/pgscenario" --base "$out" --work "$out" --settings "$out/settings" "$data/demo/messungen.scn"
