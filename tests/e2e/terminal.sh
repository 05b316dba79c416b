#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in a real terminal under tmux, one case of the table at the end:
#   terminal.sh CASE        Environment: WF, TOOL, OUT.
# Each case starts the program in a tmux pane of its size, checks what the pane shows (text as
# text, the picture in braille), acts on the run (keys, signals, stops), and checks how it
# ended: the exit status, the terminal's settings as before (stty -g), and the cursor visible
# on the line below the picture.
set -uo pipefail
case_name=$1
work="$OUT/terminal-$case_name"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
sock="wf-e2e-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
# shellcheck source=harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
trap 'tm kill-server 2>/dev/null' EXIT
fail() { echo "FAIL [terminal $case_name]: $*" >&2; tm capture-pane -p -t 0 >&2 2>/dev/null; exit 1; }
prompt='INPUT  ANY 3 ANGLES (X,Y,Z)? '

# Pictures a headless run leaves: the first prompt, the picture of 10,20,30, and that picture
# after the break key.
: > none.txt
printf '10,20,30\n' > line.txt
printf '10,20,30\n{Break}' > break.txt
"${program[@]}" --display=none --keys=none.txt --screenshot=prompt.png || fail "headless run"
"${program[@]}" --display=none --keys=line.txt --screenshot=picture.png || fail "headless run"
"${program[@]}" --display=none --keys=break.txt --screenshot=broken.png || fail "headless run"

# start WIDTH HEIGHT [options...]: the program in a pane of that size (muted unless mute is set
# empty; run through `wrap` and its standard output sent where `redirect` says, if set). "auto"
# must fall back to the terminal when the display named cannot be reached. Sets rows, left and
# top: where the picture goes in such a terminal.
start() {
  width=$1 height=$2
  shift 2
  shape=''
  [[ " $* " == *" --pixels "* ]] && shape=pixels
  fit
  # An interactive shell, as a user's: the run is its foreground job, and "fg" continues
  # it once the test says so.
  cat > inside.sh <<INSIDE
${ignore_hup:-}
unset WAYLAND_DISPLAY
export DISPLAY=:987
stty -g > stty.before
${wrap:-} sh -c 'echo \$\$ > pid; exec "\$0" "\$@"' ${emulator[*]} "$WF" ${mute---mute} $* ${redirect:-}
status=\$?
while [ -n "\$(jobs -s)" ]; do
  until [ -e fg.now ]; do sleep 0.05; done
  rm fg.now
  fg > /dev/null
  status=\$?
done
echo \$status > status
stty -g > stty.after
sleep 60
INSIDE
  tm new-session -d -x "$width" -y "$height" "bash --norc --noprofile -i inside.sh" ||
    fail "tmux did not start"
  wait_until 5 test -s pid || fail "the run did not start"
  pid=$(cat pid)
  started=$(process_start "$pid")
}
# signal SIGNAL: SIGNAL to the run, which is tmux's, not this script's child: only while it is
# still the process that started (a pid of one that has ended may be another's by now).
signal() { signal_process "$1" "$pid" "$started" || fail "the run has ended: no SIG$1 sent"; }

