#!/usr/bin/env bash
# The options that `wireframe --help` lists and those the manual page's source lists under
# OPTIONS are the same, with the same choices: help_and_page.sh
# Environment: WF (the program), PAGE (the page's scdoc source).
set -uo pipefail

# One line per option: its name, then "=" and its choices in order where it has a fixed set.
help_options() {
  "$WF" --help | sed -n '/^Options:/,/^$/p' | grep -E '^ +-' | while read -r names rest; do
    local choices
    choices=$(grep -oE ':\{[^}]*\}' <<< "$rest" | sed 's/^:{//; s/}$//' | tr ',' '|')
    for name in ${names//,/ }; do echo "$name${choices:+=$choices}"; done
  done | sort
}

page_options() {
  # The lines "*--name*=_a_|_b_" or "*--name*, *-n*" of the OPTIONS section; "; " lines are
  # comments and left out.
  sed -n '/^# OPTIONS/,/^# /p' "$PAGE" | grep -E '^\*-' | while read -r line; do
    local choices=
    if [[ $line == *=*'|'* ]]; then choices=$(sed 's/^[^=]*=//' <<< "$line" | tr -d '_*'); fi
    for name in $(grep -oE '\*-{1,2}[a-zA-Z][a-z0-9-]*\*' <<< "$line" | tr -d '*'); do
      echo "$name${choices:+=$choices}"
    done
  done | sort
}

from_help=$(help_options)
from_page=$(page_options)
[ -n "$from_help" ] || { echo "FAIL: no option found in --help" >&2; exit 1; }
if [ "$from_help" != "$from_page" ]; then
  echo "FAIL: --help and the manual page list different options (< --help, > the page):" >&2
  diff <(echo "$from_help") <(echo "$from_page") >&2
  exit 1
fi
echo "the same $(wc -l <<< "$from_help") options in --help and the manual page"
