#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web page: bash scripts/web.sh [test|bench]
#   (nothing)  builds build/web/site/wireframe.html, one file that works opened from disk
#   test       also runs the web build's tests: the core's unit tests under node, the page's
#              program against the native program's screenshots, the page in chromium
#   bench      one picture in chromium beside the native exact picture
# Installs the Debian packages it needs (as root), as the other scripts do.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
source scripts/web-packages.sh
what=${1:-page}
case $what in
  page | test | bench) ;;
  *) echo "usage: bash scripts/web.sh [test|bench]" >&2; exit 2 ;;
esac
jobs=$(nproc)
if [ "$what" = page ]; then
  wireframe_ensure_web_packages page
  cmake --preset web -DWIREFRAME_TESTS=OFF >/dev/null
  cmake --build --preset web -j "$jobs" --target web_page
else
  wireframe_ensure_packages all
  wireframe_ensure_web_packages
  cmake --preset web -DWIREFRAME_TESTS=ON >/dev/null
  # The native program (its screenshots are the tests' reference) and playwright-core, from the
  # committed lockfile.
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$jobs" --target wireframe viewer_bench
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  cmake --build --preset web -j "$jobs"
fi
page="$PWD/build/web/site/wireframe.html"
case $what in
  page) ;;
  test) ctest --preset web -j "$jobs" -LE long ;;
  bench) node tests/web/bench_picture.js "$page" build/default/bench/viewer_bench ;;
esac
echo "The web page: $page ($(wc -c < "$page") bytes, $(gzip -9c "$page" | wc -c) gzipped)"
echo "Open it in a browser (file://$page), or put it on any web server."
