#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of wireframe and says where it is: bash scripts/package.sh [FOLDER]
# FOLDER is the build folder (default build/package in the repository); the package is built
# for the prefix /usr, as Debian installs programs.
set -euo pipefail
build=${1:-}
[ -z "$build" ] || build=$(realpath -m -- "$build")  # a folder named from where the user is
cd "$(dirname "$0")/.."
build=${build:-$PWD/build/package}
source scripts/debian-packages.sh
wireframe_ensure_packages package
mkdir -p "$build"
log="$build/package.log"
echo "wireframe: building the Debian package in $build ..."
rm -f "$build"/wireframe_*.deb
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
         -DWIREFRAME_TESTS=OFF -DWIREFRAME_BENCH=OFF &&
       cmake --build "$build" -j "$(nproc)" &&
       (cd "$build" && cpack -G DEB); } > "$log" 2>&1; then
  echo "wireframe: the package could not be built; the log is $log" >&2
  tail -n 20 "$log" >&2
  exit 1
fi
debs=("$build"/wireframe_*.deb)
[ -f "${debs[0]}" ] || { echo "wireframe: cpack made no package; the log is $log" >&2; exit 1; }
echo "wireframe: the package is ${debs[0]}"
