#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages in a fresh Debian 12: built with scripts/package.sh, the program's
# installed with apt-get without its recommendations into a minimal root made by debootstrap
# from the mirror the system's apt already uses, used there (version, a headless picture, the
# manual page, the desktop entry, no window library brought, a window asked for naming the
# window's package), then the window's package installed too (the program loads its module
# only for a window), both removed without leaving a file of them behind, and purged; then
# the packages' own tests (debian/tests) run there by autopkgtest:
# bash tests/package/debootstrap.sh
# Root only (debootstrap and chroot); skipped with the reason otherwise. Environment: DEB (the
# program's package to test, wireframe_VERSION_ARCH.deb, with wireframe-window's beside it;
# default: both built now), TOOL (image_tool; default: the default preset's build), KEEP=1
# keeps the root for a look.
set -uo pipefail
deb=${DEB:+$(realpath -m -- "$DEB")}  # named from where the test is started
cd "$(dirname "$0")/../.." || exit 1
repo=$PWD
# shellcheck source=scripts/debian-packages.sh
source scripts/debian-packages.sh

if [ "$(id -u)" -ne 0 ]; then
  echo "package test skipped: it needs root (debootstrap and chroot)"
  exit 0
fi
for tool in debootstrap chroot mount autopkgtest; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool missing" >&2; exit 1; }
done
TOOL=${TOOL:-$repo/build/default/tests/image_tool}
[ -x "$TOOL" ] || { echo "FAIL: no image_tool at $TOOL (build the default preset first)" >&2; exit 1; }

work=$repo/build/package-test
root=$work/root
started=$SECONDS
phase_start=$SECONDS
phase() {  # phase NAME: says how long the phase before took
  echo "package test: $1 ($((SECONDS - phase_start)) s)"
  phase_start=$SECONDS
}
fail() { echo "FAIL [package]: $*" >&2; exit 1; }

remove_root() {
  if mountpoint -q "$root/proc"; then umount "$root/proc" || return 1; fi
  rm -rf --one-file-system "$root"  # never into the host's /proc, had it stayed mounted
}
leave() {
  if [ "${KEEP:-0}" = 1 ]; then
    mountpoint -q "$root/proc" && umount "$root/proc"
    echo "package test: the root is kept in $root"
  else
    remove_root
  fi
}
mkdir -p "$work"
trap leave EXIT
trap "exit 1" INT TERM HUP  # the root is unmounted and removed however the test ends

# The mirror of the first apt source that serves Debian 12 (bookworm), else of the first
# source: one-line entries in sources.list and *.list, deb822 stanzas in *.sources.
apt_mirror() {
  local files=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list)
  {
    for f in "${files[@]}"; do
      [ -f "$f" ] || continue
      sed -E 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" { print $3, $2 }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
           {
             types = uris = suites = ""
             for (i = 1; i <= NF; i++) {
               if ($i ~ /^Types:/) types = $i
               if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris) }
               if ($i ~ /^Suites:/) { suites = $i; sub(/^Suites:[ \t]*/, "", suites) }
             }
             if (types ~ /(^|[ \t])deb([ \t]|$)/ && uris != "") {
               split(uris, u, /[ \t]+/); n = split(suites, s, /[ \t]+/)
               for (j = 1; j <= n; j++) print s[j], u[1]
             }
           }' "$f"
    done
  } | awk '$1 == "bookworm" { print $2; found = 1; exit }
           NR == 1 { first = $2 }
           END { if (!found && first != "") print first }' | head -n 1
}

mirror=$(apt_mirror)
[ -n "$mirror" ] || { echo "package test skipped: no Debian mirror in the apt sources"; exit 0; }
echo "package test: Debian 12 from $mirror"

if [ -z "$deb" ]; then
  bash scripts/package.sh > "$work/package.out" 2>&1 ||
    { cat "$work/package.out" >&2; tail -n 40 build/package/package.log >&2; fail "no package"; }
  deb=$(sed -n 's/^wireframe: the package is //p' "$work/package.out")
  [ -f "$deb" ] || fail "scripts/package.sh did not say where the package is"
  phase "built $(basename "$deb")"
