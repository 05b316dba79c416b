#!/usr/bin/env bash
# End-to-end cases of the program run headless with key scripts: headless.sh CASE
# Environment: WF (the program), TOOL (image_tool), GOLDEN (folder of golden images), OUT (a
# folder for this run's files; NAME-ACTUAL.png is left there on a mismatch).
set -uo pipefail
case_name=$1
work="$OUT/$case_name"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1

fail() { echo "FAIL [$case_name]: $*" >&2; exit 1; }

# run KEYS [options...]: runs the program with the key script KEYS; sets status, out, err.
run() {
  local keys=$1; shift
  printf '%s' "$keys" > keys.txt
  timeout 20 "$WF" --display=none --keys=keys.txt "$@" > out.txt 2> err.txt
  status=$?
  out=$(cat out.txt)
  err=$(cat err.txt)
}

expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, expected $1 (stderr: $err)"; }
# expect_row N TEXT: text row N (from 1) of the --text output is exactly TEXT.
expect_row() {
  local got
  got=$(sed -n "$1p" out.txt)
  [ "$got" == "$2" ] || fail "text row $1 is '$got', expected '$2'"$'\n'"$out"
}
expect_row_start() {  # expect_row_start N TEXT: row N begins with TEXT (a picture may follow)
  local got
  got=$(sed -n "$1p" out.txt)
  [ "${got:0:${#2}}" == "$2" ] || fail "text row $1 is '$got', expected it to begin '$2'"
}
expect_golden() {  # expect_golden IMAGE GOLDEN_NAME
  "$TOOL" same "$GOLDEN/$2.png" "$1" "$OUT/$2-ACTUAL.${1##*.}" || fail "$1 differs from $2.png"
}

prompt='INPUT  ANY 3 ANGLES (X,Y,Z)?'
case $case_name in
  picture-0-0-0)
    run $'0,0,0\n' --screenshot=shot.png --text
    expect_status 0
    expect_golden shot.png e2e-0-0-0
    expect_row_start 1 "$prompt "
    ;;
  picture-10-20-30)
    run $'10,20,30\n' --screenshot=shot.pbm
    expect_status 0
    expect_golden shot.pbm e2e-10-20-30
    [ -z "$out$err" ] || fail "output where none was asked for: $out$err"
    ;;
  frames)
    # One image each time a new line is begun: the first prompt, then after each picture.
    mkdir frames
    run $'0,0,0\n10,20,30\n' --frames=frames
    expect_status 0
    [ -f frames/frame-000003.png ] && [ ! -e frames/frame-000004.png ] || fail "frames: $(ls frames)"
    expect_golden frames/frame-000002.png e2e-0-0-0
    expect_golden frames/frame-000003.png e2e-10-20-30
    ;;
  refused-line)
    run $'1,2\n' --text
    expect_status 0
    expect_row 1 "$prompt 1,2"
    expect_row 2 '?Redo from start'
    expect_row 3 "$prompt"
    ;;
  overflow-at-prompt)
    run $'1E39,0,0\n' --text
    expect_status 0
    expect_row 1 "$prompt 1E39,0,0"
    expect_row 2 'Overflow'
    expect_row 3 '?Redo from start'
    expect_row 4 "$prompt"
    ;;
  editing)
    # Left, Backspace, Insert, End and overwrite; the picture never shows the waiting cursor.
    run '1,2,3{Left}{Left}{Bksp}{Ins}9{End}4' --text --screenshot=line.png
    expect_status 0
    expect_row 1 "$prompt 1,9,34"
    expect_row 2 ''
    # A line mended with Insert draws the same picture as the line typed straight.
    run $'10,30{Left}{Left}{Left}{Ins},20\n' --screenshot=shot.png
    expect_status 0
    expect_golden shot.png e2e-10-20-30
    ;;
  error-3e37)
    run $'3E37,0,0\n' --text --screenshot=shot.png
    expect_status 3
    [ "$err" == 'Overflow in line 220' ] || fail "stderr is '$err'"
    expect_row 1 ''
    expect_row 2 'Overflow in line 220'
    ;;
  break-key)
    run $'0,0,0\n{Break}' --text
    expect_status 0
    expect_row_start 1 "$prompt "
    expect_row_start 2 '*Break* '
    [ -z "$err" ] || fail "stderr: $err"
    ;;
  end-of-keys)
    # The run ends as if the break key were pressed then; the text is taken before "*Break*".
    run '12' --text
    expect_status 0
    expect_row 1 "$prompt 12"
    [ "$(grep -c . out.txt)" -eq 1 ] || fail "more than the prompt row: $out"
    ;;
  keys-on-stdin)
    printf '10,20,30\n' | timeout 20 "$WF" --display=none --keys=- --screenshot=shot.png
    status=$? err=''
    expect_status 0
    expect_golden shot.png e2e-10-20-30
    ;;
  bad-usage)
    printf '{Nope}' > unknown.txt
    printf '10\xc2\xb0' > utf8.txt
    for args in --bogus --display=tv --colour=red --screenshot=x.jpg --screenshot=/nonexistent/x.png --keys=/nonexistent/keys \
                --keys=unknown.txt --keys=utf8.txt extra --screenshot "--frames=/proc/x"; do
      timeout 20 "$WF" --display=none --keys=/dev/null $args > out.txt 2> err.txt < /dev/null
      status=$?
      [ "$status" -eq 2 ] || fail "$args: exit status $status"
      [ ! -s out.txt ] || fail "$args: the program ran: $(cat out.txt)"
      [ "$(wc -l < err.txt)" -eq 1 ] || fail "$args: not one line on stderr: $(cat err.txt)"
    done
    ;;
  auto-without-display)
    # No graphical display and no terminal: the run is headless and reads its keys from
    # standard input, quietly.
    printf '10,20,30\n' | env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$WF" --screenshot=shot.png \
      > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 0
    expect_golden shot.png e2e-10-20-30
    [ ! -s out.txt ] && [ -z "$err" ] || fail "auto said something: $(cat out.txt) $err"
    ;;
  display-unavailable)
    # A display asked for by name that cannot be had: one line, exit status 1, nothing run.
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$WF" --display=window > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 1
    [ "$(wc -l < err.txt)" -eq 1 ] && [ ! -s out.txt ] || fail "window: $err"
    timeout 20 "$WF" --display=terminal < /dev/null > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 1
    [ "$(wc -l < err.txt)" -eq 1 ] && [ ! -s out.txt ] || fail "terminal: $err"
    ;;
  help-and-version)
    timeout 20 "$WF" --help > out.txt || fail "--help failed"
    for option in --display --keys --screenshot --frames --text --mute --colour --version; do
      grep -q -- "$option" out.txt || fail "--help does not name $option"
    done
    timeout 20 "$WF" --version | grep -q '^wireframe [0-9]' || fail "--version"
    ;;
  *) fail "no such case" ;;
esac
exit 0
