#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets (clang, preset fuzz) and runs each for SECONDS (default 30), side by
# side: first on the inputs kept in tests/fuzz/TARGET (crashes once found, now regression cases),
# then fuzzing from a copy of its committed corpus fuzz/corpus/TARGET. A crash input is left in
# build/fuzz/crashes/. bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
wireframe_ensure_packages all
seconds=${1:-30}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null
crashes=$PWD/build/fuzz/crashes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$crashes"

fuzz_one() {  # fuzz_one TARGET_PROGRAM SECONDS WORK CRASHES
  local program=$1 name=${1##*/fuzz_} log=$3/${1##*/}.log
  mkdir -p "$3/$name"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$3/$name/"
  if [ -d "tests/fuzz/$name" ] && ! "$program" tests/fuzz/"$name"/* > "$log" 2>&1; then
    echo "fuzz $name: a kept input fails again"; tail -n 30 "$log"; return 1
  fi
  local options=(-max_total_time="$2" -artifact_prefix="$4/$name-" -rss_limit_mb=4096)
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  [ -f "fuzz/$name.options" ] && read -ra more < "fuzz/$name.options" && options+=("${more[@]}")
  if ! "$program" "${options[@]}" "$3/$name" > "$log" 2>&1; then
    echo "fuzz $name: a crash, the input is in $4"; tail -n 30 "$log"; return 1
  fi
  echo "fuzz $name: $(grep -o 'Done [0-9]* runs' "$log" | tail -n 1) in $2 s"
}
export -f fuzz_one
printf '%s\n' build/fuzz/fuzz/fuzz_* | xargs -P "$(nproc)" -I{} bash -c 'fuzz_one "$@"' _ {} "$seconds" "$work" "$crashes"
