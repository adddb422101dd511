#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, when they are missing.
#   install-deps.sh            what the main job needs (compiler, CMake, SQLite, ICU, libcrypt, libmdb,
#                              Qt 6 Widgets for the desktop window)
#   install-deps.sh --tests    and GoogleTest, dpkg-dev (the package test), mdbtools (the import tests
#                              compare with mdb-export), Xvfb and xdotool (the test of the real window)
#   install-deps.sh --fuzz     and clang with its libFuzzer runtime (the fuzz preset)
# PG_WITHOUT_QT=1 leaves out Qt (and with it the desktop front-end).
set -euo pipefail
pkgs=(cmake g++ make pkg-config libsqlite3-dev sqlite3 libicu-dev libcrypt-dev mdbtools-dev)
if [ "${PG_WITHOUT_QT:-0}" != "1" ]; then
  pkgs+=(qt6-base-dev libgl-dev fonts-dejavu-core)
fi
for arg in "$@"; do
  case "$arg" in
    --tests) pkgs+=(libgtest-dev googletest dpkg-dev mdbtools xvfb xauth xdotool) ;;
    --fuzz) pkgs+=(clang libclang-rt-14-dev) ;;
    *) echo "usage: install-deps.sh [--tests] [--fuzz]" >&2; exit 1 ;;
  esac
done
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
