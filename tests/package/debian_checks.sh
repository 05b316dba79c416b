#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package as a distribution takes it: built twice by scripts/package.sh from the
# same source in two folders, the second time without its tests (nocheck), the two give
# byte-identical packages; a binary-only upload of it (a +b1 changelog entry, as a buildd
# makes) builds too and says the same version; lintian finds no error or warning in the source
# package and the binary ones, and the AppStream metadata they install validates:
# bash tests/package/debian_checks.sh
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
binnmu=$repo/build/package-binnmu
# build FOLDER [OPTIONS [BINNMU]]: the package built into FOLDER with DEB_BUILD_OPTIONS=OPTIONS
# (and as a binary-only upload when BINNMU is 1); says how long it took.
build() {
  local started=$SECONDS
  BINNMU=${3:-0} DEB_BUILD_OPTIONS=${2:-} bash scripts/package.sh "$1" > "$1.out" 2>&1 ||
    { cat "$1.out" >&2; tail -n 40 "$1/package.log" >&2; fail "no package in $1"; }
  echo "debian checks: built in $1 (${2:-with its tests}) in $((SECONDS - started)) s"
}
mkdir -p "$first" "$again" "$binnmu"
build "$first"
build "$again" nocheck
build "$binnmu" nocheck 1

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

# The binary-only upload is the same program: its package's version has the +b1, the program
# says the upstream version.
upstream=$(dpkg-parsechangelog -l debian/changelog -S Version | sed -E 's/-[^-]*$//')
rebuilt=$(echo "$binnmu"/wireframe_*+b1_*.deb)
[ -f "$rebuilt" ] || fail "the binary-only upload made no +b1 package: $(cd "$binnmu" && echo *.deb)"
rm -rf "$binnmu/unpacked"
dpkg-deb -x "$rebuilt" "$binnmu/unpacked" || fail "cannot unpack $rebuilt"
says=$("$binnmu/unpacked/usr/bin/wireframe" --version)
[ "$says" = "wireframe $upstream" ] || fail "the +b1 package's program says '$says', not 'wireframe $upstream'"
rm -rf "$binnmu/unpacked"
echo "debian checks: the binary-only upload $(basename "$rebuilt") says '$says'"

for changes in "$first"/wireframe_*.changes "$binnmu"/wireframe_*.changes; do
  lintian --fail-on error,warning --pedantic --info --display-experimental \
    "$changes" > "$changes.lintian" 2>&1 || { cat "$changes.lintian" >&2; fail "lintian"; }
  echo "debian checks: lintian finds no error or warning in $(basename "$changes"); its other notes:"
  grep -v 'running with root privileges' "$changes.lintian" | sed 's/^/  /'
done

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
