#!/usr/bin/env bash
# The program in a real window on a virtual X display: type a line with xdotool, check that the
# window shows the same picture as a headless run, take a screenshot with Alt+S (whose "s" must
# not be typed), end it with Ctrl+C; then a run-time error, after which the window stays until a
# key is pressed.
# Run under xvfb-run. Environment: WF, TOOL, OUT as for headless.sh.
set -uo pipefail
work="$OUT/window"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
fail() { echo "FAIL [window]: $*" >&2; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }

printf '10,20,30\n' > keys.txt
"$WF" --display=none --keys=keys.txt --screenshot=expected.png || fail "headless run"
printf '10,20,30\n0,0,0\n' > keys.txt
"$WF" --display=none --keys=keys.txt --screenshot=second.png || fail "headless run"

# wait_for_picture IMAGE: the window shows IMAGE (the cursor cell after the prompt left out).
wait_for_picture() {
  for _ in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window root root.png 2>/dev/null &&
      "$TOOL" window root.png "$X" "$Y" "$WIDTH" "$HEIGHT" "$1" 232 0 8 8 2> compare.txt &&
      return 0
    sleep 0.2
  done
  return 1
}

# start_window [OPTIONS]: the program in a window, focused; sets pid and win.
start_window() {
  "$WF" --display=window "$@" > out.txt 2> err.txt &
  pid=$!
  win=$(timeout 15 xdotool search --sync --name '^wireframe$' | head -1)
  [ -n "$win" ] || fail "no window appeared: $(cat err.txt)"
  xdotool windowfocus --sync "$win" 2>/dev/null || true
}

start_window
xdotool type --delay 10 '10,20,30'
xdotool key Return

wait_for_picture expected.png || fail "the window does not show the picture: $(cat compare.txt)"

xdotool key alt+s
for _ in $(seq 50); do ls wireframe-*.png > /dev/null 2>&1 && break; sleep 0.1; done
shot=$(ls wireframe-*.png 2>/dev/null | head -1)
[ -n "$shot" ] || fail "Alt+S saved no screenshot"
# The screenshot is what the window shows: its picture, 4:3, at the window's scale.
read -r sw sh < <(identify -format '%w %h' "$shot")
[ "$sw" -eq "$WIDTH" ] && [ $((sw * 3)) -eq $((sh * 4)) ] || fail "the screenshot is ${sw}x$sh"
"$TOOL" window "$shot" 0 0 "$sw" "$sh" expected.png 232 0 8 8 ||
  fail "the Alt+S screenshot is not the picture"
xdotool getwindowname "$win" | grep -qF "$shot" || fail "the title does not say where: $(xdotool getwindowname "$win")"
# Had Alt+S typed an "s", this line would be refused.
xdotool type --delay 10 '0,0,0'
xdotool key Return
wait_for_picture second.png || fail "the second picture is not shown: $(cat compare.txt)"

xdotool key ctrl+c
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after Ctrl+C"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status: $(cat err.txt)"
# Without a sound device the window runs silent and says so in one line; nothing else is said.
[ "$(grep -vc 'running silent' err.txt)" -eq 0 ] || fail "stderr: $(cat err.txt)"

# A run-time error: the report goes to stderr at once, the window stays with the final screen
# and says in its title how to close it; a key ends it with the error's exit status.
start_window --mute
xdotool type --delay 10 '3E37,0,0'
xdotool key Return
for _ in $(seq 100); do xdotool getwindowname "$win" | grep -q 'close' && break; sleep 0.1; done
title=$(xdotool getwindowname "$win")
[[ "$title" == *"Overflow in line 220"*"press a key or close the window"* ]] || fail "title: $title"
kill -0 "$pid" 2>/dev/null || fail "the window did not stay open"
[ "$(cat err.txt)" == 'Overflow in line 220' ] || fail "stderr: $(cat err.txt)"
xdotool key space
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
status=$?
pid=
[ "$status" -eq 3 ] || fail "exit status $status after the error"
exit 0
