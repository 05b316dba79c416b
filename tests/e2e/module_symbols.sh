#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window module carries no copy of the program's own code: every symbol of the program's
# that the module uses is left for the program to give at load time, and the program gives it.
# module_symbols.sh PROGRAM MODULE
set -euo pipefail
program=$1 module=$2
command -v nm > /dev/null || { echo "nm is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The program's code the program lets modules take (its dynamic symbols, defined), and of those
# the ones it alone defines: not the weak ones, inline functions and templates that every object
# may keep a copy of.
nm -D --defined-only "$program" | awk '{print $NF}' | sort -u > program.exports
nm -D --defined-only "$program" | awk '$2 ~ /^[TDBR]$/ {print $NF}' | sort -u > program.own
# The program's code (wf::) among the symbols the module defines itself, hidden ones too ...
nm --defined-only "$module" | awk '$3 ~ /^_ZN2wf/ {print $3}' | sort -u > module.defined
# ... and among those it leaves to be found at load time.
nm -D --undefined-only "$module" | awk '$NF ~ /^_ZN2wf/ {print $NF}' | sort -u > module.needed

copied=$(comm -12 program.own module.defined)
if [ -n "$copied" ]; then
  echo "FAIL: the module has its own copy of the program's code:"
  c++filt <<< "$copied" | head -n 20
  exit 1
fi
missing=$(comm -23 module.needed program.exports)
if [ -n "$missing" ]; then
  echo "FAIL: the module needs code the program does not give:"
  c++filt <<< "$missing" | head -n 20
  exit 1
fi
[ -s module.needed ] || { echo "FAIL: the module takes nothing from the program"; exit 1; }
echo "the module takes $(wc -l < module.needed) symbols from the program and copies none"
