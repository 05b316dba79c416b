# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/web.sh after debian-packages.sh, whose wireframe_install_missing installs
# them: the Debian packages the web page's build and tests need besides. Their recommended
# packages are not needed (a desktop's worth).
wireframe_web_packages=(cmake emscripten)
# What its tests need besides: the browsers, and npm for playwright-core and puppeteer-core.
wireframe_web_test_packages=(chromium firefox-esr)

# wireframe_ensure_web_packages [page|all]: page: what building the page needs; all (the
# default): the test tools too.
wireframe_ensure_web_packages() {
  local wanted=("${wireframe_web_packages[@]}")
  if [ "${1:-all}" != page ]; then
    wanted+=("${wireframe_web_test_packages[@]}")
    # npm comes with some Node.js installs and is a package of its own in Debian's.
    command -v npm >/dev/null || wanted+=(npm)
  fi
  wireframe_install_missing "the web page" --no-install-recommends "${wanted[@]}"
}
