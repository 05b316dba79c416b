#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `cmake --install` of the build into a fresh prefix lays out what a desktop and `man` look
# for: install_tree.sh
# Environment: BUILD (the build folder, fully built), OUT (a folder for this test's files),
# TOOL (image_tool), GOLDEN (the folder of golden images), ICON_SIZES (the PNG icon sizes), MODULE (1 when the build has a window module),
# WIREFRAME_EMULATOR (the words put before the program in a build for another CPU).
set -uo pipefail
read -ra emulator <<< "${WIREFRAME_EMULATOR:-}"
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$OUT/prefix"
rm -rf "$prefix" && mkdir -p "$OUT"
cmake --install "$BUILD" --prefix "$prefix" > "$OUT/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$OUT/install.log")"

"${emulator[@]}" "$prefix/bin/wireframe" --version | grep -qE '^wireframe [0-9]+\.[0-9]+\.[0-9]+$' ||
  fail "the installed program does not say its version"
# The program run from the prefix draws as the one in the build does.
printf '10,20,30\n' | "${emulator[@]}" "$prefix/bin/wireframe" --display=none --keys=- --screenshot="$OUT/shot.png" ||
  fail "the installed program did not run headless"
"$TOOL" same "$GOLDEN/e2e-10-20-30.png" "$OUT/shot.png" || fail "the installed program's picture differs"
# The PBM golden image, that the package's own tests compare byte for byte, is the same screen.
printf '10,20,30\n' | "${emulator[@]}" "$prefix/bin/wireframe" --display=none --keys=- --screenshot="$OUT/shot.pbm" ||
  fail "the installed program wrote no PBM picture"
cmp -s "$GOLDEN/e2e-10-20-30.pbm" "$OUT/shot.pbm" || fail "the PBM picture differs from its golden image"
"$TOOL" same "$GOLDEN/e2e-10-20-30.png" "$GOLDEN/e2e-10-20-30.pbm" ||
  fail "the PBM and PNG golden images of 10,20,30 differ"

if [ "${MODULE:-0}" = 1 ]; then
  find "$prefix"/lib* -path '*/wireframe/wireframe-window.so' | grep -q . ||
    fail "no window module in the library folder"
fi

page="$prefix/share/man/man1/wireframe.1.gz"
[ -f "$page" ] || fail "no manual page at $page"
# The page reads without a warning from groff, and has its sections.
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page has warnings: $warnings"
rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EDITING KEYS' 'KEY SCRIPTS' 'EXIT STATUS' \
  EXAMPLES; do
  grep -q "^$section\$" <<< "$rendered" || fail "the manual page has no section $section"
done
# At any width no option is broken across two lines, and each example is one line to copy.
for width in 80 60; do
  rendered=$(MANWIDTH=$width man -l "$page" 2>/dev/null)
  ! grep -qE -- '--[a-z-]*-$' <<< "$rendered" || fail "an option is broken at width $width"
  grep -qF -- "--screenshot=plane.png <<< '10,20,30'" <<< "$rendered" ||
    fail "the first example is broken at width $width"
done

entry="$prefix/share/applications/wireframe.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in $ICON_SIZES; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  file "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" ||
    fail "icon $png: $(file "$png")"
done
svg="$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
grep -q '<path ' "$svg" 2>/dev/null || fail "no SVG icon with the aircraft's lines at $svg"

[ -f "$prefix/share/doc/wireframe/README.md" ] || fail "no README in doc/"
for picture in $(grep -oE '\(docs/[a-z-]+\.png\)' "$prefix/share/doc/wireframe/README.md" | tr -d '()'); do
  [ -f "$prefix/share/doc/wireframe/$picture" ] || fail "no $picture for the README in doc/"
done
echo "installed tree in $prefix is complete"