fi
[ -f "$deb" ] || fail "no package $deb"
version=$(dpkg-deb -f "$deb" Version)
window_deb=$(dirname "$deb")/wireframe-window_${version}_$(dpkg-deb -f "$deb" Architecture).deb
[ -f "$window_deb" ] || fail "no window package $window_deb beside $deb"

remove_root || fail "cannot remove the root of an earlier run"
debootstrap --variant=minbase --include=man-db,desktop-file-utils bookworm "$root" "$mirror" \
  > "$work/debootstrap.log" 2>&1 || { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
mount -t proc proc "$root/proc" || fail "cannot mount /proc in the root"
phase "made a minimal Debian 12 root"

# in_root COMMAND...: runs a shell command in the root with a plain environment.
in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive /bin/sh -c "$1"
}

# What the root holds before the package, to tell its folders from those that were there.
in_root 'find / -xdev \( -path /proc -o -path /tmp \) -prune -o -print' | sort > "$work/before.txt"

cp "$deb" "$window_deb" "$root/tmp/" || fail "cannot copy the packages into the root"
# For a terminal or headless runs the program alone, without what it recommends: no window
# library comes with it.
in_root "apt-get -o DPkg::Lock::Timeout=600 update -qq && cd /tmp &&
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends ./$(basename "$deb")" \
  > "$work/install.log" 2>&1 || { tail -n 20 "$work/install.log" >&2; fail "apt-get install"; }
brought=$(grep -c '^Unpacking ' "$work/install.log")
# (dpkg-query -W gives a package and its installed version, none when it is not installed.)
! in_root 'dpkg-query -W "libsdl2*" "libx11*" "libwayland*" "libpulse*" 2> /dev/null' |
  awk '$2 != ""' | grep . > "$work/window-libraries.txt" ||
  fail "installing the program alone brought window libraries: $(tr '\n' ' ' < "$work/window-libraries.txt")"
phase "installed the program with apt-get --no-install-recommends ($brought packages, no window library)"

[ "$(in_root 'wireframe --version')" = "wireframe $version" ] ||
  fail "wireframe --version says '$(in_root 'wireframe --version' 2>&1)', not 'wireframe $version'"
in_root "printf '10,20,30\n' | wireframe --display=none --keys=- --screenshot=/tmp/shot.png" ||
  fail "a headless run in the root failed"
"$TOOL" same "$repo/tests/golden/e2e-10-20-30.png" "$root/tmp/shot.png" "$work/e2e-10-20-30-ACTUAL.png" ||
  fail "the picture made in the root differs from the golden image"
page=$(in_root 'man -w wireframe') || fail "man -w finds no page"
[ "$page" = /usr/share/man/man1/wireframe.1.gz ] || fail "man -w says $page"
in_root 'MANWIDTH=80 man wireframe' 2> /dev/null | grep -q '^EXIT STATUS$' ||
  fail "man wireframe does not show the page"
in_root 'desktop-file-validate /usr/share/applications/wireframe.desktop' ||
  fail "the desktop entry does not validate"
in_root 'test -f /usr/share/icons/hicolor/48x48/apps/wireframe.png &&
         test -f /usr/share/icons/hicolor/scalable/apps/wireframe.svg' || fail "no icons"

# Without the window's package, a window asked for says which package brings it.
why=$(in_root 'DISPLAY=:99 wireframe --display=window --keys=- < /dev/null' 2>&1)
status=$?
[ $status -eq 1 ] && [ "$why" = "wireframe: no window: the window module is not installed; install the package wireframe-window" ] ||
  fail "a window without its package: status $status, '$why'"
phase "used it in the root"

in_root "cd /tmp && apt-get -o DPkg::Lock::Timeout=600 install -y -qq ./$(basename "$window_deb")" \
  > "$work/install-window.log" 2>&1 || { tail -n 20 "$work/install-window.log" >&2; fail "apt-get install the window"; }
