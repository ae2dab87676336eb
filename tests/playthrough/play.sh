#!/usr/bin/env bash
# Plays days of the game one after another on one store, as a player would: each day is one run
# of the app on its input script (<name>.txt beside this file), headless, seeded, with the game's
# clock at the day's second. After each run the scenes the trace names must be <name>.scenes,
# line for line, and the store, read back, must hold every "key=value" line of <name>.store and
# none of the keys its "!key" lines name.
# The day's screenshots, trace, log and store stay in OUT_DIR/<name>*.
#
#   play.sh APP STORE_TOOL OUT_DIR <name>:<seconds since 1970> ...
set -u
app=$1 reader=$2 out=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out/data" || exit 1

fail() {
  echo "playthrough $name: $*"
  echo "--- trace ($out/$name.trace):"
  tail -n 30 "$out/$name.trace"
  echo "--- log, last lines ($out/$name.log):"
  grep -v '^\[AssetManager\]' "$out/$name.log" | tail -n 15
  exit 1
}

for day in "$@"; do
  name=${day%%:*}
  now=${day#*:}
  mkdir -p "$out/$name"
  # Screenshot lines of the script name files of the day's own folder.
  (cd "$out/$name" && "$app" --headless --input "$here/$name.txt" --data-dir "$out/data" \
    --seed 1 --now "$now" > "$out/$name.trace" 2> "$out/$name.log")
  status=$?
  # A script that no longer fits the game stops at its first missed checkpoint; the app names
  # the frame, the line and the scene on standard error.
  if [ $status -ne 0 ]; then
    reason=$(sed -n 's/^app: //p' "$out/$name.log" | tail -n 1)
    fail "the app ended with status $status${reason:+: $reason}"
  fi
  sed -n 's/^[-0-9]* scene //p' "$out/$name.trace" > "$out/$name.scenes"
  diff -u "$here/$name.scenes" "$out/$name.scenes" > "$out/$name.scenes.diff" ||
    fail "the scenes differ from $name.scenes: $(cat "$out/$name.scenes.diff")"
  "$reader" "$out/data" > "$out/$name.store" 2>> "$out/$name.log" ||
    fail "the store does not read back"
  while IFS= read -r line; do
    case $line in '' | '#'*) continue ;; esac
    if [[ $line == '!'* ]]; then
      ! grep -q -- "^${line#!}=" "$out/$name.store" ||
        fail "the store holds $(grep -- "^${line#!}=" "$out/$name.store"), which should be absent"
      continue
    fi
    grep -qxF -- "$line" "$out/$name.store" ||
      fail "the store lacks $line; it holds: $(grep -F -- "${line%%=*}=" "$out/$name.store")"
  done < "$here/$name.store"
  echo "playthrough $name: $(wc -l < "$out/$name.scenes") scenes, store as expected"
done
