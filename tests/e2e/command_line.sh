#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The command line meeting the window and the terminal: every --colour value and --mute reach
# the back end; a key script typed into a window, after which the keyboard takes over; the
# ways a run ends while a script still types; standard streams closed at start.
#   command_line.sh CASE     Environment: WF, TOOL, OUT as for headless.sh. The window-* cases
# run on an X server of their own (own_x.sh), the terminal-* cases start tmux themselves.
set -uo pipefail
set -m  # background jobs keep SIGINT, as the break key needs
case_name=$1
work="$OUT/command-line-$case_name"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
pid=
fail() {
  echo "FAIL [$case_name]: $*" >&2
  [ -n "$pid" ] && signal_child KILL "$pid" 2>/dev/null
  exit 1
}
# shellcheck source=window_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/window_helpers.sh"

# start_window_on KEYS [OPTIONS]: the window, started on the key script KEYS with OPTIONS (sets
# pid and win).
start_window_on() {
  printf '%s' "$1" > keys.txt
  start_window --keys=keys.txt "${@:2}"
}

# The terminal: tmux, a server of its own for each run.
tm() { tmux -L "$sock" -f /dev/null "$@"; }
sock=
trap 'end_children; [ -n "$sock" ] && tm kill-server 2>/dev/null' EXIT
n=0
# start_terminal OPTIONS: the program in a tmux pane once the file "go" exists (so that what it
# writes can be caught from its first byte); its exit status goes to the file "status" and its
# process id to "pid".
start_terminal() {
  rm -f raw.txt go status pid
  [ -n "$sock" ] && tm kill-server 2>/dev/null
  sock="wf-cl-$$-$((n += 1))"
  tm new-session -d -x 100 -y 30 \
    "while [ ! -e go ]; do sleep 0.05; done; sh -c 'echo \$\$ > pid; exec ${emulator[*]} $WF --display=terminal $*'; echo \$? > status; sleep 30" ||
    fail "tmux did not start"
}
# pane_shows COMMAND...: within 20 s the pane's text passes COMMAND (its standard input).
pane_shows() { wait_until 20 pane_passes "$@"; }
pane_passes() { tm capture-pane -p -t 0 > pane.txt 2>/dev/null && "$@" < pane.txt; }
# A picture in braille below the prompt's row.
picture_shown() { sed 1d | LC_ALL=C.UTF-8 grep -qP '[\x{2801}-\x{28FF}]'; }
terminal_ends_within() {  # terminal_ends_within SECONDS [WHAT]: sets status
  wait_until "$1" test -s status || fail "the program in the terminal did not end within $1 s ${2:-}"
  status=$(cat status)
}

# cursor_shown_again: all the run wrote has reached raw.txt: the cursor shown again is its last.
cursor_shown_again() { grep -qF $'\e[?25h' raw.txt; }

# tone_written: the disk audio file holds a sample that is not silence.
tone_written() { [ -n "$(tr -d '\0' < audio.raw 2> /dev/null | head -c 1)" ]; }

# A long script: 3,000 refused lines at the default 20 ms a key take minutes to type.
long_script() { for _ in $(seq 3000); do printf '1,2\n'; done; }

case $case_name in
  window-colour-and-mute)
    # The lit colour in the window, and the error tone of a refused key ({Up}) through SDL's
    # disk audio driver, which writes the samples to a file: silent with --mute.
    while read -r colour rgb mute; do
      rm -f audio.raw
      export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
      start_window_on $'{Up}0,0,0\n' --key-delay=0 --colour="$colour" ${mute:+"$mute"}
      headless_picture expected.png $'0,0,0\n'
      wait_for_picture expected.png || fail "$colour: no picture: $(cat compare.txt)"
      import -window root root.png
      top=$(convert root.png -format %c histogram:info: | sort -rn | grep -v '#000000' | head -1)
      [[ $top == *"#$rgb "* ]] || fail "$colour: the lit pixels are $top, not #$rgb"
      # The samples reach the file at the pace of playing, which a loaded machine slows: the
      # tone is awaited before the break, which would silence it. Muted, the run has left no
      # sample that sounds once it has ended.
      if [ -z "$mute" ]; then
        wait_until 20 tone_written || fail "$colour: no tone"
      fi
      signal_child INT "$pid"
      ends_within 10
      [ "$status" -eq 0 ] || fail "$colour: exit status $status"
      if [ -n "$mute" ]; then
        ! tone_written || fail "--mute: the window sounded the tone"
      fi
    done <<'CASES'