grep -q '^Depends:.*libsdl2' <(dpkg-deb -f "$window_deb") || fail "the window package does not depend on SDL2"
! grep -q '^Depends:.*libsdl2' <(dpkg-deb -f "$deb") || fail "the program's package depends on SDL2"
# With the window in a module of its own, a run without a window loads none of its libraries.
in_root 'ldd /usr/bin/wireframe' | grep -q libSDL2 && fail "the program links the window's libraries"
# No graphical display here: --display=auto runs headless.
in_root "printf '1,2,3\n' | LD_DEBUG=files wireframe --keys=-" 2>&1 | grep -q 'libSDL2' &&
  fail "a headless run loads the window's libraries"
# Asked for a window on a display that is not there, the program loads its installed module
# and the libraries it needs, and only then finds no display.
why=$(in_root 'DISPLAY=:99 wireframe --display=window --keys=- < /dev/null' 2>&1)
status=$?
[ $status -eq 1 ] && ! grep -q 'module' <<< "$why" ||
  fail "a window on a missing display: status $status, '$why'"
in_root 'dpkg -L wireframe wireframe-window' > "$work/files.txt"
phase "installed the window's package and used it"

in_root 'apt-get -o DPkg::Lock::Timeout=600 remove -y -qq wireframe wireframe-window' > "$work/remove.log" 2>&1 ||
  { tail -n 20 "$work/remove.log" >&2; fail "apt-get remove"; }
# Every path of the package is gone, but for folders that were there before or that another
# package still owns.
left=()
while read -r path; do
  # /. is the root itself; dpkg -L puts an empty line between two packages' lists.
  [ -n "$path" ] && [ "$path" != /. ] && [ -e "$root$path" ] || continue
  if [ -d "$root$path" ] && ! [ -L "$root$path" ]; then
    grep -qxF -- "$path" "$work/before.txt" && continue
    in_root "dpkg -S '$path'" > /dev/null 2>&1 && continue
  fi
  left+=("$path")
done < "$work/files.txt"
[ ${#left[@]} -eq 0 ] || fail "apt-get remove left these behind: ${left[*]}"
# Purged with dpkg: once removed, a package installed from a file is unknown to apt.
in_root 'dpkg --purge wireframe wireframe-window' > "$work/purge.log" 2>&1 ||
  { tail -n 20 "$work/purge.log" >&2; fail "dpkg --purge"; }
for package in wireframe wireframe-window; do
  ! in_root "dpkg-query -W $package" > /dev/null 2>&1 || fail "dpkg still knows $package after purge"
  ! ls "$root"/var/lib/dpkg/info/"$package".* > /dev/null 2>&1 ||
    fail "dpkg keeps files of $package after purge"
done
phase "removed and purged them, leaving nothing of them behind"

# The package's own tests, as autopkgtest runs them in this root (a chroot testbed): the
# source's debian/tests with the package and what they depend on installed by apt.
wireframe_copy_source "$repo" "$work/source" || fail "cannot copy the source for autopkgtest"
rm -rf "$work/autopkgtest"
autopkgtest --no-built-binaries --output-dir="$work/autopkgtest" --summary-file="$work/summary" \
  "$deb" "$window_deb" "$work/source/" -- chroot "$root" > "$work/autopkgtest.log" 2>&1 ||
  { tail -n 30 "$work/autopkgtest.log" >&2; fail "autopkgtest (the log is $work/autopkgtest.log)"; }
sed 's/^/package test: autopkgtest: /' "$work/summary"
[ "$(grep -cE '^[a-z-]+ +PASS' "$work/summary")" -eq "$(grep -c '^Tests:' debian/tests/control)" ] ||
  fail "autopkgtest did not pass every test of debian/tests/control"
rm -rf "$work/source"
phase "ran the package's tests with autopkgtest"
echo "package test passed in $((SECONDS - started)) s"
