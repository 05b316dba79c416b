#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# run_with_canaries.sh COMMAND...: COMMAND (a test run) in a process-id space of its own, beside
# canaries that take each pid its processes free (pid_canary.pl); fails when one is signalled.
# The space has its own /tmp and network (loopback only), so that what its processes name by
# pid or number there (X displays, tmux sockets) meets nothing outside it. Run by another user
# than root, the space is made in a user namespace of its own, where that user stands for root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(--user --map-root-user)
# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare "${as_root[@]}" --pid --fork --mount --net --mount-proc --propagation private sh -c '
  mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 1
  ip link set lo up 2> /dev/null || true
  exec perl "$0" "$@"' "$here/pid_canary.pl" "$@"
