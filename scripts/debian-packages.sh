# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the set-up scripts: makes sure the Debian packages that building and running, or
# also the tests, need are installed. As root it installs what is missing; otherwise it stops
# with the apt-get line to run.

# What building the program and running it need.
wireframe_build_packages=(cmake g++ pkg-config libsdl2-dev libpng-dev libcli11-dev libgif-dev)
# What the manual page and the Debian package need besides.
wireframe_package_packages=(scdoc dpkg-dev file)
# What the tests, benchmarks, fuzzing and the package test need besides.
wireframe_test_packages=(clang libclang-rt-14-dev libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps
  imagemagick tmux man-db desktop-file-utils debootstrap openbox xclip x11-xkb-utils x11-utils
  hyperfine clang-format shellcheck gcovr sway)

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
    DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${missing[@]}" \
        >/dev/null
  else
    echo "$who needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get install -y ${options[*]}${options[*]:+ }${missing[*]}" >&2
    return 1
  fi
}
