#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file the repository tracks says its licence in its first lines, so that a file
# copied out of the tree still carries it: bash tests/licence/spdx_lines.sh [--add]
# A source file is C++, JavaScript, shell, CMake, a style sheet, HTML or XML, or the window
# module's symbol map; the line comes first, or second after a "#!", "<!doctype" or "<?xml"
# line.
# With --add the line is written into the files that lack it, in each file's comment syntax.
# Exit status 77 when there is no git checkout to list the files from (a source tarball).
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
spdx='SPDX-License-Identifier: MIT'
git rev-parse --is-inside-work-tree > /dev/null 2>&1 || { echo "no git checkout: skipped"; exit 77; }

# comment_for FILE: the file's licence line in its own comment syntax; nothing when the file is
# not a source file.
comment_for() {
  case $1 in
    *.cpp | *.hpp | *.js | */web_compat/*) echo "// $spdx" ;;
    *.sh | *.cmake | */CMakeLists.txt | CMakeLists.txt) echo "# $spdx" ;;
    *.css | *.map) echo "/* $spdx */" ;;
    *.html | *.xml | *.xml.in) echo "<!-- $spdx -->" ;;
    *) if head -n 1 -- "$1" | grep -q '^#!'; then echo "# $spdx"; fi ;;
  esac
}

add=0
[ "${1:-}" != --add ] || add=1
missing=0
while IFS= read -r -d '' file; do
  if ! [ -f "$file" ] || [ -L "$file" ]; then continue; fi
  line=$(comment_for "$file")
  [ -n "$line" ] || continue
  head -n 2 -- "$file" | grep -qF -- "$spdx" && continue
  if [ $add = 1 ]; then
    # After a first line that must stay first (an interpreter, the HTML doctype), else on top.
    if head -n 1 -- "$file" | grep -qiE '^(#!|<!doctype|<\?xml)'; then
      sed -i "1a\\$line" -- "$file"
    else
      sed -i "1i\\$line" -- "$file"
    fi
    echo "added: $file"
  else
    echo "FAIL: no '$spdx' line at the top of $file" >&2
    missing=$((missing + 1))
  fi
done < <(git ls-files -z -- . ':!fuzz/corpus' ':!tests/fuzz')  # those two hold fuzz inputs, not sources
if [ $missing -gt 0 ]; then
  echo "$missing source files lack the licence line; add it with: bash $0 --add" >&2
  exit 1
fi
echo "every source file carries the licence line"
