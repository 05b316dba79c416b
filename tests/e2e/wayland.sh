#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in a window on a Wayland compositor without X and without a GPU (sway's headless
# back end, drawing in software), one case per run: wayland.sh CASE. Environment: WF, OUT as for
# headless.sh. Exit status 77, with the reason, where sway cannot start here.
#   auto      --display=auto with only WAYLAND_DISPLAY set opens the window; the key script
#             typed into it draws the picture and its {Break} shows *Break*, held until a
#             signal (SIGINT); the screenshot at the end is the headless run's
#   signal    a key script's picture is drawn and held after its {Break}; SIGTERM ends the run
#             with 143 and its outputs written
#   close     the compositor closing the window ends the run with 0 and its outputs written
#   software  SDL's software renderer asked for by name draws the same picture
#   keymap-changes
#             at output scale 2, lines typed with wtype, which brings a keymap of its own each
#             time: in each of a few runs every line is drawn, the break key and a key end it
#             with 0, and its text and screenshot are the headless run's
set -uo pipefail
case=${1:?case}
work="$OUT/wayland/$case"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
# shellcheck source=harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
runtime=
# shellcheck disable=SC2317 # called by the trap
cleanup() {
  end_children
  [ -z "$runtime" ] || rm -rf "$runtime"
}
trap cleanup EXIT
fail() {
  echo "FAIL [wayland $case]: $*" >&2
  exit 1
}
skip() {
  echo "SKIP [wayland $case]: $*" >&2
  exit 77
}

# start_sway: sway on its headless back end, its socket in WAYLAND_DISPLAY (a full path) and its
# control socket in SWAYSOCK. sway refuses to run as root: as root it runs as a user of its own
# (made when missing), the program and the tools still as root, which may use its sockets.
start_sway() {
  command -v sway > /dev/null || skip "sway is not installed"
  runtime=$(mktemp -d)
  local as=()
  if [ "$(id -u)" -eq 0 ]; then
    local user=wftest
    id "$user" > /dev/null 2>&1 || useradd -m "$user" 2> /dev/null ||
      skip "no user to run sway as (useradd $user failed)"
    chown "$user" "$runtime"
    as=(setpriv "--reuid=$user" "--regid=$user" --init-groups)
  fi
  chmod 700 "$runtime"
  printf 'output HEADLESS-1 resolution 1280x1024\n' > "$runtime/sway.conf"
  "${as[@]}" env -i PATH=/usr/bin:/bin HOME=/tmp XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$runtime/sway.conf" > sway.txt 2>&1 &
  sway=$!
  socket=
  wait_until 10 sway_ready
  if [ -z "$socket" ] || [ -z "$SWAYSOCK" ]; then skip "sway did not start: $(tail -3 sway.txt)"; fi
  unset DISPLAY
  export WAYLAND_DISPLAY=$socket XDG_RUNTIME_DIR=$runtime SWAYSOCK
}

# sway_ready: sway's two sockets are there (in socket and SWAYSOCK), or sway has ended (status
# 0 too: nothing more to wait for).
sway_ready() {
  socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' | head -1)
  SWAYSOCK=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -1)
  [ -n "$socket" ] && [ -n "$SWAYSOCK" ] || ! child_running "$sway"
}

# headless IMAGE KEYS: the picture a headless run leaves for the keys.
headless() {
  printf '%b' "$2" > "$1.keys"
  "${program[@]}" --display=none --keys="$1.keys" --screenshot="$1" || fail "headless run for $1"
}

program_ended() { ! child_running "$pid"; }

# type_keys WTYPE-ARGS...: wtype's keys. The seat has a keyboard only while wtype's virtual one
# is there, and the window asks for it when the compositor says so; a slow build (PACE > 1)
# might not listen yet when the first keys go, so wtype waits a little there first. A build at
# full speed gets them at once, as a user's program gets a new keymap with a key just typed.
type_keys() {
  local pause=$((100 * (${PACE:-1} - 1)))
  if [ "$pause" -gt 0 ]; then wtype -s "$pause" "$@"; else wtype "$@"; fi
}

# framed DIR N: the run has written N frames into DIR (it waits for the first key of line N).
framed() {
  [ -f "$1/frames.txt" ] && [ "$(wc -l < "$1/frames.txt")" -ge "$2" ] && return 0
  child_running "$pid" || fail "the run ended before frame $2: $(cat err.txt)"
  return 1
}

# start [OPTIONS]: the program, its pid in `pid`.
start() {
  set -m  # a job of its own: SIGINT is not ignored as for a background command
  "${program[@]}" "$@" > out.txt 2> err.txt &
  pid=$!
}

