#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/cross_pictures.sh NATIVE OUT PROGRAM...: runs the same headless cases with the native
# program NATIVE and with PROGRAM (the words before the program, an emulator, included) and
# compares every file each makes, byte for byte: screenshots as PNG, PBM and 4:3 PNG, the text
# rows, a run of 60 pictures as frames and as a movie, and a run-time error's report, with
# their exit statuses and standard output. Says how many files were the same; a difference is
# named on standard error and ends it with status 1. Made for scripts/cross.sh.
set -euo pipefail
native=$1 out=$2
shift 2
other=("$@")
rm -rf "$out"
mkdir -p "$out/keys"

printf '10,20,30\n' > "$out/keys/picture"
printf '0,0,0\n' > "$out/keys/level"
printf '3E37,0,0\n' > "$out/keys/error"
printf '45,-30,200\n1,2{Left}{Bksp}3,4\n' > "$out/keys/edited"
for i in $(seq 0 59); do echo "$((i * 6)),$((i * 7 - 200)),$((i * 13))"; done > "$out/keys/turns"

# case NAME KEYS OPTIONS...: one run; what it writes goes into its own folder, named in the
# options as @/.
cases=(
  "picture-png picture --screenshot=@/shot.png"
  "picture-pbm picture --screenshot=@/shot.pbm"
  "picture-4x3 picture --aspect=4:3 --screenshot=@/shot.png"
  "picture-text picture --text"
  "level-png level --screenshot=@/shot.png --text"
  "edited edited --screenshot=@/shot.pbm --text"
  "error error --screenshot=@/shot.png --text"
  "turns turns --frames=@/frames --movie=@/turns.gif --text"
  "turns-4x3-green turns --aspect=4:3 --colour=green --movie=@/turns.gif"
)

run() {  # run WHO DIR KEYS OPTIONS...: the program of WHO in DIR; its status in DIR/status
  local who=$1 dir=$2 keys=$3 status=0
  shift 3
  mkdir -p "$dir"
  local options=("${@//@/$dir}")
  if [ "$who" = native ]; then
    "$native" --display=none --keys="$out/keys/$keys" "${options[@]}" > "$dir/stdout" \
      2> "$dir/stderr" || status=$?
  else
    "${other[@]}" --display=none --keys="$out/keys/$keys" "${options[@]}" > "$dir/stdout" \
      2> "$dir/stderr" || status=$?
    # The emulator's own note of a signal is not the program's.
    grep -v '^qemu: ' "$dir/stderr" > "$dir/stderr.own" || true
    mv "$dir/stderr.own" "$dir/stderr"
  fi
  echo "$status" > "$dir/status"
}

same=0
for entry in "${cases[@]}"; do
  read -ra words <<< "$entry"
  name=${words[0]} keys=${words[1]}
  run native "$out/native/$name" "$keys" "${words[@]:2}"
  run other "$out/other/$name" "$keys" "${words[@]:2}"
  while IFS= read -r -d '' file; do
    relative=${file#"$out/native/"}
    if ! cmp -s "$file" "$out/other/$relative"; then
      echo "cross_pictures: $relative differs (see $out/native and $out/other)" >&2
      exit 1
    fi
    same=$((same + 1))
  done < <(find "$out/native/$name" -type f -print0)
  # Nothing made by one run and not by the other.
  if [ "$(cd "$out/native/$name" && find . | sort)" != "$(cd "$out/other/$name" && find . | sort)" ]; then
    echo "cross_pictures: $name made other files than the native run" >&2
    exit 1
  fi
done
echo "$same files byte for byte the same as native"
