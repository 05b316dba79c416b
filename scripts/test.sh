#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds wireframe and runs its tests: bash scripts/test.sh [preset] (default, debug or asan).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
wireframe_ensure_packages
preset=${1:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)" -LE long
