#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds wireframe and runs it: bash scripts/run.sh [wireframe options]. It may be run from any
# folder: file names in the options mean what they mean there. The build (the first one takes a
# minute or two) goes to build/run, its output to build/run.log, named when the build fails.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$repo/scripts/debian-packages.sh"
wireframe_ensure_packages build

build=$repo/build/run
log=$repo/build/run.log
mkdir -p "$repo/build"
# One line while it builds; on a terminal it goes again once the build is done.
if [ -t 2 ]; then printf 'wireframe: building (output in %s) ...' "$log" >&2
else echo "wireframe: building (output in $log) ..." >&2; fi
if ! { cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DWIREFRAME_TESTS=OFF \
         -DWIREFRAME_BENCH=OFF && cmake --build "$build" -j "$(nproc)"; } > "$log" 2>&1; then
  if [ -t 2 ]; then echo >&2; fi
  echo "wireframe: the build failed; its output is in $log" >&2
  exit 1
fi
if [ -t 2 ]; then printf '\r\033[K' >&2; fi

# Started with nothing to show the screen on (no graphical display, standard input and output
# not both a terminal) and no choice made, the program runs headless and takes its keys from
# standard input, which would look like nothing at all: one line says so.
chosen=0
for argument in "$@"; do
  case $argument in
    --display=* | --keys=* | --help | --version) chosen=1 ;;
  esac
done
if [ $chosen = 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
  ! { [ -t 0 ] && [ -t 1 ]; }; then
  echo "wireframe: no display and no terminal: running headless, keys from standard input" >&2
fi
exec "$build/app/wireframe" "$@"
