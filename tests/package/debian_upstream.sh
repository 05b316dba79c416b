#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# debian/ and CMakeLists.txt say the same release: the upstream part of the changelog's first
# entry's version (without a binary-only +bN or a package revision) is the project's version,
# the oldest entry of that version (the release itself, not a later revision of its package)
# is dated the project's release date, and debian/control names the project's home page:
# debian_upstream.sh
# Environment: DEBIAN (the debian/ folder), VERSION, DATE (YYYY-MM-DD) and HOMEPAGE (the
# project's). Exit 77 without dpkg-parsechangelog (Debian package dpkg-dev).
set -uo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v dpkg-parsechangelog > /dev/null ||
  { echo "skipped: no dpkg-parsechangelog (Debian package dpkg-dev)"; exit 77; }

# upstream VERSION: the version without its epoch, a binary-only +bN and a revision.
upstream() { sed -E 's/^[0-9]+://; s/\+b[0-9]+$//; s/-[^-]*$//' <<< "$1"; }

CHANGELOG=$DEBIAN/changelog
entries=$(dpkg-parsechangelog -l "$CHANGELOG" --all --format rfc822) || fail "cannot read $CHANGELOG"
first=$(awk '/^Version:/ { print $2; exit }' <<< "$entries")
[ -n "$first" ] || fail "$CHANGELOG has no entry"
[ "$(upstream "$first")" = "$VERSION" ] ||
  fail "$CHANGELOG's first entry is $first ($(upstream "$first")), CMakeLists.txt $VERSION: make them agree"

released=
while IFS=$'\t' read -r entry dated; do
  [ "$(upstream "$entry")" = "$VERSION" ] && released=$dated
done < <(awk '/^Version:/ { v = $2 } /^Date:/ { sub(/^Date: */, ""); print v "\t" $0 }' <<< "$entries")
day=$(date -u -d "$released" +%Y-%m-%d) || fail "$CHANGELOG: a date that cannot be read: $released"
[ "$day" = "$DATE" ] ||
  fail "$CHANGELOG has $VERSION released on $day, CMakeLists.txt on $DATE: make them agree"

named=$(sed -n 's/^Homepage: *//p' "$DEBIAN/control")
[ "$named" = "$HOMEPAGE" ] ||
  fail "$DEBIAN/control's home page is '$named', CMakeLists.txt's $HOMEPAGE: make them agree"
echo "debian/ and CMakeLists.txt both say $VERSION of $DATE at $HOMEPAGE"
