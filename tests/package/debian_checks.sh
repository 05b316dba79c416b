#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a distribution takes it: built twice by scripts/package.sh from the
# same source in two folders, the second time without its tests (nocheck), the two give
# byte-identical packages; lintian finds no error or warning in them, and the AppStream
# metadata they install validates: bash tests/package/debian_checks.sh
# The first build stays in build/package for tests/package/debootstrap.sh.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
repo=$PWD
fail() { echo "FAIL [debian]: $*" >&2; exit 1; }
for tool in lintian appstreamcli dpkg-deb; do
  command -v "$tool" > /dev/null || fail "$tool missing (bash scripts/test.sh installs it)"
done

first=$repo/build/package
again=$repo/build/package-again
# build FOLDER [OPTIONS]: the package built into FOLDER with DEB_BUILD_OPTIONS=OPTIONS; says
# how long it took.
build() {
  local started=$SECONDS
  DEB_BUILD_OPTIONS=${2:-} bash scripts/package.sh "$1" > "$1.out" 2>&1 ||
    { cat "$1.out" >&2; tail -n 40 "$1/package.log" >&2; fail "no package in $1"; }
  echo "debian checks: built in $1 (${2:-with its tests}) in $((SECONDS - started)) s"
}
mkdir -p "$first" "$again"
build "$first"
build "$again" nocheck

for deb in "$first"/*.deb; do
  name=$(basename "$deb")
  [ -f "$again/$name" ] || fail "the second build made no $name"
  if ! cmp -s "$deb" "$again/$name"; then
    rm -rf "$again/a" "$again/b"
    dpkg-deb -R "$deb" "$again/a" && dpkg-deb -R "$again/$name" "$again/b"
    diff -rq "$again/a" "$again/b" >&2
    fail "$name differs between the two builds (unpacked in $again/a and $again/b)"
  fi
done
echo "debian checks: the two builds gave the same bytes: $(cd "$first" && echo *.deb)"

lintian --fail-on error,warning --pedantic --info --display-experimental \
  "$first"/wireframe_*.changes > "$first/lintian.txt" 2>&1 ||
  { cat "$first/lintian.txt" >&2; fail "lintian"; }
echo "debian checks: lintian finds no error or warning; its other notes:"
grep -v 'running with root privileges' "$first/lintian.txt" | sed 's/^/  /'

tree=$first/unpacked
rm -rf "$tree"
dpkg-deb -x "$first"/wireframe_*.deb "$tree" || fail "cannot unpack the package"
metainfo=$(find "$tree/usr/share/metainfo" -name '*.metainfo.xml')
[ -n "$metainfo" ] || fail "no AppStream metadata"
# The file on its own, then with the desktop entry and icons it names, as a software centre
# reads the installed tree.
appstreamcli validate --no-net --pedantic "$metainfo" || fail "the AppStream metadata"
appstreamcli validate-tree --no-net --pedantic "$tree" || fail "the AppStream metadata in the tree"
rm -rf "$tree"
echo "debian checks passed"
