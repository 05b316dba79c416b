#!/usr/bin/env bash
# The program in a real window on a virtual X display, one case per run: window.sh CASE.
# Each case starts an X server of its own (Xvfb, a screen of 1280 x 1024). Environment: WF,
# TOOL, OUT, GOLDEN as for headless.sh; BUILD, the build folder (for the installed case); PACE,
# how many times slower than an optimized build the program runs (1 when unset).
#   picture     a typed line is drawn as a headless run draws it; Alt+S saves the window's
#               picture (4:3, the window's scale, no cursor; its "s" is not typed); Ctrl+C ends
#   error-hold  after a run-time error the window stays with the hint in its title; Alt+S shows
#               where it saved for a few seconds, then the hint again; a key ends it with 3
#   sizes       Alt+S at several window sizes, sharp and (Alt+I) integer scaling; the window is
#               never smaller than 640 x 480 (under a window manager); full screen (Alt+Enter)
#   paste       Alt+V of 1,000 lines is drawn in a few seconds; Ctrl+C right behind it drops
#               the keys still waiting and breaks at once
#   keypad      the keypad with NumLock off edits as the grey keys do; with NumLock on, digits
#   right-alt   Right Alt makes window keys where it is no AltGr (the US layout)
#   altgr       under a German layout AltGr types @ { } | (skipped where the X server keeps its
#               layout)
#   keys-sigterm, keys-sigint, keys-close, keys-x-killed, error-x-killed, error-sigterm
#               while a key script types into the window, SIGTERM (143), SIGINT (the break key,
#               0), closing the window (0) and the X server dying (0) end the run at once with
#               its outputs written; while the window holds a run-time error's screen, a dying
#               X server keeps status 3 and SIGTERM ends it with 143
#   stopped-server
#               an X server that takes the connection and never answers is given up within a
#               few seconds, and a signal meanwhile ends the run at once
#   installed   the program installed with cmake --install finds its window module
#   no-window-libraries
#               a headless run loads no library of the window system, even with a display
#   pointer     the mouse pointer over the window shows while it moves, hides after a second at
#               rest, and in full screen (POINTER: the window_pointer tool)
set -uo pipefail
case=${1:?case}
work="$OUT/window/$case"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2> /dev/null; done; }
trap cleanup EXIT
fail() {
  echo "FAIL [window $case]: $*" >&2
  exit 1
}
skip() {
  echo "SKIP [window $case]: $*" >&2
  exit 77
}

# start_x: an X server of this case's own, its display in DISPLAY and its pid in `server`. Xvfb
# picks a free display itself (-displayfd), which cases started at once cannot rely on
# xvfb-run -a to do. -noreset: a server resets when its last client leaves, and drops a client
# that connects meanwhile (a window manager starting while xprop polls for it).
start_x() {
  rm -f display.txt
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> display.txt 2> xvfb.txt &
  server=$!
  pids+=("$server")
  for _ in $(seq 100); do
    [ -s display.txt ] && break
    sleep 0.1
  done
  [ -s display.txt ] || fail "no X server: $(cat xvfb.txt)"
  export DISPLAY=":$(cat display.txt)"
  unset XAUTHORITY
}
start_x

# headless IMAGE KEYS [OPTIONS]: the picture a headless run leaves for the keys.
headless() {
  printf "$2" > "$1.keys"
  "$WF" --display=none --keys="$1.keys" --screenshot="$1" "${@:3}" || fail "headless run for $1"
}

