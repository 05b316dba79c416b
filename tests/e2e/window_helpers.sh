# shellcheck shell=bash
# SPDX-License-Identifier: MIT
# Sourced by the end-to-end scripts that run the program in a window (window.sh, own_x.sh and
# command_line.sh): an X server of a case's own, a window manager, the program's window and what
# it shows, and the waits for each. The script that sources it defines fail MESSAGE (which ends
# the case) and runs in its own folder, where the files named here are written. Every wait is
# for a condition, with a limit that grows with PACE (how many times slower than an optimized
# build the program runs; 1 when unset) so that a loaded machine only makes a case slower.

# The window's remembered settings are the case's own: no case starts as another left the
# window, and none writes into the user's own configuration.
export XDG_CONFIG_HOME="$PWD/config"

# shellcheck source=harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
# The processes a case started and that still run are ended when the script exits.
trap end_children EXIT

# start_x: an X server of the case's own (Xvfb, a screen of 1280 x 1024), its display in DISPLAY
# and its pid in `server`. Xvfb picks a free display itself (-displayfd), which cases started at
# once cannot rely on xvfb-run -a to do. -noreset: a server resets when its last client leaves,
# and drops a client that connects meanwhile (the next program or window manager a case starts).
start_x() {
  x_server Xvfb -screen 0 1280x1024x24 || fail "no X server: $(cat x-server.txt)"
}

# x_server COMMAND...: the X server COMMAND, asked for -displayfd, -nolisten tcp and -noreset
# besides, as the case's display (DISPLAY, `server`); its standard error in x-server.txt. Fails
# (status 1) when it gives no display within 10 s.
x_server() {
  rm -f display.txt
  "$@" -displayfd 3 -nolisten tcp -noreset 3> display.txt 2> x-server.txt &
  # shellcheck disable=SC2034 # the cases stop and end the server
  server=$!
  wait_until 10 test -s display.txt || return 1
  DISPLAY=":$(cat display.txt)"
  export DISPLAY
  unset XAUTHORITY
}

# window_manager: openbox, started and ready, its pid in `wm`; fails (status 1) where openbox is
# not installed.
window_manager() {
  command -v openbox > /dev/null || return 1
  openbox > openbox.txt 2>&1 &
  wm=$!
  wait_until 20 window_manager_ready ||
    fail "openbox did not start on $DISPLAY: $(cat openbox.txt)"
}
window_manager_ready() {
  [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null)" == *"window id"* ]] && return 0
  child_running "$wm" || fail "openbox ended: $(cat openbox.txt)"
  return 1
}

# start_window [OPTIONS]: the program in a window, with OPTIONS; sets pid and win. Keys typed
# next reach it: under a window manager it is the active window, otherwise it has the focus.
start_window() {
  set -m  # a job of its own: SIGINT is not ignored as for a background command
  "${program[@]}" --display=window "$@" > out.txt 2> err.txt &
  pid=$!
  find_window
  if [ -n "${wm:-}" ]; then
    activate_window
  else
    xdotool windowfocus --sync "$win" 2> /dev/null || true
  fi
}

# find_window: the window of the program $pid, in `win`.
find_window() {
  win=$(timeout $((15 * ${PACE:-1})) xdotool search --sync --pid "$pid" --name '^wireframe' |
    head -1)
  [ -n "$win" ] || fail "no window appeared: $(cat err.txt)"
}

# activate_window: the window manager has made the window the active one. Keys go where it puts
# the focus (and its own bindings, such as Alt+F4, act only on real input to the active
# window); on a loaded machine the activation can come late, so it is asked again until done.
activate_window() {
  wait_until 10 window_is_active || fail "the window never became the active one"
}
window_is_active() {
  [ "$(xdotool getactivewindow 2> /dev/null)" == "$win" ] && return 0
  xdotool windowactivate "$win" 2> /dev/null
  return 1
}

# held_after_break: within 10 s the window's title says that it holds the screen after the
# break key until a key is pressed.
held_after_break() {
  wait_until 10 window_holds_break ||
    fail "the window does not hold the break: $(xdotool getwindowname "$win" 2> /dev/null)"
}
window_holds_break() {
  xdotool search --name '^wireframe - \*Break\* - press a key' > /dev/null 2>&1
}

# quit_by_break: Ctrl+C, then a key once the window holds the break.
quit_by_break() {
  xdotool key ctrl+c
  held_after_break
  xdotool key space
}

# geometry: X, Y, WIDTH and HEIGHT of the window's inside, on the screen (xwininfo: xdotool
# counts a window manager's frame twice).
geometry() {
  local info
  info=$(xwininfo -id "$win")
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<< "$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<< "$info")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<< "$info")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<< "$info")
}

# wait_for_picture IMAGE [IGNORE_X IGNORE_Y IGNORE_W IGNORE_H]: within 20 s the window shows
# IMAGE, apart from the rectangle of the picture's pixels given (by default the cursor's cell
# after the prompt); the last comparison's report is in compare.txt.
wait_for_picture() {
  local image=$1
  shift
  [ $# -eq 4 ] || set -- 232 0 8 8
  wait_until 20 shows_picture "$image" "$@"
}
shows_picture() {
  geometry
  import -window root root.png 2> /dev/null &&
    "${tool[@]}" window root.png "$X" "$Y" "$WIDTH" "$HEIGHT" "$@" 2> compare.txt
}

# headless_picture IMAGE KEYS [OPTIONS]: IMAGE is the picture a headless run leaves for the
# keys KEYS (the text of a key script).
headless_picture() {
  printf '%s' "$2" > "$1.keys"
  "${program[@]}" --display=none --keys="$1.keys" --screenshot="$1" "${@:3}" || fail "headless run for $1"
}

# frame_count: how many frames the run has written to frames/; frames_at_least N: N or more.
frame_count() { find frames -maxdepth 1 -name 'frame-*.png' 2> /dev/null | wc -l; }
frames_at_least() { [ "$(frame_count)" -ge "$1" ]; }

# ends_within SECONDS [WHAT]: the program $pid ends within SECONDS; its exit status in `status`.
ends_within() {
  wait_until "$1" program_ended || fail "the program did not end within $1 s ${2:-}"
  wait "$pid"
  status=$?
  pid=
}
program_ended() { ! child_running "$pid"; }

# finish STATUS [SECONDS]: the program ends within SECONDS (default 10) with STATUS.
finish() {
  ends_within "${2:-10}"
  [ "$status" -eq "$1" ] || fail "exit status $status, not $1: $(cat err.txt)"
}
