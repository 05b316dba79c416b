#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of wireframe from debian/ and says where it is:
# bash scripts/package.sh [FOLDER]
# FOLDER (default build/package in the repository) gets the source package (.dsc and
# .tar.xz), the .debs, the build's .buildinfo and .changes, and package.log, the build's whole output (named when the build fails). The build
# runs on a copy of the source in FOLDER/wireframe-VERSION, as dpkg-buildpackage leaves what
# it makes beside the source tree. DEB_BUILD_OPTIONS is passed on (nocheck: no tests).
# BINNMU=1 builds a binary-only upload of it, as a buildd does: a +b1 changelog entry first.
set -euo pipefail
build=${1:-}
[ -z "$build" ] || build=$(realpath -m -- "$build")  # a folder named from where the user is
cd "$(dirname "$0")/.."
repo=$PWD
build=${build:-$repo/build/package}
source scripts/debian-packages.sh
wireframe_ensure_packages package

profiles=()
[[ " ${DEB_BUILD_OPTIONS:-} " != *" nocheck "* ]] || profiles=(-Pnocheck)
# The build dependencies that debian/control names and this system lacks.
wireframe_install_build_depends "$repo" "${profiles[@]}"

log=$build/package.log
mkdir -p "$build"
staging=$build/wireframe-source
rm -rf "$staging"
wireframe_copy_source "$repo" "$staging"
if [ "${BINNMU:-0}" = 1 ]; then
  (cd "$staging" && DEBFULLNAME="The wireframe team" DEBEMAIL=wireframe@example.org \
    dch --bin-nmu --distribution unstable "Binary-only rebuild." > /dev/null 2>&1) ||
    { echo "wireframe: dch --bin-nmu failed in $staging" >&2; exit 1; }
fi
# A binary-only upload has no source package of its own.
what=(--build=full)
[ "${BINNMU:-0}" != 1 ] || what=(--build=binary)
version=$(dpkg-parsechangelog -l "$staging/debian/changelog" -S Version)
source_copy=$build/wireframe-$version
rm -rf "$source_copy" "$build"/wireframe*_"$version"_*.{deb,buildinfo,changes} \
  "$build"/wireframe_"$version".{dsc,tar.xz}
mv "$staging" "$source_copy"

# One line while it builds; on a terminal it goes again once the build is done.
if [ -t 2 ]; then printf 'wireframe: building the Debian package (output in %s) ...' "$log" >&2
else echo "wireframe: building the Debian package (output in $log) ..." >&2; fi
if ! (cd "$source_copy" && dpkg-buildpackage -us -uc "${what[@]}" "${profiles[@]}") > "$log" 2>&1; then
  if [ -t 2 ]; then echo >&2; fi
  echo "wireframe: the package could not be built; its output is in $log" >&2
  exit 1
fi
if [ -t 2 ]; then printf '\r\033[K' >&2; fi
deb=$(echo "$build"/wireframe_"$version"_*.deb)
[ -f "$deb" ] || { echo "wireframe: dpkg-buildpackage made no package; see $log" >&2; exit 1; }
rm -rf "$source_copy"
echo "wireframe: the package is $deb"
