#!/usr/bin/env bash
# The program in a real window on a virtual X display: type a line with xdotool, check that the
# window shows the same picture as a headless run, and end it with Ctrl+C.
# Run under xvfb-run. Environment: WF, TOOL, OUT as for headless.sh.
set -uo pipefail
work="$OUT/window"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
fail() { echo "FAIL [window]: $*" >&2; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }

printf '10,20,30\n' > keys.txt
"$WF" --display=none --keys=keys.txt --screenshot=expected.png || fail "headless run"

"$WF" --display=window > out.txt 2> err.txt &
pid=$!
win=$(timeout 15 xdotool search --sync --name '^wireframe$' | head -1)
[ -n "$win" ] || fail "no window appeared: $(cat err.txt)"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool type --delay 10 '10,20,30'
xdotool key Return

# Wait until the picture is there (the cursor cell after the prompt is left out).
shown=no
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$win")"
  import -window root root.png 2>/dev/null &&
    "$TOOL" window root.png "$X" "$Y" "$WIDTH" "$HEIGHT" expected.png 232 0 8 8 2> compare.txt &&
    { shown=yes; break; }
  sleep 0.2
done
[ "$shown" == yes ] || fail "the window does not show the picture: $(cat compare.txt)"

xdotool key ctrl+c
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "still running after Ctrl+C"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status: $(cat err.txt)"
# Without a sound device the window runs silent and says so in one line; nothing else is said.
[ "$(grep -vc 'running silent' err.txt)" -eq 0 ] || fail "stderr: $(cat err.txt)"
exit 0
