#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in a real window on a virtual X display, one case per run: window.sh CASE.
# Each case starts an X server of its own (Xvfb, a screen of 1280 x 1024). Environment: WF,
# TOOL, OUT, GOLDEN as for headless.sh; BUILD, the build folder (for the installed case); PACE,
# how many times slower than an optimized build the program runs (1 when unset).
#   picture     a typed line is drawn as a headless run draws it; Alt+S saves the window's
#               picture (4:3, the window's scale, no cursor; its "s" is not typed); Ctrl+C ends
#   error-hold  after a run-time error the window stays with the hint in its title; Alt+S shows
#               where it saved for a few seconds, then the hint again; a key ends it with 3
#   break-hold  after Ctrl+C the window holds *Break* with the hint in its title until a key,
#               or until it is closed (under a window manager); the window's keys are in the
#               title for a few seconds at start
#   software    SDL's software renderer asked for by name draws what a headless run draws; a
#               renderer that cannot be had is named in one line, with the video driver
#   start-options
#               --fullscreen and --scaling=integer start the window so, under a window manager;
#               the next run starts as the last was left, Alt+Enter and Alt+I included
#   remembered  the colour given is kept for the next run; a bad settings file and one that is
#               a link are ignored with one line and left alone
#   pictures-folder
#               started in the home folder, Alt+S writes into the pictures folder; a window
#               left as it starts by default makes no settings file
#   remembered-place
#               a window resized and moved is back so in the next run, full screen kept beside
#               it; a place on no screen, a size too large or a bad one gives the first window
#   sizes       Alt+S at several window sizes, sharp and (Alt+I) integer scaling; the window is
#               never smaller than 640 x 480 (under a window manager); full screen (Alt+Enter)
#   paste       Alt+V of 1,000 lines draws every line (the time it took is reported); Ctrl+C
#               right behind it drops the keys still waiting and breaks at once
#   keypad      the keypad with NumLock off edits as the grey keys do; with NumLock on, digits
#   right-alt   Right Alt makes window keys where it is no AltGr (the US layout)
#   altgr       under a German layout AltGr types @ { } | (on Xorg with the dummy video driver;
#               skipped where that server cannot start)
#   keys-sigterm, keys-sigint, keys-close, keys-x-killed, keys-destroyed, error-x-killed,
#   error-sigterm
#               while a key script types into the window, SIGTERM (143), SIGINT (the break key,
#               0), closing the window (0), the X server dying (0) and the window destroyed by
#               another client (0) end the run at once with its outputs written; while the window holds a run-time error's screen, a dying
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
fail() {
  echo "FAIL [window $case]: $*" >&2
  exit 1
}
skip() {
  echo "SKIP [window $case]: $*" >&2
  exit 77
}
# shellcheck source=window_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/window_helpers.sh"

