#!/usr/bin/env bash
# Builds wireframe and runs it: bash scripts/run.sh [wireframe options]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
wireframe_ensure_packages
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target wireframe >/dev/null
exec build/default/app/wireframe "$@"
