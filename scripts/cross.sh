#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/cross.sh ARCH [unit|all]: builds the program and its tests for the Debian architecture
# ARCH (arm64, armhf, i386, s390x, ppc64el) with its cross compiler and runs them: under
# qemu-user, or natively through the architecture's loader where this machine runs its CPU (i386
# on amd64). `unit` (the default) runs the unit tests, `all` every test but the long ones (the
# end-to-end tables too). Then the pictures, text and movies that the cross-built program makes
# are compared byte for byte with those of a native build of the same tree.
#
# The foreign libraries come from a root of the architecture's packages, unpacked under
# build/cross-root/ARCH from Debian's archive (the suite the architecture's lists name), so that
# none of them has to be installed beside the host's own, which multiarch allows only at the
# same version. As root the script installs the cross compiler and qemu-user and adds the
# architecture to dpkg when they are missing; otherwise it says what to run.
#
# One progress line; everything else goes to build/cross-ARCH.log. Exits 0 when every test
# passed and every file compared equal, 2 for a bad argument, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh

arch=${1:-}
scope=${2:-unit}
case $arch in
  arm64) qemu="qemu-aarch64-static" ;;
  armhf) qemu="qemu-arm-static" ;;
  i386) qemu="" ;;
  s390x) qemu="qemu-s390x-static" ;;
  ppc64el) qemu="qemu-ppc64le-static" ;;
  *)
    echo "usage: scripts/cross.sh arm64|armhf|i386|s390x|ppc64el [unit|all]" >&2
    exit 2
    ;;
esac
case $scope in unit | all) ;; *)
  echo "cross.sh: the scope is unit or all, not '$scope'" >&2
  exit 2
  ;;
esac

mkdir -p build
log=$PWD/build/cross-$arch.log
: > "$log"
jobs=${JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}
# The line says the step under way; on a terminal it is rewritten in place.
progress() {
  if [ -t 1 ]; then printf '\r\033[Kcross %s: %s' "$arch" "$1"; fi
  echo "=== $(date +%T) $1" >> "$log"
}
finish() {
  if [ -t 1 ]; then printf '\r\033[K'; fi
  echo "cross $arch: $1 (log: build/cross-$arch.log)"
  echo "=== $1" >> "$log"
}
fail() {
  finish "FAILED: $1"
  tail -n 30 "$log" >&2
  exit 1
}

progress "the cross compiler and qemu-user"
tools=("crossbuild-essential-$arch" dpkg-dev)
[ -z "$qemu" ] || tools+=(qemu-user-static)
wireframe_install_missing "scripts/cross.sh $arch" "${tools[@]}" >> "$log" 2>&1 ||
  fail "the cross compiler or qemu-user is missing"

progress "the $arch package lists"
if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
  if [ "$(id -u)" -ne 0 ]; then
    fail "dpkg does not know $arch; as root: dpkg --add-architecture $arch && apt-get update"
  fi
  { dpkg --add-architecture "$arch" && wireframe_apt_get update -qq; } >> "$log" 2>&1 ||
    fail "adding the architecture $arch"
fi

# The libraries the program and its tests link, with those they need in turn; the C and C++
# libraries are the cross compiler's own.
packages=("libpng-dev:$arch" "libpng16-16:$arch" "zlib1g-dev:$arch" "zlib1g:$arch"
  "libgif-dev:$arch" "libgif7:$arch" "libgtest-dev:$arch" libcli11-dev)
root=$PWD/build/cross-root/$arch
progress "the root of $arch libraries"
if [ "$(cat "$root/.packages" 2> /dev/null)" != "${packages[*]}" ]; then
  rm -rf "$root" "$root.debs"
  mkdir -p "$root.debs"
  if ! (cd "$root.debs" && apt-get download "${packages[@]}") >> "$log" 2>&1; then
    [ "$(id -u)" -ne 0 ] || wireframe_apt_get update -qq >> "$log" 2>&1
    (cd "$root.debs" && apt-get download "${packages[@]}") >> "$log" 2>&1 ||
      fail "downloading the $arch packages"
  fi
  for deb in "$root.debs"/*.deb; do dpkg-deb -x "$deb" "$root"; done
  echo "${packages[*]}" > "$root/.packages"
fi

build=build/cross-$arch
progress "configuring"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$arch.cmake" \
  -DWIREFRAME_CROSS_ROOT="$root" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREFRAME_WINDOW=OFF \
  -DWIREFRAME_BENCH=OFF -DWIREFRAME_WERROR="${WIREFRAME_WERROR:-ON}" >> "$log" 2>&1 ||
  fail "configuring the $arch build"
progress "building"
cmake --build "$build" -j "$jobs" >> "$log" 2>&1 || fail "building for $arch"

progress "the tests under emulation"
labels=(-L unit)
[ "$scope" = unit ] || labels=(-LE long)
ctest --test-dir "$build" -j "$jobs" "${labels[@]}" --output-on-failure >> "$log" 2>&1 ||
  fail "tests failed for $arch"
summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)

# The same runs of the cross-built and a native program: every file made must be the same. The
# native program is the default build's, brought up to date, where there is one (as in CI).
progress "a native build to compare with"
native=build/default
if [ ! -f "$native/CMakeCache.txt" ]; then
  native=build/cross-native
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIREFRAME_WINDOW=OFF \
    -DWIREFRAME_TESTS=OFF -DWIREFRAME_BENCH=OFF >> "$log" 2>&1 ||
    fail "configuring the native build"
fi
cmake --build "$native" -j "$jobs" --target wireframe >> "$log" 2>&1 ||
  fail "building the native program"

progress "the pictures, byte for byte"
emulator=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$build/CMakeCache.txt")
IFS=';' read -ra emulator <<< "$emulator"
compared=$(bash scripts/cross_pictures.sh "$native/app/wireframe" "$build/cross-pictures" \
  "${emulator[@]}" "$build/app/wireframe" 2>> "$log") || fail "the $arch pictures differ"
finish "${summary:-tests passed}; $compared"
