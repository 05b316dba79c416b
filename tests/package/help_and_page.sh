#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `wireframe --help` and the manual page's source say the same things: the same options under
# OPTIONS with the same choices, the same named keys of key scripts and the same exit
# statuses; and the README's synopsis, options table and exit statuses agree with them too:
# help_and_page.sh
# Environment: WF (the program), PAGE (the page's scdoc source), README (the README).
set -uo pipefail

# One line per option: its name, then "=" and its choices in order where it has a fixed set.
help_options() {
  "$WF" --help | sed -n '/^Options:/,/^$/p' | grep -oE '^ +-[^ ]+(, -[^ ]+)?' | tr -d ',' |
    while read -r names; do
      for option in $names; do
        if [[ $option == *=*'|'* ]]; then echo "$option"; else echo "${option%%=*}"; fi
      done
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

# The named keys of the key-script notation, {Name} itself left out.
help_keys() { "$WF" --help | grep -oE '\{[A-Za-z0-9+]+\}' | grep -vxF '{Name}' | sort -u; }
page_keys() {
  sed -n '/^# KEY SCRIPTS/,/^# /p' "$PAGE" | grep -v '^; ' | grep -oE '\{[A-Za-z0-9+]+\}' | sort -u
}

# The exit statuses: in --help the numbers that begin the parts of its "Exit status:" paragraph
# ("0 after ...; 3 after ..."), in the page the items of EXIT STATUS; "128 + N" as 128+n.
help_statuses() {
  "$WF" --help | sed -n '/^Exit status/,/^$/p' | tr '\n' ' ' |
    grep -oE '(^|[:;] )[0-9]+( \+ [A-Za-z])? (after|for|when)' |
    sed -E 's/^[:;] //; s/ (after|for|when)$//; s/ //g' | tr '[:upper:]' '[:lower:]' | sort
}
page_statuses() {
  sed -n '/^# EXIT STATUS/,/^# /p' "$PAGE" | grep -E '^\*[0-9]' | tr -d '*_ ' | sort
}

# The README: its synopsis ("[--name=a|b]", "[--name=FILE]", "--help | --version") in the form
# of help_options, the option names of its table's rows (one table: a row after its end is
# no row of it), and the statuses of its table.
readme_options() {
  sed -n '/^## Options/,/^| option/p' "$README" | grep -oE '\[?--[a-z-]+(=[^] ]*)?' |
    tr -d '[' | while read -r option; do
      if [[ $option == *=*'|'* ]]; then echo "$option"; else echo "${option%%=*}"; fi
    done | sort
}
readme_table_options() {  # the rows of the one table, from its head to its first other line
  sed -n '/^## Options/,/^## /p' "$README" | awk '/^\| option/ { t = 1 } t && !/^\|/ { exit } t' |
    grep -oE '^\| `--[a-z-]+' | tr -d '|` ' | sort -u
}
readme_statuses() {
  sed -n '/^## Exit status/,/^## /p' "$README" | grep -oE '^\| [0-9]+( \+ [A-Z])? \|' |
    tr -d '| ' | tr '[:upper:]' '[:lower:]' | sort
}

failed=0
# same WHAT HELP OTHER [WHERE]: the list of --help and that of the manual page (or of WHERE)
# agree, or the difference is shown.
same() {
  local where=${4:-the manual page}
  if [ -z "$2" ] || [ -z "$3" ]; then
    echo "FAIL: no $1 found in $([ -z "$2" ] && echo --help || echo "$where")" >&2
    failed=1
  elif [ "$2" != "$3" ]; then
    echo "FAIL: --help and $where list different $1 (< --help, > $where):" >&2
    diff <(echo "$2") <(echo "$3") >&2
    failed=1
  else
    echo "the same $(wc -l <<< "$2") $1 in --help and $where"
  fi
}
same options "$(help_options)" "$(page_options)"
same "key-script names" "$(help_keys)" "$(page_keys)"
same "exit statuses" "$(help_statuses)" "$(page_statuses)"
same options "$(help_options | grep -vx -- -h)" "$(readme_options)" "the README"
same "options of the table" \
  "$(help_options | sed 's/=.*//' | grep -vxE -- '-h|--help|--version')" \
  "$(readme_table_options)" "the README"
same "exit statuses" "$(help_statuses)" "$(readme_statuses)" "the README"
exit $failed