# start_xorg: as start_x, but a real X server: Xorg with the dummy video driver (1280 x 1024),
# which takes the keyboard layouts setxkbmap sets where Xvfb may keep its own. Xorg is started
# by root only; where it cannot start the case is skipped, with the reason.
start_xorg() {
  [ "$(id -u)" -eq 0 ] || skip "Xorg with the dummy driver is started as root only"
  command -v Xorg > /dev/null || skip "Xorg is not installed (xserver-xorg-core)"
  [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
    skip "the dummy video driver is not installed (xserver-xorg-video-dummy)"
  cat > xorg.conf << 'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 16384
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1280x1024" 109.00 1280 1368 1496 1712 1024 1027 1034 1063 -hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1280x1024"
  EndSubSection
EndSection
CONF
  x_server Xorg -config "$PWD/xorg.conf" -logfile "$PWD/xorg.log" ||
    skip "Xorg did not start: $(grep -h 'EE' x-server.txt | tail -2)"
}
if [ "$case" == altgr ]; then start_xorg; else start_x; fi

# screenshot [XDOTOOL COMMANDS]: Alt+S (or the keys given), and the name of the file it wrote.
screenshot() {
  local before
  before=$(shots)
  if [ $# -eq 0 ]; then xdotool key alt+s; else xdotool "$@"; fi
  wait_until 15 new_shot "$before" && comm -13 <(echo "$before") <(shots) | head -1
}
shots() { find . -maxdepth 1 -name 'wireframe-*.png' -printf '%f\n' | sort; }
new_shot() { [ -n "$(comm -13 <(echo "$1") <(shots))" ]; }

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

# full_screen: the window's inside is the whole screen (sets the geometry).
full_screen() {
  geometry
  [ "$WIDTH" -eq 1280 ] && [ "$HEIGHT" -eq 1024 ]
}

# lit_in_green SHOT: the lit pixels of SHOT are green (33FF33) and no others are lit.
lit_in_green() {
  local colours
  colours=$(convert "$1" -unique-colors txt:- | grep -oE '#[0-9A-F]{6}' | sort | tr '\n' ' ')
  [ "$colours" == "#000000 #33FF33 " ]
}

# window_is WxH: the window's inside is W x H (sets the geometry).
window_is() {
  geometry
  [ "${WIDTH}x$HEIGHT" == "$1" ]
}

# window_differs IMAGE: the window does not show IMAGE.
window_differs() { ! shows_picture "$1" 232 0 8 8; }

# wait_title TEXT [SECONDS]: the title holds TEXT within SECONDS (default 10).
wait_title() {
  wait_until "${2:-10}" title_holds "$1" ||
    fail "the title never said '$1': $(xdotool getwindowname "$win")"
}
title_holds() { xdotool getwindowname "$win" | grep -qF -- "$1"; }
title_is() { [ "$(xdotool getwindowname "$win")" == "$1" ]; }

# place_settled: the window's geometry is the same for two looks in a row (sets it; `was`
# holds the last look, empty to start afresh).
place_settled() {
  geometry
  [ "$X $Y ${WIDTH}x$HEIGHT" == "$was" ] && return 0
  was="$X $Y ${WIDTH}x$HEIGHT"
  sleep 0.15
  return 1
}
# place_back GEOMETRY: settled at GEOMETRY ("X Y WxH").
place_back() { place_settled && [ "$X $Y ${WIDTH}x$HEIGHT" == "$1" ]; }

case $case in
  picture)
    headless_picture expected.png $'10,20,30\n'
    headless_picture second.png $'10,20,30\n0,0,0\n'
    headless_picture typed.png $'10,20,30\n0,0,0\n1,2'
    start_window
    xdotool type --delay 10 '10,20,30'
    xdotool key Return
    wait_for_picture expected.png || fail "the window does not show the picture: $(cat compare.txt)"
    shot=$(screenshot)
    [ -n "$shot" ] || fail "Alt+S saved no screenshot"
    # What the window shows: its picture, 4:3, at the window's scale, lit pixels white.
    shot_is_picture "$shot"
    read -r sw sh < <(identify -format '%w %h' "$shot")
    "${tool[@]}" window "$shot" 0 0 "$sw" "$sh" expected.png || fail "the screenshot is not the picture"
    wait_title "screenshot saved to $PWD/$shot"
    # The window's icon is the program's picture.
    icon=$(xprop -id "$win" _NET_WM_ICON)
    [[ "$icon" == *"Icon (64 x 64)"* ]] || fail "the window has no icon"
    # Had Alt+S typed an "s", this line would be refused.
    xdotool type --delay 10 '0,0,0'
    xdotool key Return
    wait_for_picture second.png || fail "the second picture is not shown: $(cat compare.txt)"
    # A screenshot while a line is typed shows the typed text and no cursor (once the window
    # shows the text, the cursor's cell after it left out).
    xdotool type --delay 10 '1,2'
    wait_for_picture typed.png 256 0 8 8 || fail "the typed text is not shown: $(cat compare.txt)"
    typed=$(screenshot)
    "${tool[@]}" window "$typed" 0 0 "$sw" "$sh" typed.png || fail "the screenshot shows a cursor"
    quit_by_break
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
    child_running "$pid" || fail "Alt+S closed the window"
    wait_title "$title" 8
    xdotool key space
    finish 3
    ;;

  break-hold)
    window_manager || skip "openbox is missing"
    headless_picture expected.png $'10,20,30\n'
    start_window --mute --text
    xdotool type --delay 10 '10,20,30'
    xdotool key Return
    wait_for_picture expected.png || fail "no picture: $(cat compare.txt)"
    xdotool key ctrl+c
    held_after_break
    # Held: the run has not ended but sleeps, waiting for a key (in poll, as SDL waits).
    wait_until 5 asleep_in "$pid" 'poll|select' || fail "the window does not wait for a key"
    child_running "$pid" || fail "the window did not hold the break"
    xdotool key space
    finish 0
    grep -q '^\*Break\*' out.txt || fail "no break: $(head -3 out.txt)"
    # The window's own keys are in the title for a few seconds at start; closed while it holds.
    start_window --mute
    title_holds "F1 the window's keys: Alt+Enter full screen, Alt+I scaling, Alt+S screenshot, Alt+V paste" ||
      fail "the keys are not in the title: $(xdotool getwindowname "$win")"
    wait_until 10 title_is wireframe || fail "the title stays $(xdotool getwindowname "$win")"
    xdotool key ctrl+c
    held_after_break
    activate_window
    xdotool key alt+F4
    finish 0
    ;;

  software)
    headless_picture expected.png $'10,20,30\n{Break}'
    for renderer in software no-such; do
      SDL_RENDER_DRIVER=$renderer start_window --mute --keys=expected.png.keys --screenshot=shot.png
      held_after_break
      signal_child TERM "$pid"
      finish 143
      same_pixels shot.png expected.png
    done
    [ "$(cat err.txt)" == 'wireframe: no renderer no-such (video driver x11); drawing with software' ] ||
      fail "stderr: $(cat err.txt)"
    ;;

  start-options)
    # --fullscreen and --scaling=integer: the picture at the screen's size, whole multiples
    # only, for that run alone: nothing is kept of them. What Alt+Enter and Alt+I switch is
    # kept, and the next run without options starts so.
    window_manager || skip "openbox is missing"
    headless_picture expected.png $'10,20,30\n'
    conf=config/wireframe/window.conf
    for way in options keys remembered; do
      case $way in
        options) start_window --mute --fullscreen --scaling=integer ;;
        *) start_window --mute ;;
      esac
      [ $way == keys ] && xdotool key alt+Return alt+i
      xdotool type --delay 10 '10,20,30'
      xdotool key Return
      wait_until 10 full_screen || fail "$way: not full screen: ${WIDTH}x$HEIGHT"
      wait_for_picture expected.png || fail "$way: no picture: $(cat compare.txt)"
      same_pixels "$(screenshot)" "$GOLDEN/window-integer-1280x960.png"
      quit_by_break
      finish 0
      [ ! -s err.txt ] || fail "$way: stderr: $(cat err.txt)"
      if [ $way == options ]; then
        [ ! -e $conf ] || fail "the options were kept: $(cat $conf)"
      fi
    done
    [ "$(grep -v '^#' $conf)" == $'scaling=integer\nfullscreen=yes' ] ||
      fail "what Alt+Enter and Alt+I left is not kept as it is: $(cat $conf)"
    ;;

  remembered)
    # The colour: given for one run and never kept; as the file says when not given (a
    # byte-order mark and CR LF taken); a bad settings file (its bytes shown as \xHH) and a link
    # are ignored with one line each and left as they are; a hand edit during a run stays.
    headless_picture expected.png $'10,20,30\n'
    conf=config/wireframe/window.conf
    # Whole multiples: the sharp picture's smoothing would add shades between the two.
    start_window --mute --scaling=integer --colour=green
    lit_in_green "$(screenshot)" || fail "--colour=green: the window is not green"
    quit_by_break
    finish 0
    [ ! -s err.txt ] || fail "stderr: $(cat err.txt)"
    [ ! -e $conf ] || fail "a one-off --colour was kept: $(cat $conf)"
    # The file as an editor may leave it: a byte-order mark, CR LF line ends.
    mkdir -p config/wireframe
    printf '\xEF\xBB\xBFcolour=green\r\n' > $conf
    start_window --mute --scaling=integer
    lit_in_green "$(screenshot)" || fail "the colour in the file is not used"
    quit_by_break
    finish 0
    [ ! -s err.txt ] || fail "stderr: $(cat err.txt)"
    printf 'scaling=huge\n' > $conf
    ln -s "$PWD/elsewhere.conf" config/wireframe/linked.conf
    for file in bad escapes link; do
      # Bytes of the file reach the message as \xHH, never the terminal as they are.
      [ $file == escapes ] && printf '\e]0;PWNED\a\e[2J=1\n' > $conf
      if [ $file == link ]; then
        printf 'colour=amber\n' > elsewhere.conf
        mv config/wireframe/linked.conf $conf
      fi
      start_window --mute
      quit_by_break
      finish 0
      case $file in
        bad) want="ignoring $PWD/$conf: line 1: no such scaling: huge" ;;
        escapes) want="ignoring $PWD/$conf: line 1: no setting named \\x1B]0;PWNED\\x07\\x1B[2J" ;;
        link) want="ignoring $PWD/$conf: it is a symbolic link" ;;
      esac
      [ "$(cat err.txt)" == "wireframe: $want" ] || fail "$file: stderr: $(cat err.txt)"
    done
    [ -L $conf ] && [ "$(cat elsewhere.conf)" == colour=amber ] || fail "the link was replaced"
    # A file that names only some settings, with a comment, is left as it is by a run that
    # changes none of them.
    rm $conf
    printf '# mine\ncolour=green\n' > $conf
    start_window --mute
    quit_by_break
    finish 0
    [ "$(cat $conf)" == $'# mine\ncolour=green' ] || fail "an unchanged file was written: $(cat $conf)"
    # What the user writes into the file during a run stays when the run keeps what its keys
    # changed: only those lines are added. (White for this run only, as the picture awaited is.)
    # Full screen needs a window manager to grant it.
    if ! window_manager; then
      echo "note: openbox is missing; the edit during a run is left out"
    else
      start_window --mute --colour=white
      printf 'sound=off\n# added during the run\n' >> $conf
      xdotool key alt+Return alt+i
      xdotool type --delay 10 '10,20,30'
      xdotool key Return
      wait_until 10 full_screen || fail "not full screen after Alt+Enter: ${WIDTH}x$HEIGHT"
      wait_for_picture expected.png || fail "no picture after Alt+I: $(cat compare.txt)"
      quit_by_break
      finish 0
      [ ! -s err.txt ] || fail "stderr: $(cat err.txt)"
      [ "$(cat $conf)" == $'# mine\ncolour=green\nsound=off\n# added during the run\nscaling=integer\nfullscreen=yes' ] ||
        fail "the edit made during the run is not kept beside the keys' changes: $(cat $conf)"
    fi
    ;;

  window-keys)
    # The window's own keys say in the title what they did, and never reach the program: Alt+C
    # steps the colour and Alt+M the sound (both kept for the next run), F11 is Alt+Enter, and
    # F1 shows the window's keys over the screen until the next key, which does nothing else.
    headless_picture expected.png $'10,20,30\n'
    conf=config/wireframe/window.conf
    have_wm=yes
    window_manager || have_wm=
    # A sound device that plays nowhere, so that there is sound to switch.
    SDL_AUDIODRIVER=dummy start_window --scaling=integer
    xdotool key alt+c
    wait_title "colour: green"
    lit_in_green "$(screenshot)" || fail "Alt+C: the window is not green"
    xdotool key alt+c
    wait_title "colour: amber"
    xdotool key alt+c
    wait_title "colour: white"
    xdotool key alt+m
    wait_title "sound off"
    # Sharp scaling from here: the picture fills the window, as the comparison takes it.
    xdotool key alt+i
    wait_title "sharp scaling"
    xdotool key F1
    wait_until 10 window_differs expected.png || fail "F1 showed nothing over the screen"
    xdotool key x
    xdotool type --delay 10 '10,20,30'
    xdotool key Return
    wait_for_picture expected.png || fail "a key of the window's reached the program: $(cat compare.txt)"
    if [ -n "$have_wm" ]; then
      xdotool key F11
      wait_until 10 full_screen || fail "F11: not full screen: ${WIDTH}x$HEIGHT"
      wait_title "full screen"
    else
      echo "note: openbox is missing; F11 is left out"
    fi
    xdotool key alt+c
    wait_title "colour: green"
    quit_by_break
    finish 0
    grep -q '^colour=green$' $conf && grep -q '^sound=off$' $conf ||
      fail "Alt+C and Alt+M are not kept: $(cat $conf)"
    # With --mute there is no sound to switch, and the title says so.
    start_window --mute
    xdotool key alt+m
    wait_title "no sound in this run"
    quit_by_break
    finish 0
    ;;

  pictures-folder)
    # Started in the home folder, Alt+S writes into the pictures folder user-dirs.dirs names,
    # and the title says so.
    export HOME="$PWD/home"
    mkdir -p "$HOME/My Pictures" "$HOME/.config"
    # shellcheck disable=SC2016 # the file holds $HOME itself
    printf 'XDG_PICTURES_DIR="$HOME/My Pictures"\n' > "$HOME/.config/user-dirs.dirs"
    export XDG_CONFIG_HOME="$HOME/.config"
    cd "$HOME" || fail "no home"
    start_window --mute
    cd "$HOME/My Pictures" || fail "no pictures folder"
    shot=$(screenshot)
    [ -n "$shot" ] || fail "no screenshot in the pictures folder: $(ls -R "$HOME")"
    wait_title "screenshot saved to $HOME/My Pictures/$shot"
    quit_by_break
    finish 0
    [ -z "$(find "$HOME" -maxdepth 1 -name 'wireframe-*')" ] || fail "a screenshot in the home folder"
    # The window was left as it starts by default: no settings file is made for that.
    [ ! -e "$XDG_CONFIG_HOME/wireframe" ] || fail "settings kept: $(ls -R "$XDG_CONFIG_HOME")"
    # Started in a folder that cannot be written (as / for a user; /proc even for root): the
    # pictures folder takes the screenshot, and the title says where and why.
    cd "$work" || fail "no work folder"
    # shellcheck disable=SC2016  # expanded by the inner shell
    program=(sh -c 'cd /proc && exec "$@"' sh "${program[@]}")
    start_window --mute
    cd "$HOME/My Pictures" || fail "no pictures folder"
    shot=$(screenshot)
    [ -n "$shot" ] || fail "no screenshot in the pictures folder from /proc: $(ls -R "$HOME")"
    wait_title "screenshot saved to $HOME/My Pictures/$shot ("
    quit_by_break
    finish 0
    ;;

  first-size)
    # The first window is the largest whole multiple of 640 x 480 that fits the screen: on
    # 1280 x 1024, 1920 x 1080 (HD) and 3840 x 2160 (4K) screens.
    while read -r screen want; do
      [ "$screen" == 1280x1024 ] || x_server Xvfb -screen 0 "${screen}x24" ||
        fail "no X server of $screen: $(cat x-server.txt)"
      start_window --mute
      wait_until 10 window_is "$want" || fail "on $screen the first window is ${WIDTH}x$HEIGHT, not $want"
      quit_by_break
      finish 0
    done << 'SIZES'