white FFFFFF
green 33FF33
amber FFB000
white FFFFFF --mute
CASES
    ;;
  window-take-over)
    # The script types at its pace, then the keyboard goes on; so too from standard input.
    headless_picture first.png $'10,20,30\n'
    headless_picture second.png $'10,20,30\n0,0,0\n'
    start_window_on $'10,20,30\n'
    wait_for_picture first.png || fail "the script's picture is not shown: $(cat compare.txt)"
    xdotool type --delay 10 '0,0,0'
    xdotool key Return
    wait_for_picture second.png || fail "the typed line is not taken: $(cat compare.txt)"
    quit_by_break
    ends_within 10
    [ "$status" -eq 0 ] || fail "exit status $status"
    # The auto display with the script on standard input and a graphical display: the window.
    printf '10,20,30\n' | "${program[@]}" --keys=- > out.txt 2> err.txt &
    pid=$!
    find_window
    wait_for_picture first.png || fail "auto with --keys=-: no picture: $(cat compare.txt)"
    signal_child INT "$pid"
    ends_within 10
    [ "$status" -eq 0 ] || fail "auto with --keys=-: exit status $status"
    ;;
  window-ends-during-script)
    # While a long script types, each way out acts at once; the outputs are still written.
    # Closing the window is asked of a window manager (Alt+F4 in openbox), where there is one;
    # last, so that no late Alt+F4 can reach the window of another case.
    wm=
    window_manager || wm=
    while read -r way want; do
      if [ "$way" == close ] && [ -z "$wm" ]; then
        echo "closing the window left out: no window manager (openbox) to ask"
        continue
      fi
      rm -rf frames
      start_window_on "$(long_script)" --text --frames=frames
      # The script is typing: its first line is answered (a frame after the first prompt's).
      wait_until 20 frames_at_least 2 || fail "$way: the script does not type"
      case $way in
        ctrl-c) quit_by_break ;;
        close)
          activate_window
          xdotool key alt+F4
          ;;
        *) signal_child "$way" "$pid" ;;
      esac
      ends_within 5 "$way"
      [ "$status" -eq "$want" ] || fail "$way: exit status $status, expected $want: $(cat err.txt 2>/dev/null)"
      grep -q '^INPUT  ANY 3 ANGLES' out.txt || fail "$way: no --text after the run"
    done <<'CASES'
ctrl-c 0
INT 0
TERM 143
HUP 129
close 0
CASES
    ;;
  window-closed-streams)
    # With standard output and error closed the run neither hangs nor writes into the X
    # connection; --text into the closed standard output is a failure.
    printf '0,0,0\n{Break}' > keys.txt
    # The window holds the script's break until a signal.
    "${program[@]}" --display=window --keys=keys.txt --key-delay=0 --screenshot=shot.png >&- 2>&- &
    pid=$!
    held_after_break
    signal_child INT "$pid"
    ends_within 15
    [ "$status" -eq 0 ] && [ -s shot.png ] || fail "exit status $status"
    "${program[@]}" --display=window --keys=keys.txt --key-delay=0 --text >&- 2> err.txt &
    pid=$!
    held_after_break
    signal_child INT "$pid"
    ends_within 15
    [ "$status" -eq 1 ] && grep -q 'standard output is closed' err.txt || fail "--text: $status"
    ;;
  terminal-colour-and-mute)
    # What the program writes to the terminal, as tmux passes it on: the lit colour's
    # rendition, and the bell for a refused key ({Up}) unless --mute.
    printf '{Up}1' > keys.txt
    while read -r colour rendition mute; do
      start_terminal --keys=keys.txt --key-delay=0 --colour="$colour" ${mute:+"$mute"}
      tm pipe-pane -t 0 -o "cat > $work/raw.txt"
      touch go
      # The script types its two keys (the 1 is shown after the refused {Up}), then the
      # keyboard takes over: Ctrl+C ends the run.
      pane_shows grep -q 'ANGLES (X,Y,Z)? 1' || fail "$colour $mute: the script's keys are not shown"
      tm send-keys -t 0 C-c
      terminal_ends_within 5
      [ "$status" == 0 ] || fail "$colour $mute: exit status $status"
      # All the run wrote has reached the file: the cursor shown again is its last.
      wait_until 10 cursor_shown_again
      LC_ALL=C grep -qE $'\e\\[([0-9;]*;)?('"$rendition"')m' raw.txt ||
        fail "$colour: no rendition $rendition in what the terminal got"
      if [ -n "$mute" ]; then
        LC_ALL=C grep -q $'\a' raw.txt && fail "--mute: the terminal bell rang"
      else
        LC_ALL=C grep -q $'\a' raw.txt || fail "$colour: no bell for the refused key"
      fi
    done <<'CASES'
white 97|38;2;255;255;255
green 92|38;2;51;255;51
amber 38;5;214|38;2;255;176;0
white 97|38;2;255;255;255 --mute
CASES
    ;;
  terminal-take-over)
    # The script types, then the keyboard goes on: a line typed after it ends the run with its
    # run-time error.
    printf '10,20,30\n' > keys.txt
    start_terminal --keys=keys.txt
    touch go
    # The script's line is done once its picture is drawn.
    pane_shows picture_shown || fail "the script's picture is not shown"
    tm send-keys -t 0 '3E37,0,0' Enter
    terminal_ends_within 5
    [ "$status" == 3 ] || fail "exit status $status, expected 3 (the typed line's error)"
    ;;
  terminal-ends-during-script)
    long_script > keys.txt
    while read -r way want; do
      start_terminal --keys=keys.txt
      touch go
      # The script is typing: its first refused line is answered.
      pane_shows grep -q 'Redo from start' || fail "$way: the script does not type"
      # The program runs in tmux, not as a child of this script: it is signalled only while
      # it is still the process that wrote its pid.
      program_pid=$(cat pid)
      started=$(process_start "$program_pid")
      case $way in
        ctrl-c) tm send-keys -t 0 C-c ;;
        *) signal_process "$way" "$program_pid" "$started" || fail "$way: the run had ended" ;;
      esac
      terminal_ends_within 5 "$way"
      [ "$status" -eq "$want" ] || fail "$way: exit status $status, expected $want: $(cat err.txt 2>/dev/null)"
    done <<'CASES'
ctrl-c 0
INT 0
TERM 143
HUP 129
CASES
    ;;
  *) fail "no such case" ;;
esac
exit 0
