#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web page: bash scripts/web.sh [test|bench|serve]
#   (nothing)  builds build/web/site/wireframe.html, one file that works opened from disk
#   serve      also builds the installable form, build/web/app/ (the same page with a manifest,
#              icons and a service worker, for use offline), and serves it on 127.0.0.1
#   test       also runs the web build's tests: the core's unit tests under node, the page's
#              program against the native program's screenshots, the page in chromium (on a
#              desktop and on a phone, its links, what a screen reader is given) and Firefox
#   bench      one picture in chromium beside the native exact picture
# Installs the Debian packages it needs (as root), as the other scripts do.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
source scripts/web-packages.sh
what=${1:-page}
case $what in
  page | test | bench | serve) ;;
  *) echo "usage: bash scripts/web.sh [test|bench|serve]" >&2; exit 2 ;;
esac
if [ "$what" = page ]; then wireframe_ensure_web_packages page
else wireframe_ensure_packages all && wireframe_ensure_web_packages; fi
jobs=${WIREFRAME_JOBS:-$(nproc)}
log=$PWD/build/web.log
mkdir -p build
# One line while it builds; on a terminal it goes again once the build is done. The build's
# output goes to the log, named when the build fails.
if [ -t 2 ]; then printf 'wireframe: building the web page (output in %s) ...' "$log" >&2
else echo "wireframe: building the web page (output in $log) ..." >&2; fi
build() {
  if [ "$what" = page ]; then
    cmake --preset web -DWIREFRAME_TESTS=OFF && cmake --build --preset web -j "$jobs" --target web_page
  elif [ "$what" = serve ]; then
    # The installable form's icons are drawn by the native icon maker.
    cmake --preset default &&
      cmake --build --preset default -j "$jobs" --target wireframe_icon_maker &&
      cmake --preset web -DWIREFRAME_TESTS=OFF && cmake --build --preset web -j "$jobs" --target web_app
  else
    # The native program (its screenshots are the tests' reference; its icon maker draws the
    # installable form's icons), and playwright-core and puppeteer-core from the committed
    # lockfile.
    cmake --preset default &&
      cmake --build --preset default -j "$jobs" --target wireframe viewer_bench wireframe_icon_maker &&
      cmake --preset web -DWIREFRAME_TESTS=ON &&
      (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) &&
      cmake --build --preset web -j "$jobs"
  fi
}
if ! build > "$log" 2>&1; then
  if [ -t 2 ]; then echo >&2; fi
  echo "wireframe: the web page's build failed; its output is in $log" >&2
  exit 1
fi
if [ -t 2 ]; then printf '\r\033[K' >&2; fi
page="$PWD/build/web/site/wireframe.html"
case $what in
  page) ;;
  test) ctest --preset web -j "$jobs" -LE long ;;
  bench) node tests/web/bench_picture.js "$page" build/default/bench/viewer_bench ;;
  serve)
    app="$PWD/build/web/app"
    echo "The installable web page: $app (open http://127.0.0.1:${WIREFRAME_PORT:-8080}/; Ctrl+C ends)"
    exec node tests/web/static_server.js "$app" "${WIREFRAME_PORT:-8080}" ;;
esac
echo "The web page: $page ($(wc -c < "$page") bytes, $(gzip -9c "$page" | wc -c) gzipped)"
echo "Open it in a browser (file://$page), or put it on any web server."