1280x1024 1280x960
1920x1080 1280x960
3840x2160 2560x1920
SIZES
    ;;

  remembered-place)
    # A window the user resized and moved comes back so in the next run; full screen is kept
    # and leaves that windowed size alone; a place on no screen, or a size larger than it, gives
    # the first window; a bad size is ignored with the settings file's one line.
    window_manager || skip "openbox is missing"
    conf=config/wireframe/window.conf
    start_window --mute
    # The window has placed itself once the keys' hint has left the title.
    wait_until 15 title_is wireframe || fail "the hint stayed: $(xdotool getwindowname "$win")"
    geometry
    first="${WIDTH}x$HEIGHT"
    xdotool windowsize --sync "$win" 800 600 2> /dev/null
    xdotool windowmove --sync "$win" 150 90 2> /dev/null
    was=
    wait_until 10 place_settled || fail "the window did not settle: $X $Y ${WIDTH}x$HEIGHT"
    left="$X $Y ${WIDTH}x$HEIGHT"
    [ "${WIDTH}x$HEIGHT" == 800x600 ] || fail "openbox did not resize the window: $left"
    quit_by_break
    finish 0
    [ ! -s err.txt ] || fail "stderr: $(cat err.txt)"
    grep -q '^size=800x600$' $conf && grep -q '^position=' $conf ||
      fail "the size and place are not kept: $(cat $conf)"
    # The next run opens where the last was left, the frame and all (no drift by its border);
    # left so, it keeps nothing new. Alt+Enter then: full screen kept, the size and place not.
    cp $conf kept.conf
    start_window --mute
    was=
    wait_until 10 place_settled
    [ "$X $Y ${WIDTH}x$HEIGHT" == "$left" ] || fail "left at $left, back at $X $Y ${WIDTH}x$HEIGHT"
    xdotool key alt+Return
    wait_until 10 full_screen || fail "not full screen after Alt+Enter: ${WIDTH}x$HEIGHT"
    quit_by_break
    finish 0
    [ "$(grep -v '^fullscreen=' $conf)" == "$(cat kept.conf)" ] && grep -q '^fullscreen=yes$' $conf ||
      fail "full screen changed the windowed size or place: $(cat $conf)"
    # Started full screen, Alt+Enter gives the window at its remembered size and place.
    start_window --mute
    wait_until 10 full_screen || fail "not started full screen: ${WIDTH}x$HEIGHT"
    xdotool key alt+Return
    was=
    wait_until 10 place_back "$left" || fail "out of full screen at $X $Y ${WIDTH}x$HEIGHT, not $left"
    quit_by_break
    finish 0
    # On no screen, larger than it: the first window; a size below the least is a bad file.
    for bad in 'size=800x600\nposition=5000,-5000' 'size=1400x1100\nposition=0,0' 'size=10x10'; do
      printf '%b\n' "$bad" > $conf
      start_window --mute
      was=
      wait_until 10 place_settled
      [ "${WIDTH}x$HEIGHT" == "$first" ] || fail "$bad: ${WIDTH}x$HEIGHT, not the first window's $first"
      quit_by_break
      finish 0
      if [ "$bad" == size=10x10 ]; then
        [ "$(cat err.txt)" == "wireframe: ignoring $PWD/$conf: line 1: no such size: 10x10" ] ||
          fail "$bad: stderr: $(cat err.txt)"
      else
        [ ! -s err.txt ] || fail "$bad: stderr: $(cat err.txt)"
      fi
      [ "$(cat $conf)" == "$(printf '%b' "$bad")" ] || fail "$bad: the file was rewritten: $(cat $conf)"
    done
    ;;

  sizes)
    window_manager || skip "openbox is missing"
    headless_picture expected.png $'10,20,30\n'
    headless_picture four-by-three.png $'10,20,30\n' --aspect=4:3
    start_window --mute
    xdotool type --delay 10 '10,20,30'
    xdotool key Return
    wait_for_picture expected.png || fail "no picture: $(cat compare.txt)"
    # resize W H: the window's inside becomes W x H (or what the window manager allows: the
    # size it keeps for two looks in a row).
    resize() {
      xdotool windowsize --sync "$win" "$1" "$2" 2> /dev/null
      was=
      wait_until 10 size_settled
    }
    size_settled() {
      geometry
      [ "$WIDTH $HEIGHT" == "$was" ] && return 0
      was="$WIDTH $HEIGHT"
      sleep 0.15
      return 1
    }
    # Sharp scaling at sizes that are no whole multiple: every pixel is still there.
    for size in "1000 700" "1280 1000"; do
      resize "${size% *}" "${size#* }"
      shot=$(screenshot)
      shot_is_picture "$shot"
      read -r sw sh < <(identify -format '%w %h' "$shot")
      "${tool[@]}" window "$shot" 0 0 "$sw" "$sh" expected.png || fail "sharp picture at $size"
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
    wait_until 5 full_screen || fail "full screen is ${WIDTH}x$HEIGHT"
    same_pixels "$(screenshot)" "$GOLDEN/window-integer-1280x960.png"
    xdotool key alt+Return
    quit_by_break
    finish 0
    ;;

  paste)
    command -v xclip > /dev/null || skip "xclip is missing"
    for i in $(seq 1000); do echo "$((i % 256)),$((i % 100)),$((i % 7))"; done > paste.txt
    headless_picture last.png "$(cat paste.txt)"$'\n'
    xclip -selection clipboard -i paste.txt
    start_window --mute --frames=frames
    start=$(date +%s%N)
    xdotool key alt+v
    # Every pasted line drawn, one frame each after the first prompt's. The time it took is
    # reported, not judged: a loaded machine may take longer.
    wait_until 60 frames_at_least 1001 || fail "the paste was not drawn: $(frame_count) frames"
    echo "1,000 pasted lines drawn in $((($(date +%s%N) - start) / 1000000)) ms"
    wait_for_picture last.png || fail "not the last picture: $(cat compare.txt)"
    quit_by_break
    finish 0
    # Ctrl+C soon after a paste of 6,000 lines (54,000 keys, within the keyboard's bound): the
    # keys still waiting are dropped and the break comes first, long before the paste is drawn.
    for i in $(seq 6000); do echo "$((i % 256)),$((i % 100)),$((i % 7))"; done > long.txt
    xclip -selection clipboard -i long.txt
    rm -rf frames
    start_window --mute --frames=frames --text
    xdotool key alt+v sleep 0.1 key ctrl+c
    held_after_break
    xdotool key space
    finish 0 5
    frames=$(frame_count)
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
    # Ctrl+C drops the keys still waiting: it is pressed once the window shows them all.
    headless_picture typed.png '1953'
    wait_for_picture typed.png 256 0 8 8 || fail "the keys are not shown: $(cat compare.txt)"
    quit_by_break
    finish 0
    first=$(head -1 out.txt)
    [ "$first" == 'INPUT  ANY 3 ANGLES (X,Y,Z)? 1953' ] || fail "typed: $first"
    ;;

  right-alt)
    # The US layout has no AltGr: Right Alt makes window keys too, and types nothing.
    start_window --mute --text
    xdotool type --delay 10 '1'
    [ -n "$(screenshot keydown Alt_R key s keyup Alt_R)" ] || fail "Right Alt+S saved no screenshot"
    headless_picture typed.png '1'
    wait_for_picture typed.png 240 0 8 8 || fail "the keys are not shown: $(cat compare.txt)"
    quit_by_break
    finish 0
    first=$(head -1 out.txt)
    [ "$first" == 'INPUT  ANY 3 ANGLES (X,Y,Z)? 1' ] || fail "typed: $first"
    ;;

  altgr)
    # On Xorg (start_xorg): a real server takes the layout. The evdev rules, as on a desktop
    # today: keycode 108 is Right Alt (the server's own rules number the keys another way).
    setxkbmap -rules evdev -model pc105 -layout de 2> /dev/null || fail "setxkbmap de failed"
    layout=$(xkbcomp -xkb "$DISPLAY" - 2> /dev/null)
    grep -A3 'key <AD06>' <<< "$layout" | grep -q '\bz\b' ||
      fail "the X server kept its keyboard layout (setxkbmap de had no effect)"
    start_window --mute --text
    xdotool type --delay 10 '1'
    # AltGr with Q, 7, 0 and the key left of Y: @ { } | on a German keyboard.
    xdotool keydown ISO_Level3_Shift key q key 7 key 0 key less keyup ISO_Level3_Shift
    xdotool keydown 108 key q keyup 108
    # Left Alt+S is still the window's screenshot, and types nothing.
    [ -n "$(screenshot keydown Alt_L key s keyup Alt_L)" ] || fail "Left Alt+S saved no screenshot"
    headless_picture typed.png '1@{{}|@'  # {{ types a {
    wait_for_picture typed.png 280 0 8 8 || fail "the keys are not shown: $(cat compare.txt)"
    quit_by_break
    finish 0
    first=$(head -1 out.txt)
    [ "$first" == 'INPUT  ANY 3 ANGLES (X,Y,Z)? 1@{}|@' ] || fail "typed: $first"
    ;;

  keys-sigterm | keys-sigint | keys-close | keys-x-killed | keys-destroyed | error-x-killed | \
    error-sigterm)
    # A long key script, typed at 20 ms a key: it would take more than a minute.
    if [[ "$case" == error-* ]]; then
      printf '10,20,30\n3E37,0,0\n' > keys.txt
    else
      for i in $(seq 400); do echo "$((i % 256)),20,30"; done > keys.txt
    fi
    if [ "$case" == keys-close ]; then window_manager || skip "openbox is missing"; fi
    start_window --keys=keys.txt --mute --text --screenshot=shot.png --frames=frames
    if [[ "$case" == error-* ]]; then
      wait_title "press a key or close the window"
    else
      # The script is typing: its first line is drawn (a frame after the first prompt's).
      wait_until 20 frames_at_least 2 || fail "the script's first line is not drawn"
    fi
    child_running "$pid" || fail "the run ended by itself"
    case $case in
      keys-sigterm | error-sigterm) signal_child TERM "$pid" && want=143 ;;
      keys-sigint) signal_child INT "$pid" && want=0 ;;
      keys-close)
        # Asked of the window manager, for the window it has active (again, should a loaded
        # machine's window manager not have taken its keys yet).
        want=0
        for _ in 1 2 3 4 5; do
          activate_window
          xdotool key alt+F4
          wait_until 1 program_ended && break
        done
        ;;
      keys-destroyed)
        # Destroyed by another client (a window manager, or any program on the display).
        xdotool windowclose "$win"
        want=0
        ;;
      *-x-killed)
        signal_child KILL "$server"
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
    # What went is named, and which display.
    if [[ "$case" == *-x-killed ]]; then
      grep -q "the display $DISPLAY went away" err.txt || fail "nothing said of the display: $(cat err.txt)"
    fi
    if [ "$case" == keys-destroyed ]; then
      grep -q "the window was destroyed by another program (the display $DISPLAY is still there)" err.txt ||
        fail "nothing said of the window: $(cat err.txt)"
    fi
    if [[ "$case" == error-* ]]; then
      grep -q 'Overflow in line 220' out.txt || fail "the error's screen is lost: $(cat out.txt)"
    fi
    ;;

  installed)
    [ -n "${BUILD:-}" ] || skip "BUILD is not set"
    cmake --install "$BUILD" --prefix "$work/prefix" > install.log 2>&1 ||
      fail "cmake --install: $(cat install.log)"
    headless_picture expected.png $'10,20,30\n'
    [ ! -e "$work/prefix/bin/wireframe-window.so" ] || fail "the module lies beside the program"
    # The installed program takes the module from the place compiled in, never from folders
    # near where it lies: installed elsewhere, it has no window ...
    WF="$work/prefix/bin/wireframe"
    timeout 20 "${emulator[@]}" "$WF" --display=window > out.txt 2> err.txt < /dev/null
    [ $? -eq 1 ] && grep -q 'the window module is not installed; install the package' err.txt ||
      fail "installed elsewhere: $(cat err.txt)"
    # ... and with the installed tree at that place (in a mount namespace of its own), it has.
    [ "$(id -u)" -eq 0 ] || skip "putting the installed tree at its compiled-in place needs root"
    command -v unshare > /dev/null || skip "unshare is not installed"
    prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")
    libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$BUILD/CMakeCache.txt")
    [ -d "$prefix" ] || skip "the install prefix $prefix is no folder here"
    from="$work/prefix" to=$prefix
    if [ "$prefix" = /usr ] || [ "$prefix" = / ]; then
      # The system itself lives there (the package's build): covering it whole would hide the
      # dynamic linker. Only the module's folder is put in place, where the system has one.
      from="$work/prefix/$libdir/wireframe" to="$prefix/$libdir/wireframe"
      [ -d "$to" ] || skip "the install prefix $prefix is the system's own, without $to to cover"
    fi
    # shellcheck disable=SC2016  # expanded by the inner shell
    program=(unshare -m --propagation private sh -c 'mount --bind "$0" "$1" && shift && exec "$@"'
             "$from" "$to" "${emulator[@]}" "$WF")
    start_window --mute
    xdotool type --delay 10 '10,20,30'
    xdotool key Return
    wait_for_picture expected.png || fail "the installed window shows no picture"
    quit_by_break
    finish 0
    ;;

  stopped-server)
    # An X server that is stopped takes the connection and never answers: the display is
    # given up within a few seconds, saying so, and the run goes on (auto) or is refused
    # (window); a signal while the display is asked ends the run at once.
    headless_picture expected.png $'10,20,30\n'
    printf '10,20,30\n' > keys.txt
    # (end_children continues the server before it ends it.)
    signal_child STOP "$server"
    set -m  # jobs of their own: SIGINT is not ignored as for a background command
    "${program[@]}" --keys=keys.txt --screenshot=shot.png > out.txt 2> err.txt &
    pid=$!
    finish 0 30
    "${tool[@]}" same expected.png shot.png || fail "auto: not the headless picture"
    grep -q 'does not answer' err.txt && [ "$(wc -l < err.txt)" -eq 1 ] || fail "auto said: $(cat err.txt)"
    "${program[@]}" --display=window --keys=keys.txt > out.txt 2> err.txt &
    pid=$!
    finish 1 30
    grep -q 'does not answer' err.txt || fail "window said: $(cat err.txt)"
    has_socket() { [ -n "$(find "/proc/$pid/fd" -lname 'socket:*' 2> /dev/null)" ]; }
    for sig in TERM INT HUP; do
      "${program[@]}" --keys=keys.txt --screenshot=sig.png > out.txt 2> err.txt &
      pid=$!
      # Once it waits for the display's answer (it has a socket open), the signal.
      wait_until 10 has_socket
      signal_child "$sig" "$pid"
      case $sig in INT) want=0 ;; TERM) want=143 ;; HUP) want=129 ;; esac
      finish "$want" 3
    done
    signal_child CONT "$server"
    ;;
  stopped-sigterm | stopped-sigint)
    # The X server stopped while the window waits for a key, then a signal: the display gets a
    # few seconds to answer, and is then given up; the outputs are written and the status is
    # the signal's (SIGTERM) or the break key's (SIGINT, which draws *Break* first).
    headless_picture expected.png $'10,20,30\n'
    printf '10,20,30\n' > keys.txt
    start_window --keys=keys.txt --mute --screenshot=shot.png --text
    wait_for_picture expected.png || fail "no picture: $(cat compare.txt)"
    signal_child STOP "$server"
    case $case in
      stopped-sigterm) signal_child TERM "$pid" && want=143 ;;
      stopped-sigint) signal_child INT "$pid" && want=0 ;;
    esac
    finish "$want" 20
    signal_child CONT "$server"
    [ -s shot.png ] || fail "no screenshot written"
    grep -q '^INPUT  ANY 3 ANGLES' out.txt || fail "no --text written: $(cat out.txt)"
    if [ "$case" == stopped-sigint ]; then
      grep -q '^\*Break\*' out.txt || fail "SIGINT was no break: $(cat out.txt)"
      grep -q "the display $DISPLAY did not answer" err.txt || fail "nothing said: $(cat err.txt)"
    fi
    ;;

  stopped-teardown)
    # The X server stopped while the window is taken down (after the break key's screen was
    # held and SIGINT ended the hold): the taking down is cut short after a few seconds with
    # the run's status, and an ending signal meanwhile ends the process at once by it.
    printf '10,20,30\n{Break}' > keys.txt
    for want in 0 143; do
      rm -f shot.png
      start_window --keys=keys.txt --mute --screenshot=shot.png
      wait_title "press a key or close the window"
      [ -s shot.png ] || fail "no screenshot written before the hold"
      signal_child STOP "$server"
      signal_child INT "$pid"
      if [ "$want" -eq 143 ]; then
        # The TERM may come while the SIGINT's hold is still ending in a display call, which is
        # given up after the display's bounded time (5 s), or in the taking down, which it ends
        # at once: either way the run ends by the signal, well before the old hang.
        signal_child TERM "$pid"
        finish 143 8
      else
        finish 0 20
      fi
      signal_child CONT "$server"
    done
    ;;

  no-window-libraries)
    printf '10,20,30\n' > keys.txt
    for way in "--display=none" "--display=auto"; do
      unset_display=()
      [ "$way" == --display=auto ] && unset_display=(-u DISPLAY -u WAYLAND_DISPLAY)
      env "${unset_display[@]}" LD_DEBUG=libs "${program[@]}" "$way" --keys=keys.txt 2> libs.txt ||
        fail "$way: $(cat libs.txt)"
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
    pointer_is() { wait_until 3 pointer_now "$1" || fail "the pointer is not $1 ($2)"; }
    pointer_now() { [ "$("${pointer[@]}")" == "$1" ]; }
    xdotool mousemove $((X + 100)) $((Y + 100))
    xdotool mousemove $((X + 120)) $((Y + 110))
    pointer_is shown "after moving"
    pointer_is hidden "after a second at rest"
    xdotool mousemove $((X + 200)) $((Y + 200))
    pointer_is shown "after moving again"
    xdotool key alt+Return
    xdotool mousemove 300 300
    pointer_is hidden "in full screen"
    quit_by_break
    finish 0
    ;;

  *) fail "no such case" ;;
esac
exit 0
