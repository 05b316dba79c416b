# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the set-up scripts: makes sure the Debian packages that building and running, or
# also the tests, need are installed. As root it installs what is missing; otherwise it stops
# with the apt-get line to run.

# What building the program and running it need.
wireframe_build_packages=(cmake g++ pkg-config libsdl2-dev libpng-dev libgif-dev libwayland-dev
  libwayland-bin wayland-protocols libxkbcommon-dev)
# What making the Debian package needs besides (its build dependencies are in debian/control).
wireframe_package_packages=(scdoc dpkg-dev debhelper devscripts file)
# What the tests, benchmarks, fuzzing and the package test need besides.
wireframe_test_packages=(clang libclang-rt-14-dev libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps
  imagemagick tmux man-db desktop-file-utils debootstrap openbox xclip x11-xkb-utils x11-utils
  hyperfine clang-format shellcheck eslint iproute2 gcovr sway lintian appstream autopkgtest xserver-xorg-core
  xserver-xorg-video-dummy crossbuild-essential-i386 crossbuild-essential-s390x qemu-user-static wtype)

# wireframe_ensure_packages [build|package|all]: build: only what building and running need;
# package: also what the Debian package needs; all (the default): the test tools too.
wireframe_ensure_packages() {
  local wanted=("${wireframe_build_packages[@]}")
  [ "${1:-all}" = build ] || wanted+=("${wireframe_package_packages[@]}")
  [ "${1:-all}" != all ] || wanted+=("${wireframe_test_packages[@]}")
  wireframe_install_missing wireframe "${wanted[@]}"
}

# wireframe_install_missing WHO [--no-install-recommends] PACKAGE...: of the PACKAGEs, those
# not installed yet are installed when run as root (with that apt-get option when given);
# otherwise it stops with the apt-get line to run, saying that WHO needs them.
wireframe_install_missing() {
  local who=$1 options=() missing=() p
  shift
  [ "${1:-}" != --no-install-recommends ] || { options+=("$1"); shift; }
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "wireframe: installing the Debian packages ${missing[*]}" >&2
    wireframe_apt_get update -qq &&
      wireframe_apt_get install -y -qq "${options[@]}" "${missing[@]}" >/dev/null
  else
    echo "$who needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get install -y ${options[*]}${options[*]:+ }${missing[*]}" >&2
    return 1
  fi
}

# wireframe_apt_get ARGUMENTS...: apt-get without questions, waiting up to ten minutes for a
# package lock that another apt or dpkg holds (an unattended upgrade) instead of failing.
wireframe_apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}

# wireframe_install_build_depends SOURCE [-Pnocheck]: the build dependencies that SOURCE's
# debian/control names (for that build profile) and this system lacks are installed when run
# as root; otherwise it stops with the apt-get line to run.
wireframe_install_build_depends() {
  local source=$1 unmet
  shift
  unmet=$(cd "$source" && dpkg-checkbuilddeps "$@" 2>&1) && return 0
  unmet=${unmet##*dependencies: }
  if [ "$(id -u)" -eq 0 ]; then
    echo "wireframe: installing the package's build dependencies $unmet" >&2
    wireframe_apt_get update -qq &&
      wireframe_apt_get build-dep -y -qq "$@" "$source" > /dev/null
  else
    echo "the package needs these build dependencies; install them with:" >&2
    echo "  sudo apt-get build-dep -y $* $source" >&2
    return 1
  fi
}

# wireframe_copy_source REPOSITORY DEST: the source as it is in REPOSITORY's work tree, into
# DEST: in a git checkout the files that git does not ignore, else all but build/ and .git.
wireframe_copy_source() {
  mkdir -p "$2" || return 1
  if git -C "$1" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git -C "$1" ls-files -z --cached --others --exclude-standard |
      tar -C "$1" -c --null -T - --ignore-failed-read 2> /dev/null | tar -x -C "$2"
  else
    tar -C "$1" -c --exclude=./build --exclude=./.git . | tar -x -C "$2"
  fi
}
