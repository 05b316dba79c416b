#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# harness_test.sh: the end-to-end scripts' harness signals only what is still theirs. In a pid
# space of its own (unshare; a user namespace where not root), a child is started and reaped,
# and its pid given at once to another process (as a busy machine soon gives it to another
# program): signal_child and end_children leave that process alone, end_children ends the
# children that still run, and signal_process spares a process that is not the one it saw
# start. Exit status 77, with the reason, where no pid space can be made.
set -uo pipefail
mark="${OUT:-/tmp}/harness-test-ran"
if [ -z "${HARNESS_TEST_INSIDE:-}" ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(--user --map-root-user)
  mkdir -p "$(dirname "$mark")" && rm -f "$mark"
  HARNESS_TEST_INSIDE=1 unshare "${as_root[@]}" --pid --fork --mount --mount-proc \
    --propagation private bash "$0" "$@"
  status=$?
  if [ ! -e "$mark" ]; then
    echo "SKIP [harness]: no pid namespace can be made here (unshare)"
    exit 77
  fi
  rm -f "$mark"
  exit "$status"
fi
: > "$mark"
# shellcheck source=harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
fail() {
  echo "FAIL [harness]: $*" >&2
  exit 2
}
[ -w /proc/sys/kernel/ns_last_pid ] || fail "ns_last_pid cannot be written in the pid space"

# take_pid PID: a sleeping process, not a job of this shell, given PID (the next pid handed out
# is the one after ns_last_pid); its pid in `taken`.
take_pid() {
  taken=$(echo $(($1 - 1)) > /proc/sys/kernel/ns_last_pid &&
    { sleep 1000 > /dev/null 2>&1 & echo $!; })
}
# alive PID: the process PID is there and not a zombie.
alive() { [[ $(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2> /dev/null) == [RSD] ]]; }

sleep 0.01 &
reaped=$!
wait "$reaped"
take_pid "$reaped"
[ "$taken" == "$reaped" ] || fail "the pid $reaped was not given again ($taken)"
started=$(process_start "$taken")

! child_running "$reaped" || fail "a reaped child is taken for a running one"
! signal_child TERM "$reaped" || fail "signal_child sent a signal to a reaped child's pid"
sleep 1000 &
own=$!
end_children
alive "$taken" || fail "end_children ended the process that took a reaped child's pid"
! alive "$own" || fail "end_children left a running child"
! signal_process TERM "$taken" "$((started + 1))" || fail "signal_process spared no process"
alive "$taken" || fail "signal_process signalled a process that started at another time"
signal_process KILL "$taken" "$started" || fail "signal_process did not reach the process it saw"
exit 0
