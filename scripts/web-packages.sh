# Sourced by scripts/web.sh: the Debian packages the web page's build and tests need, beside
# those of debian-packages.sh. Their recommended packages are not needed (a desktop's worth).
wireframe_web_packages=(cmake emscripten)
# What its tests need besides: the browser, and npm for playwright-core.
wireframe_web_test_packages=(chromium)

# wireframe_ensure_web_packages [page|all]: page: what building the page needs; all (the
# default): the test tools too.
wireframe_ensure_web_packages() {
  local wanted=("${wireframe_web_packages[@]}") missing=() p
  if [ "${1:-all}" != page ]; then
    wanted+=("${wireframe_web_test_packages[@]}")
    # npm comes with some Node.js installs and is a package of its own in Debian's.
    command -v npm >/dev/null || wanted+=(npm)
  fi
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "wireframe: installing the Debian packages ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
  else
    echo "the web page needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
}