# start_window [OPTIONS]: the program in a window, focused; sets pid and win.
start_window() {
  set -m  # a job of its own: SIGINT is not ignored as for a background command
  "$WF" --display=window "$@" > out.txt 2> err.txt &
  pid=$!
  pids+=("$pid")
  win=$(timeout 15 xdotool search --sync --pid "$pid" --name '^wireframe' | head -1)
  [ -n "$win" ] || fail "no window appeared: $(cat err.txt)"
  if [ -n "${wm:-}" ]; then
    # Under a window manager keys go where it puts the focus: none is typed before it has made
    # the window the active one, which on a loaded machine can come late.
    for _ in $(seq 100); do
      [ "$(xdotool getactivewindow 2> /dev/null)" == "$win" ] && return 0
      xdotool windowactivate "$win" 2> /dev/null
      sleep 0.1
    done
    fail "the window never became the active one"
  fi
  xdotool windowfocus --sync "$win" 2> /dev/null || true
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

# wait_for_picture IMAGE: the window shows IMAGE (the cursor cell after the prompt left out).
wait_for_picture() {
  for _ in $(seq 100); do
    geometry
    import -window root root.png 2> /dev/null &&
      "$TOOL" window root.png "$X" "$Y" "$WIDTH" "$HEIGHT" "$1" 232 0 8 8 2> compare.txt &&
      return 0
    sleep 0.2
  done
  return 1
}

# screenshot [XDOTOOL COMMANDS]: Alt+S (or the keys given), and the name of the file it wrote.
screenshot() {
  local before new
  before=$(ls wireframe-*.png 2> /dev/null)
  if [ $# -eq 0 ]; then xdotool key alt+s; else xdotool "$@"; fi
  for _ in $(seq 150); do
    new=$(comm -13 <(echo "$before") <(ls wireframe-*.png 2> /dev/null) | head -1)
    [ -n "$new" ] && echo "$new" && return 0
    sleep 0.1
  done
}

# finish STATUS [SECONDS]: the program ends within SECONDS (default 10) with STATUS.
finish() {
  for _ in $(seq $((${2:-10} * 10))); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2> /dev/null && fail "still running"
  wait "$pid"
  local status=$?
  [ "$status" -eq "$1" ] || fail "exit status $status, not $1: $(cat err.txt)"
}

# shot_is_picture SHOT: SHOT is the size of the window's 4:3 picture (the largest that fits).
shot_is_picture() {
  local sw sh w h
  read -r sw sh < <(identify -format '%w %h' "$1")
  geometry
  if [ $((WIDTH * 3)) -gt $((HEIGHT * 4)) ]; then w=$((HEIGHT * 4 / 3)) h=$HEIGHT; else
    w=$WIDTH h=$((WIDTH * 3 / 4))
  fi
  [ "$sw" -eq "$w" ] && [ "$sh" -eq "$h" ] ||
    fail "the screenshot is ${sw}x$sh, the window's picture ${w}x$h"
}

# same_pixels A B: the two images have the same size and colours at every pixel.
same_pixels() {
  local d
  d=$(compare -metric AE "$1" "$2" null: 2>&1) || fail "$1 and $2 differ in $d pixels"
}

# wait_title TEXT [SECONDS]: the title holds TEXT within SECONDS (default 10).
wait_title() {
  for _ in $(seq $((${2:-10} * 10))); do
    xdotool getwindowname "$win" | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the title never said '$1': $(xdotool getwindowname "$win")"
}

# window_manager: openbox, started and ready; its pid in `wm`.
window_manager() {
  command -v openbox > /dev/null || skip "openbox is missing"
  openbox > openbox.txt 2>&1 &
  pids+=("$!")
  wm=$!
  for _ in $(seq 200); do
    [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null)" == *"window id"* ]] && return 0
    kill -0 "$wm" 2> /dev/null || break
    sleep 0.1
  done
  fail "openbox did not start on $DISPLAY (server $(kill -0 "$server" 2>&1 && echo alive)): $(cat openbox.txt)"
}

case $case in
  picture)
    headless expected.png '10,20,30\n'
    headless second.png '10,20,30\n0,0,0\n'
    start_window
    xdotool type --delay 10 '10,20,30'
    xdotool key Return
    wait_for_picture expected.png || fail "the window does not show the picture: $(cat compare.txt)"
    shot=$(screenshot)
    [ -n "$shot" ] || fail "Alt+S saved no screenshot"
    # What the window shows: its picture, 4:3, at the window's scale, lit pixels white.
    shot_is_picture "$shot"
    read -r sw sh < <(identify -format '%w %h' "$shot")
    "$TOOL" window "$shot" 0 0 "$sw" "$sh" expected.png || fail "the screenshot is not the picture"
    wait_title "screenshot saved to $PWD/$shot"
    # The window's icon is the program's picture.
    icon=$(xprop -id "$win" _NET_WM_ICON)
    [[ "$icon" == *"Icon (64 x 64)"* ]] || fail "the window has no icon"
    # Had Alt+S typed an "s", this line would be refused.
    xdotool type --delay 10 '0,0,0'
    xdotool key Return
    wait_for_picture second.png || fail "the second picture is not shown: $(cat compare.txt)"
    # A screenshot while a line is typed shows the typed text and no cursor.
    xdotool type --delay 10 '1,2'
    sleep 0.3
    typed=$(screenshot)
    headless typed.png '10,20,30\n0,0,0\n1,2'
    "$TOOL" window "$typed" 0 0 "$sw" "$sh" typed.png || fail "the screenshot shows a cursor"
    xdotool key ctrl+c
    finish 0
    # Without a sound device the window runs silent and says so in one line; nothing else.
    [ "$(grep -vc 'running silent' err.txt)" -eq 0 ] || fail "stderr: $(cat err.txt)"
    ;;

  error-hold)
    start_window --mute
    xdotool type --delay 10 '3E37,0,0'
    xdotool key Return
    wait_title "press a key or close the window"
    title=$(xdotool getwindowname "$win")
    [[ "$title" == *"Overflow in line 220"* ]] || fail "title: $title"
    [ "$(cat err.txt)" == 'Overflow in line 220' ] || fail "stderr: $(cat err.txt)"
    # The screenshot's message replaces the hint for a few seconds, then the hint is back.
    shot=$(screenshot)
    [ -n "$shot" ] || fail "Alt+S saved no screenshot"
    wait_title "screenshot saved to"
    kill -0 "$pid" 2> /dev/null || fail "Alt+S closed the window"
    wait_title "$title" 8
    xdotool key space
    finish 3
    ;;

  sizes)
    window_manager
    headless expected.png '10,20,30\n'
    headless four-by-three.png '10,20,30\n' --aspect=4:3
    start_window --mute
    xdotool type --delay 10 '10,20,30'
    xdotool key Return
    wait_for_picture expected.png || fail "no picture: $(cat compare.txt)"
    # resize W H: the window's inside becomes W x H (or what the window manager allows).
    resize() {
      xdotool windowsize --sync "$win" "$1" "$2" 2> /dev/null
      local was=
      for _ in $(seq 50); do
        sleep 0.2
        geometry
        [ "$WIDTH $HEIGHT" == "$was" ] && break
        was="$WIDTH $HEIGHT"
      done
    }
    # Sharp scaling at sizes that are no whole multiple: every pixel is still there.
    for size in "1000 700" "1280 1000"; do
      resize $size
      shot=$(screenshot)
      shot_is_picture "$shot"
      read -r sw sh < <(identify -format '%w %h' "$shot")
      "$TOOL" window "$shot" 0 0 "$sw" "$sh" expected.png || fail "sharp picture at $size"
      cp "$shot" "sharp-${size/ /x}.png"
    done
    # Integer scaling: 640 x 480 is the 4:3 image itself; twice that is kept as a golden image.
    xdotool key alt+i
    resize 640 480
    shot=$(screenshot)
    same_pixels "$shot" four-by-three.png
    resize 1279 1000
    same_pixels "$(screenshot)" four-by-three.png
    resize 1280 1000
    shot=$(screenshot)
    same_pixels "$shot" "$GOLDEN/window-integer-1280x960.png"
    # Never smaller than 640 x 480.
    resize 300 200
    [ "$WIDTH" -ge 640 ] && [ "$HEIGHT" -ge 480 ] || fail "the window became ${WIDTH}x$HEIGHT"
    # Full screen (Alt+Enter) and back: the picture at the screen's size, still integer.
    xdotool key alt+Return
    for _ in $(seq 50); do
      sleep 0.1
      geometry
      [ "$WIDTH" -eq 1280 ] && [ "$HEIGHT" -eq 1024 ] && break
    done
    sleep 0.2
    [ "$WIDTH" -eq 1280 ] && [ "$HEIGHT" -eq 1024 ] || fail "full screen is ${WIDTH}x$HEIGHT"
    same_pixels "$(screenshot)" "$GOLDEN/window-integer-1280x960.png"
    xdotool key alt+Return
    xdotool key ctrl+c
    finish 0
    ;;

  paste)
    command -v xclip > /dev/null || skip "xclip is missing"
    for i in $(seq 1000); do echo "$((i % 256)),$((i % 100)),$((i % 7))"; done > paste.txt
    headless last.png "$(cat paste.txt)\n"
    xclip -selection clipboard -i paste.txt
    start_window --mute --frames=frames
    start=$(date +%s%N)
    xdotool key alt+v
    for _ in $(seq 300); do
      [ "$(ls frames | grep -c '^frame-.*png$')" -ge 1001 ] && break
      sleep 0.1
    done
    took=$((($(date +%s%N) - start) / 1000000))
    [ "$(ls frames | grep -c '^frame-.*png$')" -ge 1001 ] || fail "the paste was not drawn in 30 s"
    # Drawn at once, not at a key's pace (which would take minutes): within 10 s, or that many
    # times longer for a build that runs slower (PACE).
    [ "$took" -lt $((10000 * ${PACE:-1})) ] || fail "the paste took $took ms"
    echo "1,000 pasted lines drawn in $took ms"
    wait_for_picture last.png || fail "not the last picture: $(cat compare.txt)"
    xdotool key ctrl+c
    finish 0
    # Ctrl+C soon after a paste of 6,000 lines (54,000 keys, within the keyboard's bound): the
    # keys still waiting are dropped and the break comes first, long before the paste is drawn.
    for i in $(seq 6000); do echo "$((i % 256)),$((i % 100)),$((i % 7))"; done > long.txt
    xclip -selection clipboard -i long.txt
    rm -rf frames
    start_window --mute --frames=frames --text
    xdotool key alt+v sleep 0.1 key ctrl+c
    finish 0 5
    frames=$(ls frames | grep -c '^frame-.*png$')
    [ "$frames" -lt 3000 ] || fail "the break waited behind the paste: $frames frames"
    echo "the break came after $frames of 6,000 pasted lines"
    grep -q '^\*Break\*' out.txt || fail "no break: $(head -3 out.txt)"
    ;;

  keypad)
    start_window --mute --text
    xdotool type --delay 10 '123'
    # NumLock off: two to the left, delete, to the end, one back, Ins (insert mode).
    xdotool key KP_Left KP_Left KP_Delete KP_End KP_Left KP_Insert
    xdotool type --delay 10 '9'
    # NumLock on: the keypad types its digits.
    xdotool key Num_Lock
    xdotool key KP_5
    sleep 0.3
    xdotool key ctrl+c
    finish 0
    first=$(head -1 out.txt)
    [ "$first" == 'INPUT  ANY 3 ANGLES (X,Y,Z)? 1953' ] || fail "typed: $first"
    ;;

  right-alt)
    # The US layout has no AltGr: Right Alt makes window keys too, and types nothing.
    start_window --mute --text
    xdotool type --delay 10 '1'
    [ -n "$(screenshot keydown Alt_R key s keyup Alt_R)" ] || fail "Right Alt+S saved no screenshot"
    xdotool key ctrl+c
    finish 0
    first=$(head -1 out.txt)
    [ "$first" == 'INPUT  ANY 3 ANGLES (X,Y,Z)? 1' ] || fail "typed: $first"
    ;;

  altgr)
    setxkbmap de 2> /dev/null
    layout=$(xkbcomp -xkb "$DISPLAY" - 2> /dev/null)
    grep -A3 'key <AD06>' <<< "$layout" | grep -q '\bz\b' ||
      skip "this X server keeps its keyboard layout (setxkbmap de had no effect)"
    start_window --mute --text
    xdotool type --delay 10 '1'
    # AltGr with Q, 7, 0 and the key left of Y: @ { } | on a German keyboard.
    xdotool keydown ISO_Level3_Shift key q key 7 key 0 key less keyup ISO_Level3_Shift
    xdotool keydown 108 key q keyup 108
    # Left Alt+S is still the window's screenshot, and types nothing.
    [ -n "$(screenshot keydown Alt_L key s keyup Alt_L)" ] || fail "Left Alt+S saved no screenshot"
    xdotool key ctrl+c
    finish 0
    first=$(head -1 out.txt)
    [ "$first" == 'INPUT  ANY 3 ANGLES (X,Y,Z)? 1@{}|@' ] || fail "typed: $first"
    ;;

  keys-sigterm | keys-sigint | keys-close | keys-x-killed | error-x-killed | error-sigterm)
    # A long key script, typed at 20 ms a key: it would take more than a minute.
    if [[ "$case" == error-* ]]; then
      printf '10,20,30\n3E37,0,0\n' > keys.txt
    else
      for i in $(seq 400); do echo "$((i % 256)),20,30"; done > keys.txt
    fi
    [ "$case" == keys-close ] && window_manager
    start_window --keys=keys.txt --mute --text --screenshot=shot.png
    if [[ "$case" == error-* ]]; then
      wait_title "press a key or close the window"
    else
      sleep 1.5
    fi
    kill -0 "$pid" 2> /dev/null || fail "the run ended by itself"
    case $case in
      keys-sigterm | error-sigterm) kill -TERM "$pid" && want=143 ;;
      keys-sigint) kill -INT "$pid" && want=0 ;;
      keys-close)
        # Asked of the window manager, for the window it has active (again, should a loaded
        # machine's window manager not have taken its keys yet).
        want=0
        for _ in 1 2 3 4 5; do
          timeout 10 xdotool windowactivate --sync "$win" 2> /dev/null
          xdotool key alt+F4
          sleep 1
          kill -0 "$pid" 2> /dev/null || break
        done
        ;;
      *-x-killed)
        kill -KILL "$server"
        want=0
        [ "$case" == error-x-killed ] && want=3
        ;;
    esac
    finish "$want" 5
    [ -s shot.png ] || fail "no screenshot written"
    # The text the run left: the prompt over the picture, or the error's report alone.
    grep -q 'INPUT  ANY 3 ANGLES\|Overflow in line 220' out.txt || fail "no --text written"
    if [ "$case" == keys-sigint ]; then
      grep -q '^\*Break\*' out.txt || fail "SIGINT was no break: $(cat out.txt)"
    fi
    if [[ "$case" == *-x-killed ]]; then
      grep -q "display went away" err.txt || fail "nothing said of the display: $(cat err.txt)"
    fi
    if [[ "$case" == error-* ]]; then
      grep -q 'Overflow in line 220' out.txt || fail "the error's screen is lost: $(cat out.txt)"
    fi
    ;;

  installed)
    [ -n "${BUILD:-}" ] || skip "BUILD is not set"
    cmake --install "$BUILD" --prefix "$work/prefix" > install.log 2>&1 ||
      fail "cmake --install: $(cat install.log)"
    headless expected.png '10,20,30\n'
    WF="$work/prefix/bin/wireframe"
    [ ! -e "$work/prefix/bin/wireframe-window.so" ] || fail "the module lies beside the program"
    start_window --mute
    xdotool type --delay 10 '10,20,30'
    xdotool key Return
    wait_for_picture expected.png || fail "the installed window shows no picture"
    xdotool key ctrl+c
    finish 0
    ;;

  stopped-server)
    # An X server that is stopped takes the connection and never answers: the display is
    # given up within a few seconds, saying so, and the run goes on (auto) or is refused
    # (window); a signal while the display is asked ends the run at once.
    headless expected.png '10,20,30\n'
    printf '10,20,30\n' > keys.txt
    kill -STOP "$server"
    trap 'kill -CONT "$server" 2> /dev/null; cleanup' EXIT
    # in_time SECONDS COMMAND...: COMMAND (output in out.txt, err.txt) ends within SECONDS;
    # its status in `status`.
    in_time() {
      local limit=$1; shift
      "$@" > out.txt 2> err.txt &
      pid=$!
      pids+=("$pid")
      finish_status "$limit"
    }
    finish_status() {
      for _ in $(seq $(($1 * 10))); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2> /dev/null && { kill -KILL "$pid"; fail "still running after $1 s: $(cat err.txt)"; }
      wait "$pid"
      status=$?
    }
    in_time 30 "$WF" --keys=keys.txt --screenshot=shot.png
    [ "$status" -eq 0 ] || fail "auto: status $status: $(cat err.txt)"
    "$TOOL" same expected.png shot.png || fail "auto: not the headless picture"
    grep -q 'does not answer' err.txt && [ "$(wc -l < err.txt)" -eq 1 ] || fail "auto said: $(cat err.txt)"
    in_time 30 "$WF" --display=window --keys=keys.txt
    [ "$status" -eq 1 ] && grep -q 'does not answer' err.txt || fail "window: $status $(cat err.txt)"
    set -m  # jobs of their own: SIGINT is not ignored as for a background command
    for sig in TERM INT HUP; do
      "$WF" --keys=keys.txt --screenshot=sig.png > out.txt 2> err.txt &
      pid=$!
      pids+=("$pid")
      # Once it waits for the display's answer (it has a socket open), the signal.
      for _ in $(seq 100); do
        [ -n "$(find "/proc/$pid/fd" -lname 'socket:*' 2> /dev/null)" ] && break
        sleep 0.05
      done
      kill -"$sig" "$pid"
      finish_status 3
      case $sig in INT) want=0 ;; TERM) want=143 ;; HUP) want=129 ;; esac
      [ "$status" -eq "$want" ] || fail "$sig: status $status, not $want: $(cat err.txt)"
    done
    kill -CONT "$server"
    ;;
  no-window-libraries)
    printf '10,20,30\n' > keys.txt
    for way in "--display=none" "--display=auto"; do
      if [ "$way" == --display=auto ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=libs "$WF" "$way" --keys=keys.txt 2> libs.txt
      else
        LD_DEBUG=libs "$WF" "$way" --keys=keys.txt 2> libs.txt
      fi
      [ $? -eq 0 ] || fail "$way: $(cat libs.txt)"
      grep -q 'calling init: .*libc\.so' libs.txt || fail "LD_DEBUG said nothing"
      loaded=$(grep -oE 'calling init: [^ ]+' libs.txt | grep -E 'SDL|X11|xcb|wayland|pulse|asound|wireframe-window')
      [ -z "$loaded" ] || fail "$way loaded: $loaded"
    done
    ;;

  pointer)
    [ -n "${POINTER:-}" ] || skip "POINTER is not set"
    start_window --mute
    geometry
    # pointer_is STATE: the pointer is STATE within 3 s.
    pointer_is() {
      for _ in $(seq 30); do
        [ "$("$POINTER")" == "$1" ] && return 0
        sleep 0.1
      done
      fail "the pointer is not $1 ($2)"
    }
    xdotool mousemove $((X + 100)) $((Y + 100))
    xdotool mousemove $((X + 120)) $((Y + 110))
    pointer_is shown "after moving"
    sleep 1.5
    pointer_is hidden "after a second at rest"
    xdotool mousemove $((X + 200)) $((Y + 200))
    pointer_is shown "after moving again"
    xdotool key alt+Return
    xdotool mousemove 300 300
    pointer_is hidden "in full screen"
    xdotool key ctrl+c
    finish 0
    ;;

  *) fail "no such case" ;;
esac
exit 0