# wait_title TEXT: the compositor shows a window whose title holds TEXT, within 15 s.
wait_title() {
  wait_until 15 titled "$1" && return 0
  fail "no window titled '$1': $(swaymsg -t get_tree | grep '"name"' | tail -3) $(cat err.txt)"
}

titled() {
  swaymsg -t get_tree 2> /dev/null | grep -q "\"name\": \"wireframe.*$1" && return 0
  child_running "$pid" || fail "the run ended: $(cat err.txt)"
  return 1
}

# finish STATUS: the program ends within 10 s with STATUS.
finish() {
  wait_until 10 program_ended || fail "still running"
  wait "$pid"
  local status=$?
  [ "$status" -eq "$1" ] || fail "exit status $status, not $1: $(cat err.txt)"
}

start_sway
headless expected.png '10,20,30\n{Break}'
case $case in
  auto)
    # Only WAYLAND_DISPLAY is set and standard input is no terminal: auto opens the window.
    start --mute --text --screenshot=shot.png --keys=expected.png.keys < /dev/null
    wait_title 'Break.*press a key'
    # Held: the run has not ended but sleeps, waiting for a key (in poll, as SDL waits).
    wait_until 5 asleep_in "$pid" 'poll|select' || fail "the window does not wait for a key"
    child_running "$pid" || fail "the window did not hold the break"
    # SIGINT, the break key from outside, ends the hold as any signal does.
    signal_child INT "$pid"
    finish 0
    cmp -s shot.png expected.png || fail "the screenshot is not the headless picture"
    grep -q '^\*Break\*' out.txt || fail "no break in the text: $(head -3 out.txt)"
    [ ! -s err.txt ] || fail "stderr: $(cat err.txt)"
    ;;

  signal | software)
    [ "$case" == software ] && export SDL_RENDER_DRIVER=software
    start --display=window --mute --text --screenshot=shot.png --keys=expected.png.keys
    wait_title 'Break.*press a key'
    signal_child TERM "$pid"
    finish 143
    cmp -s shot.png expected.png || fail "the screenshot is not the headless picture"
    grep -q '^\*Break\*' out.txt || fail "no --text written: $(head -3 out.txt)"
    [ ! -s err.txt ] || fail "stderr: $(cat err.txt)"
    ;;

  close)
    start --display=window --mute --text --screenshot=shot.png --keys=expected.png.keys
    wait_title 'Break.*press a key'
    swaymsg '[title="^wireframe"] kill' > /dev/null || fail "swaymsg kill"
    finish 0
    cmp -s shot.png expected.png || fail "the screenshot is not the headless picture"
    ;;

  keymap-changes)
    command -v wtype > /dev/null || skip "wtype is not installed"
    swaymsg output HEADLESS-1 scale 2 > /dev/null || fail "swaymsg output HEADLESS-1 scale 2"
    lines=('10,20,30' '1,2,3' '30,-45,5' '0,-90,45')
    keys=
    for line in "${lines[@]}"; do keys+="{End}$line\n"; done
    printf '%b{Break}' "$keys" > lines.keys
    "${program[@]}" --display=none --keys=lines.keys --screenshot=lines.png --text > lines.txt ||
      fail "headless run"
    # A run fails now and then where the keyboard cannot take a new keymap: a few make it sure.
    for run in 1 2 3 4 5 6; do
      start --display=window --mute --text --screenshot="shot$run.png" --frames="frames$run"
      # Keys go to the window once the compositor shows it (and gives it the keyboard).
      wait_title ''
      wait_until 15 framed "frames$run" 1 || fail "run $run: no first frame"
      n=1
      for line in "${lines[@]}"; do
        type_keys -k End "$line" -k Return || fail "wtype"
        n=$((n + 1))
        wait_until 15 framed "frames$run" "$n" || fail "run $run: line $line not drawn"
      done
      # sway may hand the first key of a new virtual keyboard to the window as held already
      # when that keyboard comes in (so never typed): End, which changes nothing here, goes
      # first each time.
      type_keys -k End -M ctrl c -m ctrl || fail "wtype Ctrl+C"
      wait_title 'Break.*press a key'
      type_keys -k End -k space || fail "wtype End space"

      finish 0
      cmp -s "shot$run.png" lines.png || fail "run $run: the screenshot is not the headless picture"
      cmp -s out.txt lines.txt || fail "run $run: the text is not the headless text: $(diff out.txt lines.txt | head -5)"
      [ ! -s err.txt ] || fail "run $run: stderr: $(cat err.txt)"
    done
    ;;

  *) fail "no such case" ;;
esac
exit 0
