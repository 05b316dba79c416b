#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up of a headless run (one typed line, --display=none) beside a hello-world C++ program,
# timed side by side by hyperfine on one core, and their ratio.
#   bash bench/startup.sh [BUILD]   (default build/default; needs Debian's hyperfine)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
wf="$build/app/wireframe"
[ -x "$wf" ] || { echo "no program at $wf: build it first" >&2; exit 1; }
command -v hyperfine > /dev/null || { echo "hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '10,20,30\n' > "$work/keys.txt"
cat > "$work/hello.cpp" <<'CPP'
#include <iostream>
int main() { std::cout << "hello, world\n"; }
CPP
g++ -O2 -o "$work/hello" "$work/hello.cpp"

# One core, so that both are measured alike; the program's outputs go nowhere.
pin=()
command -v taskset > /dev/null && pin=(taskset -c "$(($(nproc) - 1))")
"${pin[@]}" hyperfine -N --warmup 20 --min-runs 300 --export-json "$work/times.json" \
  -n hello "$work/hello" \
  -n wireframe "$wf --display=none --keys=$work/keys.txt" > "$work/report.txt" 2>&1 ||
  { cat "$work/report.txt" >&2; exit 1; }
grep -E 'Time|±|hello|wireframe' "$work/report.txt" | grep -v '^ *Range' || true

python3 - "$work/times.json" <<'PY'
import json, statistics, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
hello = statistics.median(runs["hello"]["times"])
wf = statistics.median(runs["wireframe"]["times"])
print(f"median start-up: hello {hello * 1e3:.2f} ms, wireframe {wf * 1e3:.2f} ms, "
      f"ratio {wf / hello:.2f} (target within 2.5)")
PY
