#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# run_with_canaries.sh COMMAND...: COMMAND (a test run) in a process-id space of its own, beside
# canaries that take each pid its processes free (pid_canary.pl); fails when one is signalled.
# The space has its own /tmp and network (loopback only), so that what its processes name by
# pid or number there (X displays, tmux sockets) meets nothing outside it. Needs root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "run_with_canaries.sh: needs root (unshare)" >&2; exit 1; }
# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare --pid --fork --mount --net --mount-proc --propagation private sh -c '
  mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 1
  ip link set lo up 2> /dev/null || true
  exec perl "$0" "$@"' "$here/pid_canary.pl" "$@"
