#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# own_x.sh COMMAND...: runs COMMAND on an X server of its own (Xvfb, 1280 x 1024), which picks a
# free display itself (-displayfd), so that cases started at once never race for one as they can
# under xvfb-run -a. Ends with COMMAND's status. -noreset: the server stays as it is when its
# last client leaves, rather than resetting and dropping a client that connects meanwhile (the
# next program or window manager a case starts).
set -uo pipefail
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/log" &
server=$!
trap 'kill "$server" 2> /dev/null; wait "$server" 2> /dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "no X server: $(cat "$work/log")" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset XAUTHORITY
"$@"