# fit: where the picture goes in a terminal of width x height.
fit() { read -r _ rows left top < <("${tool[@]}" layout "$width" "$height" $shape); }
# shows IMAGE: the pane shows IMAGE where the picture goes, as the terminal draws it.
shows() { wait_until 5 shows_now "$1"; }
shows_now() {
  tm capture-pane -p -t 0 > capture.txt 2>/dev/null &&
    "${tool[@]}" cells capture.txt "$1" "$width" "$height" ${shape:+"$shape"} 2> compare.txt
}
# row_is N TEXT [prefix]: row N (from 1) of the picture is TEXT, trailing blanks aside (with
# "prefix": starts with TEXT).
row_is() {
  local want=$2
  want=${want%"${want##*[! ]}"}
  wait_until 5 row_now "$1" "$want" "${3:-}"
}
row_now() {  # row_now N TEXT [prefix]: as row_is, looked at once
  local got
  tm capture-pane -p -t 0 > capture.txt 2>/dev/null
  got=$(sed -n "$((top + $1))p" capture.txt | cut -c$((left + 1))- | sed 's/ *$//')
  [ "$3" == prefix ] && got=${got:0:${#2}}
  [ "$got" == "$2" ]
}
# The line the prompt and the typed 10,20,30 edited: 10,30, three times Left, Insert, ,20.
type_a_line() {
  shows prompt.png || fail "no prompt: $(cat compare.txt)"
  tm send-keys -t 0 '10,30' Left Left Left IC ',20' Enter
  shows picture.png || fail "no picture: $(cat compare.txt)"
}
# ended STATUS: the run ended with STATUS, the terminal as before, the cursor visible below
# the picture.
ended() {
  wait_until 5 test -s stty.after || fail "the program did not end"
  [ "$(cat status)" -eq "$1" ] || fail "exit status $(cat status), expected $1"
  cmp -s stty.before stty.after || fail "terminal settings not restored"
  local cursor below=$((top + rows))
  [ "$below" -lt "$height" ] || below=$((height - 1))
  cursor=$(tm display-message -p -t 0 '#{cursor_y} #{cursor_flag}')
  [ "$cursor" == "$below 1" ] || fail "cursor (row from 0, shown) is '$cursor', expected '$below 1'"
}
pane_tty() { tm display-message -p -t 0 '#{pane_tty}'; }
stopped() { [[ $(ps -o stat= -p "$pid") == T* ]]; }
braille_shown() { grep -q '⣿\|⠿\|⡇' <(tm capture-pane -p -t 0); }
# ascii_picture_shown: below the prompt's row the pane draws a picture in ASCII cells.
ascii_picture_shown() {
  tm capture-pane -p -t 0 > capture.txt &&
    [ "$(sed '1d;$d' capture.txt | tr -cd '/|_#' | wc -c)" -gt 40 ]
}
pane_is() { tm capture-pane -p -t 0 > capture.txt && cmp -s capture.txt "$1"; }
signal_number() { kill -l "$1"; }

case $case_name in
  text-80x24)  # the prompt and the typed text as text, the rest in braille, a hint line
    start 80 24
    row_is 1 "$prompt" || fail "the prompt is not shown as text"
    type_a_line
    grep -q '320 x 100.*Ctrl+C quits' <(sed -n 24p capture.txt) || fail "no hint line"
    tm send-keys -t 0 C-c
    ended 0
    tm capture-pane -p -t 0 > capture.txt
    "${tool[@]}" cells capture.txt broken.png 80 24 || fail "the final picture is not left"
    ;;
  text-scrolled)  # text down to the last row of an 80 x 24 terminal: the hint's row gives way
    start 80 24
    row_is 1 "$prompt" || fail "no prompt"
    history=$(tm display-message -p -t 0 '#{history_size}')
    for _ in $(seq 12); do tm send-keys -t 0 x Enter; done
    # Every row of the terminal is a line of text at its start: 12 of each after 12 lines.
    all_text() {
      tm capture-pane -p -t 0 > capture.txt &&
        [ "$(grep -c '^?Redo from start' capture.txt)" == 12 ] &&
        [ "$(grep -c -F "${prompt% }" capture.txt)" == 12 ]
    }
    wait_until 5 all_text || fail "not every row of text is shown as text"
    # The hint's row stays the picture's: the next picture's text fits without it.
    tm send-keys -t 0 '10,20,30' Enter
    row_is 1 "$prompt" || fail "no prompt over the next picture"
    ! grep -q 'quits' capture.txt || fail "the hint line came back"
    [ "$(tm display-message -p -t 0 '#{history_size}')" == "$history" ] ||
      fail "redrawing put old screens into the terminal's scrollback"
    tm send-keys -t 0 C-c
    ended 0  # the picture fills the terminal: it moves up a line for the cursor below it
    ;;
  centred-160x50)  # 4:3 in the middle, the text as text; an outside interrupt is the break key
    start 160 50
    [ "$left" -gt 0 ] || fail "the picture is not centred"
    row_is 1 "$prompt" || fail "the prompt is not shown as text"
    type_a_line
    signal INT
    ended 0
    ;;
  pixels-330x60)  # one dot per pixel at full size, centred, the text as text
    start 330 60 --pixels
    row_is 1 "$prompt" || fail "the prompt is not shown as text"
    type_a_line
    tm send-keys -t 0 C-c
    ended 0
    ;;
  signal-TERM | signal-HUP | signal-QUIT | signal-USR1 | signal-ALRM)
    start 80 24
    row_is 1 "$prompt" || fail "no prompt"
    signal "${case_name#signal-}"
    ended $((128 + $(signal_number "${case_name#signal-}")))
    ;;
  nohup)  # a hang-up ignored by whoever started the run stays ignored
    ignore_hup="trap '' HUP"
    start 80 24
    row_is 1 "$prompt" || fail "no prompt"
    signal HUP
    tm send-keys -t 0 '7'
    row_is 1 "${prompt}7" || fail "the run did not go on after SIGHUP"
    tm send-keys -t 0 C-c
    ended 0
    ;;
  stop-TSTP | stop-TTIN | stop-TTOU)  # a stop gives the terminal back; after fg, all redrawn
    start 80 24
    type_a_line
    signal "${case_name#stop-}"
    wait_until 5 stopped || fail "the run did not stop"
    [ "$(stty -g -F "$(pane_tty)")" == "$(cat stty.before)" ] || fail "the terminal is raw while stopped"
    [ "$(tm display-message -p -t 0 '#{cursor_flag}')" == 1 ] || fail "the cursor is hidden while stopped"
    printf '\033[H\033[2J' > "$(pane_tty)"  # what another job could leave on the terminal
    touch fg.now
    shows picture.png || fail "not redrawn after SIGCONT: $(cat compare.txt)"
    tm send-keys -t 0 '7'
    row_is 1 "${prompt}7" || fail "keys are not read after SIGCONT"
    tm send-keys -t 0 C-c
    ended 0
    ;;
  paste)  # Ctrl+C after a paste far longer than a line ends the run at once, not after the
    # refusal tones of the 2,000 characters past a line's 255
    mute=''
    start 80 24
    row_is 1 "$prompt" || fail "no prompt"
    tm send-keys -t 0 -l "$(printf '1%.0s' $(seq 2255))"
    tm send-keys -t 0 C-c
    wait_until 3 test -s status || fail "Ctrl+C did not end the run within 3 s of a long paste"
    ended 0
    ;;
  alt)  # Alt+letter is refused as the line editor refuses it; the line stays, Escape erases
    start 80 24
    row_is 1 "$prompt" || fail "no prompt"
    tm send-keys -t 0 '12' M-x '3'
    row_is 1 "${prompt}123" || fail "Alt+x changed the line"
    # A lone Escape is known by the pause after it: the next key goes once it has erased the
    # line (sent sooner, a slow run could read the two as Alt+4).
    tm send-keys -t 0 Escape
    row_is 1 "$prompt" || fail "a lone Escape did not erase the line"
    tm send-keys -t 0 '4'
    row_is 1 "${prompt}4" || fail "the key after a lone Escape is not typed"
    tm send-keys -t 0 C-c
    ended 0
    ;;
  resize)  # a resized terminal gets the picture redrawn to fit it
    start 80 24
    type_a_line
    tm resize-window -t 0 -x 160 -y 50
    width=160 height=50
    fit
    shows picture.png || fail "not redrawn to the new size: $(cat compare.txt)"
    tm send-keys -t 0 C-c
    ended 0
    ;;
  keys-ctrl-c | keys-sigint)  # a key script typed into the terminal stops at the break key
    for _ in $(seq 2000); do printf '10,20,30\n'; done > long.txt
    start 80 24 --keys=long.txt
    # The script is typing: a picture is drawn.
    wait_until 5 braille_shown || fail "the key script drew no picture"
    if [ "$case_name" == keys-ctrl-c ]; then tm send-keys -t 0 C-c; else signal INT; fi
    wait_until 2 test -s status || fail "the break key did not end the key script within 2 s"
    ended 0
    ;;
  golden-*)  # the screen as a terminal shows it at this size, looked at and kept
    size=${case_name#golden-}
    printf '10,20,30\nx\n' > golden.keys
    start "${size%x*}" "${size#*x}" --keys=golden.keys --key-delay=0
    want="$GOLDEN/terminal-$size.txt"
    if ! wait_until 20 pane_is "$want"; then
      cp capture.txt "$OUT/terminal-$size-ACTUAL.txt"
      diff "$want" capture.txt | head -20 >&2
      fail "the screen differs from $want (kept as $OUT/terminal-$size-ACTUAL.txt)"
    fi
    tm send-keys -t 0 C-c
    ended 0
    ;;
  crlf-paste)  # a line pasted with CR LF is one Enter; a lone CR and a lone LF one each
    start 80 24
    row_is 1 "$prompt" || fail "no prompt"
    tm send-keys -t 0 -l $'10,20,30\r\n'
    shows picture.png || fail "no picture: $(cat compare.txt)"
    tm send-keys -t 0 '7'
    # A second Enter would have refused an empty line, and the 7 would be on a later row.
    row_is 1 "${prompt}7" || fail "the LF after the CR was taken as an Enter of its own"
    tm send-keys -t 0 -l $'\r'
    row_is 2 '?Redo from start' prefix || fail "a lone CR is no Enter"
    tm send-keys -t 0 -l $'10,20,30\n'
    shows picture.png || fail "a lone LF is no Enter: $(cat compare.txt)"
    tm send-keys -t 0 C-c
    ended 0
    ;;
  text-redirected)  # standard output to a file: the picture and keys on the terminal, the text
    # of --text in the file
    "${program[@]}" --display=none --keys=break.txt --text > want.txt || fail "headless run"
    redirect='> out.txt'
    start 80 24 --display=terminal --text
    type_a_line
    tm send-keys -t 0 C-c
    ended 0
    cmp -s want.txt out.txt || fail "standard output holds '$(head -c 300 out.txt)', not the text"
    ;;
  stall)  # a terminal left non-blocking whose reader stalls gets every picture whole
    for n in $(seq 40); do printf '%d,%d,%d\n' $((n * 7)) $((n * 3)) $((n * 11)); done > many.keys
    "${program[@]}" --display=none --keys=many.keys --screenshot=last.png || fail "headless run"
    wrap="perl -MFcntl -e 'fcntl(STDOUT, F_SETFL, fcntl(STDOUT, F_GETFL, 0) | O_NONBLOCK) or die; exec @ARGV' --"
    start 320 100 --keys=many.keys --key-delay=0
    server=$(tm display-message -p '#{pid}')
    server_started=$(process_start "$server")
    # The stall itself is what is tested: the run goes on meanwhile, against a full terminal.
    signal_process STOP "$server" "$server_started" && sleep 3 &&
      signal_process CONT "$server" "$server_started" || fail "tmux's server has ended"
    shows last.png || fail "the last picture is not shown whole: $(cat compare.txt)"
    tm send-keys -t 0 C-c
    ended 0
    ;;
  no-terminal)  # standard output redirected and no controlling terminal: refused, nothing run
    setsid -w "${program[@]}" --display=terminal --keys=line.txt --text < /dev/null > out.txt 2> err.txt
    status=$?
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    grep -q 'no terminal: .*no controlling terminal' err.txt || fail "said '$(cat err.txt)'"
    [ ! -s out.txt ] || fail "the run went on: $(head -c 200 out.txt)"
    ;;
  narrow-*)  # narrower than the text: each row still text, cut to fit, the cursor in view,
    # and the hint says the width that shows every row whole
    size=${case_name#narrow-}
    start "${size%x*}" "${size#*x}"
    read -r columns _ < <("${tool[@]}" layout "$width" "$height")
    row_is 1 "${prompt:0:$columns}" || fail "the prompt is not shown as text"
    line='10,20,30,40,50,60,70,80,90,11,12,13,14,15,16,17'  # up to column 76: one row
    tm send-keys -t 0 "$line"
    typed="$prompt$line"
    row_is 1 "${typed: -$((columns - 1))}" || fail "the end of the line and the cursor are not in view"
    tm send-keys -t 0 Enter 7
    row_is 2 '?Redo from start' || fail "the refusal is not shown as text"
    row_is 3 "${prompt:0:$((columns - 1))}" prefix || fail "the next prompt is not shown as text"
    grep -q '80 columns.*Ctrl+C quits' capture.txt || fail "the hint does not say the width"
    tm send-keys -t 0 C-c
    ended 0
    ;;
  tab-*)  # the blanks of a Tab take a cell each: what follows stays on its row, in place
    size=${case_name#tab-}
    printf 'abc\n1,2\nab{Tab}c{Break}' > tab.keys
    "${program[@]}" --display=none --keys=tab.keys --text > text.txt || fail "headless run"
    start "${size%x*}" "${size#*x}"
    row_is 1 "$prompt" || fail "no prompt"
    tm send-keys -t 0 abc Enter 1,2 Enter ab Tab c
    for row in 1 2 3 4 5; do
      row_is "$row" "$(sed -n "${row}p" text.txt)" || fail "row $row is not the text's row $row"
    done
    row_is 6 '' || fail "text below the line"
    tm send-keys -t 0 C-c
    ended 0
    ;;
  dumb)  # a terminal that cannot place its cursor: refused when asked for, passed over by auto
    printf 'nocup|a terminal without cursor addressing,\n\tam, cols#80, lines#24, bel=^G, cr=\\r,\n' > nocup.src
    terms=(dumb)
    if command -v tic > /dev/null && tic -o terminfo nocup.src 2> /dev/null; then terms+=(nocup); fi
    for term in "${terms[@]}"; do
      wrap="env TERMINFO=$work/terminfo TERM=$term" redirect='2> err.txt'
      start 80 24 --display=terminal --keys=line.txt
      wait_until 5 test -s status || fail "TERM=$term --display=terminal: the run did not end"
      [ "$(cat status)" == 1 ] || fail "TERM=$term --display=terminal: status $(cat status), expected 1"
      [ "$(wc -l < err.txt)" == 1 ] && grep -q "no terminal: .*TERM=$term.*cannot move its cursor" err.txt ||
        fail "TERM=$term --display=terminal said '$(cat err.txt)'"
      tm kill-server
      rm -f pid status stty.after
    done
    # auto: no terminal then, so the run is headless and --text is all it writes.
    wrap="env TERM=dumb" redirect=''
    start 80 40 --keys=break.txt --text
    wait_until 5 test -s status || fail "TERM=dumb, auto: the run did not end"
    [ "$(cat status)" == 0 ] || fail "TERM=dumb, auto: status $(cat status), expected 0"
    tm capture-pane -p -t 0 > capture.txt
    grep -q '^\*Break\*' capture.txt || fail "TERM=dumb, auto: the text is not written"
    ! grep -q 'quits' capture.txt || fail "TERM=dumb, auto: the terminal was chosen"
    ;;
  ascii-cells)  # without a UTF-8 locale the picture is ASCII, the text still text
    wrap="env LC_ALL=C"
    start 80 24
    row_is 1 "$prompt" || fail "the prompt is not shown as text"
    tm send-keys -t 0 '10,20,30' Enter
    row_is 1 "$prompt" || fail "no prompt over the picture"
    wait_until 5 ascii_picture_shown || fail "no picture in ASCII"
    ! LC_ALL=C grep -q '[^ -~]' capture.txt || fail "a character that is not ASCII is shown"
    tm send-keys -t 0 C-c
    ended 0
    ;;
  final-80x25)  # a run-time error's report on standard error, then the shell's prompt: the
    # final screen stays whole above them
    start 80 25
    row_is 1 "$prompt" || fail "no prompt"
    tm send-keys -t 0 '1e30,1e30,1e30' Enter
    ended 3
    tm capture-pane -p -t 0 > capture.txt
    # The screen's own report is on its second row, below the cleared first.
    [ "$(sed -n 2p capture.txt)" == 'Division by zero in line 580' ] ||
      fail "the final screen's rows moved up: row 2 is '$(sed -n 2p capture.txt)'"
    [ "$(sed -n 24p capture.txt)" == 'Division by zero in line 580' ] ||
      fail "the report is not on the row above the prompt's: '$(sed -n 24p capture.txt)'"
    ;;
  *) fail "no such case" ;;
esac
exit 0
