# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by every end-to-end script: what they share about the processes they run.
# - The program is run as "${program[@]}": the words of WIREFRAME_EMULATOR (e.g.
#   "qemu-s390x-static -L /usr/s390x-linux-gnu", split at blanks; none when unset) before WF, so
#   that a build for another CPU runs its cases under that emulator; the test tools as
#   "${tool[@]}", "${movie_check[@]}" and "${pointer[@]}" (TOOL, MOVIE_CHECK, POINTER).
# - wait_until waits for a condition, with a limit that grows with PACE (how many times slower
#   than an optimized build the program runs; 1 when unset): a loaded machine only makes a case
#   slower.
# - A script ends only processes that are still its own running children (the shell's jobs it
#   has not reaped: a pid it has reaped may belong to another process by now) or the process
#   group of such a job; a process it did not start (one run inside tmux) only while it is still
#   the process the script saw start.

read -ra emulator <<< "${WIREFRAME_EMULATOR:-}"
# shellcheck disable=SC2034 # used by the scripts that source this one
program=("${emulator[@]}" "${WF:-wireframe}")
# The test tools are built for the same CPU as the program, and run the same way.
# shellcheck disable=SC2034
tool=("${emulator[@]}" "${TOOL:-image_tool}")
# shellcheck disable=SC2034
movie_check=("${emulator[@]}" "${MOVIE_CHECK:-movie_check}")
# shellcheck disable=SC2034
pointer=("${emulator[@]}" "${POINTER:-window_pointer}")

# own_stderr FILE: FILE, a run's standard error, without the lines an emulator writes of its own
# (qemu's note of a signal that ended the program).
own_stderr() { grep -v '^qemu: uncaught target signal' "$1"; }

# wait_until SECONDS COMMAND...: COMMAND succeeds within about SECONDS (times PACE), tried every
# 0.05 s, and once more at the end.
wait_until() {
  local now end
  now=${EPOCHREALTIME//[!0-9]/}
  end=$((now + $1 * ${PACE:-1} * 1000000))
  shift
  while [ "$now" -lt "$end" ]; do
    "$@" && return 0
    sleep 0.05
    now=${EPOCHREALTIME//[!0-9]/}
  done
  "$@"
}

# asleep_in PID PATTERN: the process PID sleeps in the kernel, in a function whose name matches
# PATTERN (its /proc/PID/wchan, which is the same on every CPU, emulated ones too); where the
# kernel keeps that name to itself, sleeping is enough.
asleep_in() {
  local state wchan
  state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2> /dev/null)
  [ "$state" == S ] || return 1
  wchan=$(cat "/proc/$1/wchan" 2> /dev/null)
  [ -z "$wchan" ] || [ "$wchan" == 0 ] || [[ $wchan =~ $2 ]]
}

# own_jobs: the first process of each of this shell's jobs that is running or stopped, one a
# line (never one the shell has reaped: a job's first process holds the job's process group,
# whose id no new process takes while the group has a member).
own_jobs() {
  jobs -pr
  jobs -ps
}

# job_leader PID: the first process of the running or stopped job that the process PID belongs
# to (a process of a pipeline belongs to its job); status 1 when there is none.
job_leader() {
  local line leader='' p
  while read -r line; do
    if [[ $line == \[* ]]; then
      read -r _ leader _ <<< "$line"
      p=$leader
    else
      read -r p _ <<< "$line"
    fi
    [ "$p" == "$1" ] && echo "$leader" && return 0
  done < <(jobs -lr && jobs -ls)
  return 1
}

# child_running PID: PID belongs to one of this shell's jobs that has not ended.
child_running() { job_leader "$1" > /dev/null; }

# signal_child SIGNAL PID: SIGNAL to the job PID belongs to, while it has not ended: to the
# job's process group where it has one of its own (under set -m, or one its first process
# made), else to PID alone; status 1 when the job has ended.
signal_child() {
  local leader
  leader=$(job_leader "$2") || return 1
  kill -s "$1" -- "-$leader" 2> /dev/null || kill -s "$1" "$2" 2> /dev/null
}

# end_children: every job of this shell that has not ended gets SIGTERM (and SIGCONT, should it
# be stopped); what is still there after a few seconds gets SIGKILL.
end_children() {
  local p
  for p in $(own_jobs); do
    signal_child TERM "$p"
    signal_child CONT "$p"
  done
  wait_until 5 no_children || for p in $(own_jobs); do signal_child KILL "$p"; done
}
no_children() { [ -z "$(own_jobs)" ]; }

# process_start PID: when the process PID started (in clock ticks since boot), or nothing when
# there is no such process. With the pid it tells one process from a later one given its pid.
process_start() {
  local stat
  local -a fields
  stat=$(cat "/proc/$1/stat" 2> /dev/null) || return 1
  # The fields after the command's name (which may hold blanks and parentheses); the start
  # time is the 22nd field, the 20th after the name.
  read -ra fields <<< "${stat##*) }"
  echo "${fields[19]}"
}

# signal_process SIGNAL PID START: SIGNAL to PID, a process this script did not start, only
# while it is the process that started at START (process_start); status 1 when it has gone.
signal_process() {
  [ -n "$3" ] && [ "$(process_start "$2")" == "$3" ] || return 1
  kill -s "$1" "$2" 2> /dev/null
}
