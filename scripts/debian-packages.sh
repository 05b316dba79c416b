# Sourced by the set-up scripts: makes sure the Debian packages that the build and the tests need
# are installed. As root it installs what is missing; otherwise it stops with the apt-get line.
wireframe_packages=(cmake g++ clang libgtest-dev libbenchmark-dev libsdl2-dev libpng-dev
  libcli11-dev libgif-dev pkg-config xvfb xauth xdotool x11-apps imagemagick tmux
  scdoc dpkg-dev file man-db desktop-file-utils debootstrap)

wireframe_ensure_packages() {
  local missing=() p
  for p in "${wireframe_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "wireframe needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}
