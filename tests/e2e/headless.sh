#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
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
  timeout 20 "${program[@]}" --display=none --keys=keys.txt "$@" > out.txt 2> err.txt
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
  "${tool[@]}" same "$GOLDEN/$2.png" "$1" "$OUT/$2-ACTUAL.${1##*.}" || fail "$1 differs from $2.png"
}

# No file but those named is left in folder $1: no temporary file, no 0-byte or cut-off image.
expect_only_files() {
  local dir=$1; shift
  local got want
  got=$(find "$dir" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')
  want=$(printf '%s\n' "$@" | sed '/^$/d' | sort | tr '\n' ' ')
  [ "$got" == "$want" ] || fail "$dir holds '$got', expected '$want'"
}
# Every image in folder $1 is whole: it decodes.
expect_whole_images() {
  local f
  for f in "$1"/*.png; do
    [ -e "$f" ] || continue
    "${tool[@]}" same "$f" "$f" 2> /dev/null || fail "$f is not a whole image"
  done
}
# Folder $1 takes no new file: a read-only file system as root (who may write anywhere else),
# else a folder without write permission. Returns 1 when it cannot be made so.
make_read_only() {
  mkdir -p "$1"
  if [ "$(id -u)" -eq 0 ]; then
    mount -t tmpfs -o ro,size=16k tmpfs "$1" 2> /dev/null || return 1
    mounts+=("$1")
  else
    chmod 555 "$1"
  fi
}
mounts=()
unmount_all() { local m; for m in "${mounts[@]}"; do umount "$m"; done; }
# shellcheck source=harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
# The runs a case started and that still run are ended when it ends, then what it mounted.
trap 'end_children; unmount_all' EXIT
skipped() { echo "SKIPPED [$case_name]: $*"; exit 77; }
# The cases that load the build's own window module need one (not built with WIREFRAME_WINDOW=OFF).
needs_module() {
  [ -f "$(dirname "$WF")/wireframe-window.so" ] || skipped "the build has no window module"
}
# The cases that look for a module beside a copy of the program: a program started by naming
# its dynamic loader (as the i386 runs are) finds its own file to be the loader's, and beside
# that no module of the copy's.
needs_own_file() {
  case ${emulator[0]:-} in
    */ld-linux*.so* | */ld.so*) skipped "started through the dynamic loader, the program's own file is the loader's" ;;
  esac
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
  aspect-4-3)
    # 640 x 480 with the rows of a 4:3 picture, for every image option; the text is the same.
    run $'10,20,30\n' --aspect=4:3 --screenshot=shot.png --frames=frames --text
    expect_status 0
    expect_golden shot.png e2e-10-20-30-4x3
    expect_golden frames/frame-000002.png e2e-10-20-30-4x3
    expect_row 1 "$prompt"
    run $'10,20,30\n' --aspect=4:3 --screenshot=shot.pbm
    expect_status 0
    expect_golden shot.pbm e2e-10-20-30-4x3
    ;;
  frames-list)
    # frames.txt: each frame's name, a tab, and the keys of the line typed before it.
    run $'0,0,0\n1,2\n1,2{Left}{Bksp}3,4{{\n\n' --frames=frames
    expect_status 0
    printf 'frame-%06d.png\t%s\n' 1 '' 2 0,0,0 3 1,2 4 '1,2{Left}{Bksp}3,4{{' 5 '' > want.txt
    diff want.txt frames/frames.txt > /dev/null || fail "frames.txt: $(cat frames/frames.txt)"
    expect_only_files frames frames.txt frame-00000{1,2,3,4,5}.png
    ;;
  frames-refused)
    # Refused before anything is made or run: exit status 2, one line, the folder as it was.
    mkdir used listed
    : > used/frame-000001.png
    : > listed/frames.txt
    : > a-file
    printf '{Nope}' > bad.keys
    while IFS='|' read -r frames keys says; do
      timeout 20 "${program[@]}" --display=none --keys="$keys" --frames="$frames" > out.txt 2> err.txt
      status=$? err=$(cat err.txt)
      expect_status 2
      [ "$(wc -l < err.txt)" -eq 1 ] && [[ $err == *"$says"* ]] || fail "$frames: '$err'"
      [ ! -s out.txt ] || fail "$frames: the program ran"
    done <<'TABLE'
used|/dev/null|already holds frame-*.png files
a-file|/dev/null|is not a folder
new/deeper|bad.keys|Nope
TABLE
    expect_only_files used frame-000001.png
    [ ! -e new ] || fail "the folder was made for a refused run"
    run $'0,0,0\n' --frames=listed  # a folder with no frames in it is used
    expect_status 0
    expect_only_files listed frames.txt frame-00000{1,2}.png
    # Outputs inside the frames folder the run will make are checked as they will be once it
    # is made; one in a folder below it, which nothing makes, is refused.
    run $'10,20,30\n' --frames=made --movie=made/turn.gif --screenshot=./made/shot.png
    expect_status 0
    expect_only_files made frames.txt frame-00000{1,2}.png turn.gif shot.png
    expect_golden made/shot.png e2e-10-20-30
    run $'10,20,30\n' --frames=other --screenshot=other/deeper/shot.png
    expect_status 2
    [[ $err == *"other/deeper/shot.png: No such file or directory" ]] || fail "deeper: $err"
    [ ! -e other ] || fail "the folder was made for a refused run"
    ;;
  movie)
    # The GIF holds the frames of --frames, in the --colour, for --frame-ms, looping.
    keys=$'0,0,0\n10,20,30\n1,2\n-100,77,200\n'
    while read -r aspect colour ms delay rgb; do
      rm -rf frames movie.gif
      run "$keys" --frames=frames --movie=movie.gif --aspect="$aspect" --colour="$colour" \
        ${ms:+--frame-ms=$ms}
      expect_status 0
      "${movie_check[@]}" movie.gif frames "$delay" "$rgb" > /dev/null || fail "the movie ($aspect $colour)"
    done <<'TABLE'
