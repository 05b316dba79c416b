#!/usr/bin/env bash
# The program in a real terminal under tmux: the braille picture of the prompt and of a typed
# line, then one way out, after which the terminal has its settings back.
#   terminal.sh ctrl-c|sigint|sigterm|sighup|small        Environment: WF, TOOL, OUT.
# "small" runs in a terminal too small for the whole screen: the picture is scaled down to fit,
# with a hint line below it.
set -uo pipefail
way=$1
work="$OUT/terminal-$way"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
sock="wf-e2e-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT
fail() { echo "FAIL [terminal $way]: $*" >&2; tm capture-pane -p -t 0 >&2 2>/dev/null; exit 1; }

# Pictures a headless run leaves: the first prompt, and the picture of 10,20,30.
: > none.txt
printf '10,20,30\n' > line.txt
"$WF" --display=none --keys=none.txt --screenshot=prompt.png || fail "headless run"
"$WF" --display=none --keys=line.txt --screenshot=picture.png || fail "headless run"

# The display named cannot be reached: "auto" must then fall back to the terminal.
cat > inside.sh <<INSIDE
unset WAYLAND_DISPLAY
export DISPLAY=:987
stty -g > stty.before
sh -c 'echo \$\$ > pid; exec "$WF" --mute'
echo \$? > status
stty -g > stty.after
sleep 60
INSIDE
# A terminal large enough for the whole screen at 320 × 50 braille cells, or a small one.
cols=320 rows=50 width=330 height=56
[ "$way" == small ] && cols=100 rows=29 width=100 height=30
tm new-session -d -x $width -y $height "bash inside.sh" || fail "tmux did not start"

# shows IMAGE: the pane shows IMAGE in braille, the cursor cell after the prompt left out.
shows() {
  for _ in $(seq 100); do
    tm capture-pane -p -t 0 > capture.txt 2>/dev/null &&
      "$TOOL" braille capture.txt "$1" $cols $rows 232 0 8 8 2> compare.txt && return 0
    sleep 0.1
  done
  return 1
}
shows prompt.png || fail "no prompt in braille: $(cat compare.txt)"
# Typed with the terminal's own arrow and Insert key sequences: 10,30, three times Left,
# Insert, then ,20 mends the line to 10,20,30.
tm send-keys -t 0 '10,30' Left Left Left IC ',20' Enter
shows picture.png || fail "no picture in braille: $(cat compare.txt)"

if [ "$way" == small ]; then
  sed -n "$((rows + 1))p" capture.txt | grep -q 'full size' || fail "no hint line below the picture"
fi

pid=$(cat pid)
case $way in
  ctrl-c|small) tm send-keys -t 0 C-c; want=0 ;;
  sigint) kill -INT "$pid"; want=0 ;;
  sigterm) kill -TERM "$pid"; want=143 ;;
  sighup) kill -HUP "$pid"; want=129 ;;
esac
for _ in $(seq 100); do [ -s stty.after ] && break; sleep 0.1; done
[ -s stty.after ] || fail "the program did not end"
[ "$(cat status)" -eq "$want" ] || fail "exit status $(cat status), expected $want"
cmp -s stty.before stty.after || fail "terminal settings not restored: $(cat stty.before) / $(cat stty.after)"
if [ "$way" != sigterm ] && [ "$way" != sighup ]; then
  # The final picture stays, "*Break*" included.
  tm capture-pane -p -t 0 > capture.txt
  "$WF" --display=none --keys=<(printf '10,20,30\n{Break}') --screenshot=break.png
  "$TOOL" braille capture.txt break.png $cols $rows || fail "the final picture is not left on the terminal"
fi
exit 0
