#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# own_x.sh COMMAND...: runs COMMAND on an X server of its own (start_x in window_helpers.sh),
# and ends with COMMAND's status.
set -uo pipefail
fail() {
  echo "own_x.sh: $*" >&2
  exit 1
}
# shellcheck source=window_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/window_helpers.sh"
work=$(mktemp -d)
trap 'end_children; rm -rf "$work"' EXIT
cd "$work" || exit 1
start_x
cd "$OLDPWD" || exit 1
"$@"