raw white 500 50 FFFFFF
4:3 amber 120 12 FFB000
raw green 14 1 33FF33
TABLE
    run "$keys" --movie=alone.gif --colour=green --frame-ms=14  # without --frames, the same
    expect_status 0
    cmp -s movie.gif alone.gif || fail "the movie differs without --frames"
    expect_only_files . keys.txt out.txt err.txt frames movie.gif alone.gif
    ;;
  unwritable)
    # An image that cannot be created is found before the run: exit status 2, one line, nothing
    # run and nothing left.
    mkdir folder.png
    read_only=yes
    make_read_only ro || { read_only=; echo "note: no read-only folder here; its rows are left out"; }
    while IFS='|' read -r option says; do
      [[ $option == *=ro/* && -z $read_only ]] && continue
      run $'10,20,30\n' "$option" --text
      expect_status 2
      [ "$(wc -l < err.txt)" -eq 1 ] && [[ $err == *"$says"* ]] || fail "$option: '$err'"
      [ -z "$out" ] || fail "$option: the program ran"
    done <<'TABLE'
--screenshot=no/such/folder/shot.png|cannot write no/such/folder/shot.png: No such file
--screenshot=folder.png|cannot write folder.png: it is a folder
--screenshot=ro/shot.png|cannot write ro/shot.png:
--movie=ro/movie.gif|cannot write ro/movie.gif:
--movie=no/movie.gif|cannot write no/movie.gif: No such file
--movie=movie.png|--movie: the file name must end in .gif
--frames=ro/frames|--frames: cannot make the folder ro/frames:
TABLE
    [ ! -d ro ] || expect_only_files ro
    ;;
  full-disk)
    # Images on a disk that fills up: no 0-byte or cut-off file and no temporary file is left,
    # an image already there is kept, the text is still printed and the run ends with status 1
    # (a run-time error's 3 still wins), saying what could not be written.
    [ "$(id -u)" -eq 0 ] || skipped "a small file system of its own needs root"
    mkdir disk
    mount -t tmpfs -o size=48k tmpfs disk 2> /dev/null || skipped "tmpfs cannot be mounted here"
    mounts+=(disk)
    lines=$(for i in $(seq 40); do printf '%d,%d,%d\n' $((i * 7)) $((i * 11)) $((i * 13)); done)
    run "$lines"$'\n' --frames=disk/frames --text
    expect_status 1
    [[ $err == *"cannot write disk/frames/frame-0000"*".png: No space left on device"* ]] ||
      fail "frames on a full disk: '$err'"
    expect_row_start 1 "$prompt"
    expect_whole_images disk/frames
    # frames.txt, kept current frame by frame, lists exactly the frames that were written.
    [ "$(cut -f1 disk/frames/frames.txt)" = "$(cd disk/frames && ls frame-*.png)" ] ||
      fail "frames.txt does not list the frames left: $(ls -A disk/frames)"
    [ -z "$(find disk -name '*.tmp' -o -size 0 -not -name frames.txt)" ] ||
      fail "partial files are left: $(ls -A disk/frames)"
    rm -rf disk/frames
    # The disk full to the last block; a screenshot from before is kept as it was.
    printf '0,0,0\n' | timeout 20 "${program[@]}" --display=none --keys=- --screenshot=disk/shot.png
    cp disk/shot.png before.png
    dd if=/dev/zero of=disk/fill bs=4k 2> /dev/null
    # A movie's file is begun before the run, so a full disk refuses the run then.
    while IFS='|' read -r keys option want; do
      run "$keys"$'\n' "$option" --text
      expect_status "$want"
      [[ $err == *"cannot write ${option#*=}: No space left on device"* ]] || fail "'$err'"
      [ "$want" -eq 2 ] || [ -n "$out" ] || fail "no text"
      cmp -s disk/shot.png before.png || fail "the screenshot there before was changed"
      expect_only_files disk fill shot.png
    done <<'TABLE'
10,20,30|--screenshot=disk/shot.png|1
3E37,0,0|--screenshot=disk/shot.png|3
10,20,30|--movie=disk/movie.gif|2
TABLE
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
    printf '10,20,30\n' | timeout 20 "${program[@]}" --display=none --keys=- --screenshot=shot.png
    status=$? err=''
    expect_status 0
    expect_golden shot.png e2e-10-20-30
    ;;
  bad-usage)
    printf '{Nope}' > unknown.txt
    printf '10\xc2\xb0' > utf8.txt
    for args in --bogus --display=tv --colour=red --screenshot=x.jpg --screenshot=/nonexistent/x.png --keys=/nonexistent/keys \
                --keys=unknown.txt --keys=utf8.txt extra --screenshot "--frames=/proc/x"; do
      timeout 20 "${program[@]}" --display=none --keys=/dev/null $args > out.txt 2> err.txt < /dev/null
      status=$?
      [ "$status" -eq 2 ] || fail "$args: exit status $status"
      [ ! -s out.txt ] || fail "$args: the program ran: $(cat out.txt)"
      [ "$(wc -l < err.txt)" -eq 1 ] || fail "$args: not one line on stderr: $(cat err.txt)"
    done
    ;;
  auto-without-display)
    # No graphical display and no terminal: the run is headless and reads its keys from
    # standard input, quietly.
    printf '10,20,30\n' | env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "${program[@]}" --screenshot=shot.png \
      > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 0
    expect_golden shot.png e2e-10-20-30
    [ ! -s out.txt ] && [ -z "$err" ] || fail "auto said something: $(cat out.txt) $err"
    ;;
  auto-display-unusable)
    # A display named that gives no window: auto says so in one line, with the video driver
    # tried, and goes on without one.
    needs_module
    for display in "DISPLAY=:9876" "WAYLAND_DISPLAY=/nonexistent/wayland-9"; do
      printf '10,20,30\n' | env -u DISPLAY -u WAYLAND_DISPLAY "$display" timeout 20 "${program[@]}" \
        --screenshot=shot.png > out.txt 2> err.txt
      status=$? err=$(cat err.txt)
      expect_status 0
      expect_golden shot.png e2e-10-20-30
      [ "$(wc -l < err.txt)" -eq 1 ] && grep -q '^wireframe: no window: .*\(x11\|wayland\).*; running without a display$' err.txt ||
        fail "$display: $err"
    done
    ;;
  display-unavailable)
    # A display asked for by name that cannot be had: one line, exit status 1, nothing run.
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "${program[@]}" --display=window > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 1
    [ "$(wc -l < err.txt)" -eq 1 ] && [ ! -s out.txt ] || fail "window: $err"
    timeout 20 "${program[@]}" --display=terminal < /dev/null > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 1
    [ "$(wc -l < err.txt)" -eq 1 ] && [ ! -s out.txt ] || fail "terminal: $err"
    # A display named but not there: the message names it, the X display or the Wayland
    # compositor's socket.
    # (Under an emulator the window's libraries for that CPU may not be there.)
    [ -z "${WIREFRAME_EMULATOR:-}" ] || exit 0
    env -u WAYLAND_DISPLAY DISPLAY=:59000 timeout 20 "${program[@]}" --display=window \
      < /dev/null > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 1
    [[ $err == "wireframe: no window: cannot open the X display :59000 (DISPLAY): "* ]] ||
      fail "an X display that is not there: '$err'"
    # (A folder of a short name: a socket's path holds at most 107 bytes, which a deep build
    # folder would pass, and the message would then be another.)
    runtime=$(mktemp -d /tmp/wf-runtime.XXXXXX) || fail "mktemp"
    env -u DISPLAY WAYLAND_DISPLAY=wayland-59000 XDG_RUNTIME_DIR="$runtime" timeout 20 \
      "${program[@]}" --display=window < /dev/null > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    rmdir "$runtime"
    expect_status 1
    [[ $err == "wireframe: no window: cannot open the Wayland compositor's socket $runtime/wayland-59000 (WAYLAND_DISPLAY): "* ]] ||
      fail "a Wayland socket that is not there: '$err'"
    ;;
  unreadable-key-script)
    # Each way of not being able to read the script: status 2, one line naming the script and
    # the reason, nothing run.
    mkdir folder
    while IFS='|' read -r how keys reason; do
      case $how in
        stdin-closed) timeout 20 "${program[@]}" --display=none --keys=- --text > out.txt 2> err.txt <&- ;;
        stdin-write-only) timeout 20 "${program[@]}" --display=none --keys=- --text > out.txt 2> err.txt 0> w.txt ;;
        stdin-folder) timeout 20 "${program[@]}" --display=none --keys=- --text > out.txt 2> err.txt < folder ;;
        *) timeout 20 "${program[@]}" --display=none "--keys=$keys" --text > out.txt 2> err.txt < /dev/null ;;
      esac
      status=$? err=$(cat err.txt)
      expect_status 2
      [ "$err" == "wireframe: cannot read the key script $keys: $reason" ] || fail "$how: '$err'"
      [ ! -s out.txt ] || fail "$how: the program ran"
    done <<'CASES'
stdin-closed|- (standard input)|standard input is closed
stdin-write-only|- (standard input)|standard input is open for writing only
stdin-folder|- (standard input)|Is a directory
folder|folder|Is a directory
missing|missing.keys|No such file or directory
read-error|/proc/self/mem|Input/output error
CASES
    ;;
  hostile-key-script)
    # Refused at once, or within the size limit; the message shows no byte of the script but
    # printable ASCII, and stays short.
    printf '{\033]0;owned\007}' > escape.keys
    { printf '{'; head -c 100000 /dev/zero | tr '\0' A; printf '}'; } > long.keys
    printf '1,2,3\n\0' > nul.keys
    while IFS='|' read -r how source want; do
      case $how in
        # 64 MiB of keys take minutes under an emulator: that row is left to native runs.
        endless) [ ${#emulator[@]} -eq 0 ] || { echo "endless: not run under an emulator"; continue; } ;;
      esac
      case $how in
        # An endless pipe is typed as it arrives, in bounded memory, and refused where it passes
        # the limit: 64 MiB of a key that does nothing at the prompt, some seconds of one core
        # under the sanitizers; the test's own time limit (180 s) still catches a run that reads
        # on for ever.
        endless) yes '{Ctrl+PgDn}' | tr -d '\n' | timeout 150 "${program[@]}" --display=none --keys=- > out.txt 2> err.txt ;;
        *) timeout 20 "${program[@]}" --display=none "--keys=$source" > out.txt 2> err.txt < /dev/null ;;
      esac
      status=$? err=$(cat err.txt)
      expect_status 2
      [[ $err == *"$want"* ]] || fail "$how: '$err' does not say '$want'"
      [ "$(wc -l < err.txt)" -eq 1 ] && [ "${#err}" -lt 200 ] || fail "$how: the message is ${#err} long"
      LC_ALL=C grep -q '[^ -~]' err.txt && fail "$how: the message holds bytes that are not printable"
      [ ! -s out.txt ] || fail "$how: the program ran"
    done <<'CASES'
zero|/dev/zero|line 1, column 1: a control character (\x00)
nul|nul.keys|line 2, column 1: a control character (\x00)
endless|-|more text than a key script may hold (64 MiB)
escape|escape.keys|a control character (\x1B) in the key name {\x1B...
long|long.keys|the unknown key name {AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...
CASES
    # A byte-order mark at the start is skipped; a long line of named keys is typed at once.
    run $'\xEF\xBB\xBF10,20,30\n' --screenshot=shot.png
    expect_status 0
    expect_golden shot.png e2e-10-20-30
    run "1$(printf '{Left}%.0s' $(seq 800000)){Del}2,3,4" --text
    expect_status 0
    expect_row_start 1 "$prompt 2,3,4"
    ;;
  output-failure)
    # An output that cannot be written: status 1 and one line that says which; a run-time
    # error's status 3 still wins. Standard output closed or full, a pipe closed by its reader.
    printf '0,0,0\n' > keys.txt
    printf '3E37,0,0\n' > error.txt
    while IFS='|' read -r how keys want_status want; do
      case $how in
        full) timeout 20 "${program[@]}" --display=none --keys="$keys" --text > /dev/full 2> err.txt; status=$? ;;
        closed) timeout 20 "${program[@]}" --display=none --keys="$keys" --text >&- 2> err.txt; status=$? ;;
        pipe)  # a pipe whose reader is gone before the run starts (SIGPIPE ignored, so the
          # write fails rather than ending the program), whatever the machine's load
          perl -e 'pipe(my $r, my $w) or die; close $r; open(STDOUT, ">&", $w) or die;
                   close $w; $SIG{PIPE} = "IGNORE"; exec @ARGV or die' \
            timeout 20 "${program[@]}" --display=none --keys="$keys" --text --screenshot=s.png 2> err.txt
          status=$? ;;
      esac
      err=$(cat err.txt)
      expect_status "$want_status"
      [ "$(grep -c 'cannot write' err.txt)" -eq 1 ] && [[ $err == *"$want" ]] || fail "$how: '$err'"
    done <<'CASES'
full|keys.txt|1|cannot write the text to standard output: No space left on device
closed|keys.txt|1|cannot write the text to standard output: standard output is closed
pipe|keys.txt|1|cannot write the text to standard output: Broken pipe
full|error.txt|3|cannot write the text to standard output: No space left on device
CASES
    expect_golden s.png e2e-0-0-0  # the screenshot is written whatever happens to the text
    # Without --text a closed standard output is nothing to write to; closed standard streams
    # are no hindrance.
    timeout 20 "${program[@]}" --display=none --keys=error.txt --screenshot=e.png >&- 2>&- <&-
    status=$? err=''
    expect_status 3
    [ -s e.png ] || fail "no screenshot with the standard streams closed"
    ;;
  signals)
    # A signal while the script is read from a pipe that stays open: the break key (SIGINT) or
    # the end by that signal, 128 + its number; one that was ignored at start (nohup) stays so.
    set -m  # background jobs keep SIGINT
    # Waiting for standard input or the FIFO: asleep in poll or select (or reading a pipe).
    waiting_for_input='poll|select|pipe'
    while read -r sig want ignored; do
      rm -f out.txt
      if [ "$ignored" == ignored ]; then
        (trap '' "$sig"; exec "${program[@]}" --display=none --keys=- --text > out.txt 2> err.txt) < <(sleep 1) &
      else
        "${program[@]}" --display=none --keys=- --text > out.txt 2> err.txt < <(sleep 5) &
      fi
      pid=$!
      wait_until 10 asleep_in "$pid" "$waiting_for_input" || fail "$sig: the run never waited for input"
      signal_child "$sig" "$pid"
      wait "$pid"
      status=$? err=$(own_stderr err.txt)
      expect_status "$want"
      [ -z "$err" ] || fail "$sig: stderr '$err'"
      if [ "$sig" == INT ]; then
        grep -q '^\*Break\*' out.txt || fail "INT: not the break key: $(cat out.txt)"
      elif [ "$ignored" == ignored ]; then
        [ -s out.txt ] || fail "$sig: no text after the run"
      else
        # The run had begun (its script is typed as it comes): its outputs are written first.
        expect_row 1 "$prompt"
      fi
    done <<'CASES'
INT 0
TERM 143
HUP 129
QUIT 131
USR1 138
ALRM 142
HUP 0 ignored
CASES
    # A script on a FIFO that stalls after a line: the line is drawn; an ending signal writes
    # the outputs (the picture, the break text below the prompt) before the run ends by it, as
    # the break key does.
    mkfifo stalled
    for sig in TERM INT; do
      # The FIFO held open for writing here, the line in it before the program opens it.
      exec 3<> stalled
      printf '10,20,30\n' >&3
      "${program[@]}" --display=none --keys=stalled --screenshot=shot.png --text > out.txt 2> err.txt &
      pid=$!
      # Waiting for more of the script, the picture drawn by then.
      wait_until 10 asleep_in "$pid" "$waiting_for_input" || fail "$sig: the run never waited for more"
      signal_child "$sig" "$pid"
      wait "$pid"
      status=$? err=$(own_stderr err.txt)
      exec 3>&-
      if [ "$sig" == TERM ]; then expect_status 143; else expect_status 0; fi
      [ -s shot.png ] && grep -q '#' out.txt && grep -q '^\*Break\*' out.txt ||
        fail "$sig: the outputs do not show the picture: $(cat out.txt)"
    done
    # Waiting to open a pipe that has no writer yet: the same rule.
    mkfifo fifo
    "${program[@]}" --display=none --keys=fifo > out.txt 2> err.txt &
    pid=$!
    wait_until 10 asleep_in "$pid" 'fifo|partner' || fail "the run never waited to open the FIFO"
    signal_child TERM "$pid"
    wait "$pid"
    status=$? err=$(own_stderr err.txt)
    expect_status 143
    ;;
  command-line)
    # Values an option refuses: status 2, one line, nothing run.
    for args in --key-delay=-1 --key-delay=x --key-delay=60001 --key-delay; do
      timeout 20 "${program[@]}" --display=none --keys=/dev/null $args > out.txt 2> err.txt < /dev/null
      status=$? err=$(cat err.txt)
      expect_status 2
      [ "$(wc -l < err.txt)" -eq 1 ] && [ ! -s out.txt ] || fail "$args: '$err'"
    done
    # The auto display with the script on standard input and no graphical display: headless.
    printf '10,20,30\n' | env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "${program[@]}" --keys=- \
      --screenshot=shot.png > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 0
    expect_golden shot.png e2e-10-20-30
    [ -z "$err" ] && [ ! -s out.txt ] || fail "auto said something: $err"
    # Headless, a key delay changes nothing but the pace.
    run $'10,20,30\n' --key-delay=1 --screenshot=shot.png
    expect_status 0
    expect_golden shot.png e2e-10-20-30
    ;;
  run-script)
    # scripts/run.sh on a stand-in project whose program says where it runs and what it got:
    # paths mean what they mean in the caller's folder; a failed build names its log.
    mkdir -p project/scripts project/app caller
    # shellcheck disable=SC2153  # SOURCE, the source tree, comes from the environment
    cp "$SOURCE/scripts/run.sh" "$SOURCE/scripts/debian-packages.sh" project/scripts/
    cat > project/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(stand_in LANGUAGES CXX)
add_subdirectory(app)
CMAKE
    # shellcheck disable=SC2016  # CMake's own ${...}, not the shell's
    printf '%s\n' 'file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/wireframe.cpp "#include <cstdio>\n#include <unistd.h>\nint main(int, char** argv) { char d[4096]; std::printf(\"%s %s\\n\", getcwd(d, sizeof d), argv[1]); }\n")' \
      'add_executable(wireframe ${CMAKE_CURRENT_BINARY_DIR}/wireframe.cpp)' > project/app/CMakeLists.txt
    (cd caller && bash ../project/scripts/run.sh --keys=my.keys > ../out.txt 2> ../err.txt)
    status=$? err=$(cat err.txt)
    expect_status 0
    [ "$(cat out.txt)" == "$work/caller --keys=my.keys" ] || fail "run.sh ran: $(cat out.txt)"
    [ "$(grep -c . err.txt)" -eq 1 ] && [[ $err == *building* ]] || fail "run.sh said: $err"
    # With no display, no terminal and no choice made, one line says where the keys come from.
    (cd caller && env -u DISPLAY -u WAYLAND_DISPLAY bash ../project/scripts/run.sh < /dev/null \
      > ../out.txt 2> ../err.txt)
    status=$? err=$(grep -v building err.txt)
    expect_status 0
    [ "$err" = "wireframe: no display and no terminal: running headless, keys from standard input" ] ||
      fail "run.sh with no display and no terminal said: $(cat err.txt)"
    echo 'this is no cmake' >> project/CMakeLists.txt
    rm -rf project/build
    (cd caller && bash ../project/scripts/run.sh > ../out.txt 2> ../err.txt)
    status=$? err=$(cat err.txt)
    expect_status 1
    [[ $err == *"the build failed; its output is in $work/project/build/run.log" ]] || fail "$err"
    grep -q 'this is no cmake\|Parse error' project/build/run.log || fail "no build output in the log"
    [ ! -s out.txt ] || fail "a failed build ran something"
    ;;
  help-and-version)
    timeout 20 "${program[@]}" --help > out.txt || fail "--help failed"
    for option in --display --keys --key-delay --screenshot --frames --text --mute --colour --version; do
      grep -q -- "$option" out.txt || fail "--help does not name $option"
    done
    # The notation of key scripts, what the three numbers do, and the exit statuses.
    for phrase in '{Name}' '{Break}' '{{' 'X swings the camera' '255 units' 'Exit status' \
                  '3 after a run-time error' '128 + N'; do
      grep -qF -- "$phrase" out.txt || fail "--help does not say '$phrase'"
    done
    timeout 20 "${program[@]}" --version | grep -q '^wireframe [0-9]' || fail "--version"
    # An answer that cannot be written is a failure, said in one line.
    for ask in --help --version; do
      timeout 20 "${program[@]}" $ask > /dev/full 2> err.txt
      status=$? err=$(cat err.txt)
      expect_status 1
      [ "$err" == "wireframe: cannot write the ${ask#--} to standard output: No space left on device" ] ||
        fail "$ask > /dev/full: '$err'"
    done
    ;;
  option-values)
    # Values are decimal (leading zeros allowed); an empty value, a value missing, or an option
    # given twice is refused in the program's words: status 2, one line naming the option,
    # nothing run and nothing made.
    while IFS='|' read -r args says; do
      # shellcheck disable=SC2086
      timeout 20 "${program[@]}" --display=none --keys=/dev/null $args > out.txt 2> err.txt < /dev/null
      status=$? err=$(cat err.txt)
      expect_status 2
      [ "$(wc -l < err.txt)" -eq 1 ] && [[ $err == *"$says"* ]] || fail "$args: '$err'"
      [ ! -s out.txt ] || fail "$args: the program ran"
    done <<'TABLE'
--frames= --text|--frames: an empty value
--key-delay= --text|--key-delay: an empty value
--screenshot= --text|--screenshot: an empty value
--frames --text|--frames: no value
--screenshot|--screenshot: no value
--frame-ms=0x10|--frame-ms: 0x10 is not a whole number
--key-delay=1e3|--key-delay: 1e3 is not a whole number
--key-delay=+5|--key-delay: +5 is not a whole number
--frame-ms=9|--frame-ms: 9 is not a whole number of milliseconds from 10 to 655350
--text --text|--text given twice
--colour=green --colour=amber|--colour given twice
--movie=a.gif --movie=b.gif|--movie given twice
--text=no|--text takes no value
--mute=0 --text|--mute takes no value
--fullscreen=yes --text|--fullscreen takes no value
TABLE
    expect_only_files . out.txt err.txt
    timeout 20 "${program[@]}" --display=none --keys=/dev/null --keys=/dev/null > out.txt 2> err.txt
    [ "$(cat err.txt)" == "wireframe: --keys given twice (see wireframe --help)" ] ||
      fail "a repeated --keys: $(cat err.txt)"
    # Leading zeros are decimal: 0100 ms frames are a tenth of a second, 08 ms a key delay; a
    # movie's .GIF may be in capitals.
    run $'0,0,0\n' --frames=frames --movie=movie.GIF --frame-ms=0100 --key-delay=08
    expect_status 0
    "${movie_check[@]}" movie.GIF frames 10 FFFFFF > /dev/null || fail "--frame-ms=0100 is not 100 ms"
    ;;
  removed-folder)
    # Started in a folder that has since been removed, with absolute paths, a run goes on.
    mkdir gone
    (cd gone && rmdir ../gone && printf '10,20,30\n' |
      env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "${program[@]}" --screenshot="$work/shot.png" \
        > "$work/out.txt" 2> "$work/err.txt")
    status=$? err=$(cat err.txt)
    expect_status 0
    expect_golden shot.png e2e-10-20-30
    [ -z "$err" ] || fail "stderr: $err"
    ;;
  rename-faults)
    # An output that only the final rename would meet is refused before the run, with 2: a name
    # longer than the folder takes, a frames folder to be made with such a name (and no folder
    # left behind), a name held by another user's file in a folder where only owners replace
    # their files.
    long=$(printf 'x%.0s' $(seq 300))
    while IFS='|' read -r option says; do
      run $'10,20,30\n' "$option" --text
      expect_status 2
      [ "$(wc -l < err.txt)" -eq 1 ] && [[ $err == *"$says"* ]] || fail "${option:0:30}: '$err'"
      [ -z "$out" ] || fail "${option:0:30}: the program ran"
    done <<TABLE
--screenshot=$long.png|File name too long
--frames=parent/$long|File name too long
--frames=parent/deeper/$long/more|File name too long
TABLE
    expect_only_files . keys.txt out.txt err.txt
    if [ "$(id -u)" -ne 0 ] || ! command -v setpriv > /dev/null; then
      echo "note: another user's file needs root and setpriv; that row is left out"
    else
      # A folder of its own that the other user can reach, whatever the build folder's modes.
      shared=$(mktemp -d)
      chmod 755 "$shared"
      cp "$WF" "$shared/wireframe"
      mkdir -m 1777 "$shared/sticky"
      : > "$shared/sticky/held.png"  # root's
      setpriv --reuid=65534 --regid=65534 --clear-groups timeout 20 "${emulator[@]}" "$shared/wireframe" \
        --display=none --keys=/dev/null --screenshot="$shared/sticky/held.png" > out.txt 2> err.txt < /dev/null
      status=$? err=$(cat err.txt)
      held=$(stat -c '%u %s' "$shared/sticky/held.png")
      rm -rf "$shared"
      expect_status 2
      [[ $err == *"held.png: the name is held by another user's file"* ]] || fail "sticky: '$err'"
      [ "$held" == "0 0" ] || fail "held.png changed: $held"
    fi
    ;;
  movie-without-frames)
    # The frames on a full disk, the movie elsewhere: no movie without a frame (a GIF with no
    # image is refused by viewers); one line says why and the run ends with 1.
    [ "$(id -u)" -eq 0 ] || skipped "a small file system of its own needs root"
    mkdir disk
    mount -t tmpfs -o size=64k tmpfs disk 2> /dev/null || skipped "tmpfs cannot be mounted here"
    mounts+=(disk)
    dd if=/dev/zero of=disk/fill bs=4k 2> /dev/null
    mkdir disk/frames 2> /dev/null || skipped "the full disk takes no folder"
    run $'10,20,30\n' --frames=disk/frames --movie=movie.gif
    expect_status 1
    [ ! -e movie.gif ] || fail "a movie without a frame was written ($(stat -c %s movie.gif) bytes)"
    [[ $err == *"cannot write movie.gif: no frame was recorded"* ]] || fail "nothing names the movie: '$err'"
    ;;
  frames-race)
    # Runs started at once on one new frames folder: one records into it, every other is
    # refused with 2 before it writes anything, and frames.txt names the pictures that one run
    # drew.
    # Each run long enough (60 pictures) that the runs overlap.
    for i in $(seq 16); do
      for j in $(seq 60); do printf '%d,%d,%d\n' "$i" "$j" "$((i * j))"; done > "keys-$i.txt"
    done
    for i in $(seq 16); do
      (while [ ! -e go ]; do sleep 0.01; done
       exec "${program[@]}" --display=none --keys="keys-$i.txt" --frames=shared > "out-$i.txt" 2> "err-$i.txt") &
      pids[i]=$!
    done
    touch go
    # Every status is taken before anything else is started: a pid the shell has reaped may be
    # given to its next process, and then the shell no longer knows the status kept under it.
    for ((i = 1; i <= 16; i++)); do
      wait "${pids[i]}"
      statuses[i]=$?
    done
    won=0
    for i in $(seq 16); do
      case ${statuses[i]} in
        0) won=$((won + 1)) winner=$i ;;
        2) grep -q 'another run\|already holds frame' "err-$i.txt" || fail "run $i: $(cat "err-$i.txt")" ;;
        *) fail "run $i: $(cat "err-$i.txt")" ;;
      esac
    done
    [ "$won" -eq 1 ] || fail "$won runs recorded into one folder"
    { printf 'frame-000001.png\t\n'; n=1
      while read -r line; do printf 'frame-%06d.png\t%s\n' $((n += 1)) "$line"; done < "keys-$winner.txt"
    } > want.txt
    diff want.txt shared/frames.txt > /dev/null || fail "frames.txt: $(head -n 5 shared/frames.txt)"
    frames=(shared/frame-*.png)
    [ "${#frames[@]}" -eq 61 ] || fail "${#frames[@]} frames in the folder"
    ;;
  temporary-names)
    # Temporary files have names nobody can tell in advance: entries planted under the names a
    # run would have used are no hindrance.
    sh -c 'for i in $(seq 100); do : > ".wireframe-$$-$i.tmp"; done; exec "$0" "$@"' "${program[@]}" \
      --display=none --keys=/dev/null --screenshot=shot.png > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 0
    [ -s shot.png ] || fail "no screenshot"
    rm -f .wireframe-*.tmp
    # A file replaced keeps its mode: a private screenshot stays private.
    chmod 600 shot.png
    run $'10,20,30\n' --screenshot=shot.png
    expect_status 0
    expect_golden shot.png e2e-10-20-30
    [ "$(stat -c %a shot.png)" == 600 ] || fail "the replaced screenshot is $(stat -c %a shot.png)"
    # A screenshot named as one of the frames is refused: the frame and it would overwrite
    # each other.
    for shot in frames/frame-000002.png frames/./frame-000002.png ./frames/frame-000001.png; do
      run $'10,20,30\n' --frames=frames --screenshot="$shot" --text
      expect_status 2
      [[ $err == *"is the name of a frame of --frames" ]] && [ -z "$out" ] || fail "$shot: '$err'"
    done
    [ ! -e frames ] || fail "a refused run made the frames folder"
    ;;
  module-path)
    # Without /proc the window module is looked for at absolute places only, never relative
    # to the current folder, where anyone may have put one.
    [ "$(id -u)" -eq 0 ] || skipped "a mount namespace needs root"
    command -v unshare > /dev/null || skipped "unshare is not installed"
    # A sanitized build's run-time reads /proc itself, and cannot run without it.
    [ -z "${PACE:-}" ] || skipped "a sanitized build needs /proc"
    mkdir -p planted/bin planted/lib/wireframe
    for f in planted/bin/wireframe-window.so planted/lib/wireframe/wireframe-window.so; do
      echo 'planted' > "$f"
    done
    # shellcheck disable=SC2016  # "$0" is the inner shell's: the program, passed after the script
    # (The sanitizers of a sanitized build need /proc: their lines are left out of the count.)
    ASAN_OPTIONS=detect_leaks=0 LSAN_OPTIONS=detect_leaks=0 unshare -m --propagation private sh -c \
      'umount -l /proc && cd planted/bin && DISPLAY=:59000 exec "$0" "$@" --display=window' "${program[@]}" \
      > out.txt 2> err.txt < /dev/null
    status=$? err=$(grep -v '^==\|^False positive\|^For details' err.txt)
    [[ $err == *"umount"* ]] && skipped "/proc cannot be unmounted here: $err"
    expect_status 1
    [[ $err != *planted* && $err != *"too short"* && $err != *"invalid ELF"* ]] || fail "a planted module was tried: $err"
    [ "$(grep -c . <<< "$err")" -eq 1 ] || fail "not one line: $err"
    ;;
  module-version)
    # A window module built with another interface (its version not the program's) is refused
    # with a clear message before anything of it runs.
    needs_own_file
    [ -n "${CHANGED_MODULE:-}" ] || skipped "no module of a changed interface was built"
    mkdir stale
    cp "$WF" stale/wireframe
    cp "$CHANGED_MODULE" stale/wireframe-window.so
    DISPLAY=:59000 timeout 20 "${emulator[@]}" stale/wireframe --display=window > out.txt 2> err.txt < /dev/null
    status=$? err=$(cat err.txt)
    expect_status 1
    [[ $err == *"stale/wireframe-window.so belongs to another build of the program (its interface version is"* ]] ||
      fail "a module of another interface: '$err'"
    [[ $err != *"changed module opened"* ]] || fail "its entry point was called: '$err'"
    ;;
  module-damaged)
    # A module cut short, or a library it needs cut short (on LD_LIBRARY_PATH), is found
    # damaged before the run loads it: the window is refused saying so, and auto runs on.
    needs_module
    module="$(dirname "$WF")/wireframe-window.so"
    mkdir cut whole libs
    cp "$WF" cut/wireframe
    head -c 4096 "$module" > cut/wireframe-window.so
    DISPLAY=:59000 timeout 20 "${emulator[@]}" cut/wireframe --display=window > out.txt 2> err.txt < /dev/null
    status=$? err=$(cat err.txt)
    expect_status 1
    [[ $err == "wireframe: no window: the window module $work/cut/wireframe-window.so is damaged (cut short"* ]] ||
      fail "a cut-short module: '$err'"
    printf '10,20,30\n' > keys.txt
    DISPLAY=:59000 timeout 20 "${emulator[@]}" cut/wireframe --keys=keys.txt --screenshot=shot.png \
      > out.txt 2> err.txt < /dev/null
    status=$? err=$(cat err.txt)
    expect_status 0
    [[ $err == *"is damaged (cut short"*"running without a display" ]] || fail "auto said: '$err'"
    expect_golden shot.png e2e-10-20-30
    [ -z "${WIREFRAME_EMULATOR:-}" ] || exit 0  # the emulator's own libraries are elsewhere
    sdl=$(ldd "$module" | awk '/libSDL2/ {print $3; exit}')
    [ -f "$sdl" ] || skipped "the module's SDL library is not found"
    head -c 4096 "$sdl" > "libs/$(basename "$sdl")"
    cp "$WF" "$module" whole/
    LD_LIBRARY_PATH="$work/libs" DISPLAY=:59000 timeout 20 whole/wireframe --display=window \
      > out.txt 2> err.txt < /dev/null
    status=$? err=$(cat err.txt)
    expect_status 1
    [[ $err == *"wireframe-window.so, or a library it needs, is damaged"* ]] ||
      fail "a cut-short library: '$err'"
    ;;
  module-fifo)
    # A pipe in the module's place is not opened for reading (which waits for a writer for
    # ever): only a regular file is loaded.
    needs_own_file
    mkdir fifo
    cp "$WF" fifo/wireframe
    mkfifo fifo/wireframe-window.so
    DISPLAY=:59000 timeout 20 "${emulator[@]}" fifo/wireframe --display=window > out.txt 2> err.txt < /dev/null
    status=$? err=$(cat err.txt)
    expect_status 1
    [[ $err == *"the window module $work/fifo/wireframe-window.so is not a regular file"* ]] ||
      fail "a pipe: '$err'"
    ;;
  module-planted)
    # A module another user could put where the program looks is never loaded: not in the
    # folders near a copy of the program (in a folder anyone may write), nor one beside it in
    # a folder of another user's. The planted module leaves a mark when it is loaded.
    needs_own_file
    [ "$(id -u)" -eq 0 ] || skipped "planting a module as another user needs root"
    command -v setpriv > /dev/null || skipped "setpriv is not installed"
    [ -n "${PLANTED_MODULE:-}" ] || skipped "no planted module was built"
    as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    mkdir -m 777 open
    mkdir open/bin
    cp "$WF" open/bin/wireframe
    # shellcheck disable=SC2016  # expanded by the inner shell
    as_nobody sh -c 'mkdir -p "$0/lib/wireframe" && cp "$1" "$0/lib/wireframe/wireframe-window.so"' \
      open "$PLANTED_MODULE" || fail "nobody could not plant the module"
    as_nobody mkdir open/theirs
    cp "$WF" open/theirs/wireframe
    as_nobody cp "$PLANTED_MODULE" open/theirs/wireframe-window.so || fail "nobody could not plant"
    for program in open/bin/wireframe open/theirs/wireframe; do
      WF_PLANTED_MARK="$work/mark" DISPLAY=:59000 timeout 20 "${emulator[@]}" "$program" \
        --display=window > out.txt 2> err.txt < /dev/null
      status=$? err=$(cat err.txt)
      expect_status 1
      [ ! -e mark ] || fail "$program loaded the planted module: '$err'"
    done
    [[ $err == *"open/theirs/wireframe-window.so is not loaded: it belongs to user 65534, neither root nor you"* ]] ||
      fail "a module of another user's: '$err'"
    ;;
  module-missing)
    # Where the window is a package of its own and it is not installed, a window asked for is
    # refused with one line that names the package to install; asked for by auto, the run goes
    # on without it and says the same.
    mkdir -p alone/bin
    cp "$WF" alone/bin/wireframe
    DISPLAY=:59000 timeout 20 "${emulator[@]}" alone/bin/wireframe --display=window > out.txt 2> err.txt < /dev/null
    status=$? err=$(cat err.txt)
    expect_status 1
    [ "$err" = "wireframe: no window: the window module is not installed; install the package wireframe-window" ] ||
      fail "a window without its module: '$err'"
    printf '1,2,3\n' | DISPLAY=:59000 timeout 20 "${emulator[@]}" alone/bin/wireframe --keys=- --text > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 0
    [[ $err == *"install the package wireframe-window; running without a display"* ]] ||
      fail "auto without the module: '$err'"
    ;;
  signal-mask)
    # The program has threads (the window's wake thread, the sound library's): a signal mask
    # is set for the calling thread alone, never with the process-wide call.
    for binary in "$WF" "$(dirname "$WF")/wireframe-window.so"; do
      ! nm -D --undefined-only "$binary" | grep -qw sigprocmask || fail "$binary calls sigprocmask"
    done
    ;;
  big-script)
    # A 60 MiB script is typed as it is read: the run holds a piece of it at a time, not all of
    # its keys, and runs within an address space of 200 MB.
    [ -z "${PACE:-}" ] || skipped "the sanitizers' shadow memory takes no address-space limit"
    [ ${#emulator[@]} -eq 0 ] ||
      skipped "an emulator (${emulator[*]}) needs more address space of its own than the limit"
    command -v prlimit > /dev/null || skipped "prlimit is not installed"
    { printf '10,20,30\n{Break}'; head -c 62914560 /dev/zero | tr '\0' 1; } > big.keys
    prlimit --as=200000000 timeout 60 "${program[@]}" --display=none --keys=big.keys --screenshot=shot.png \
      > out.txt 2> err.txt
    status=$? err=$(cat err.txt)
    expect_status 0
    [ -z "$err" ] || fail "stderr: $err"
    [ -s shot.png ] || fail "no screenshot"
    ;;
  *) fail "no such case" ;;
esac
exit 0
