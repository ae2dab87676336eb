#!/usr/bin/env bash
# Walks every screen of the game through the app and keeps a screenshot of each, for a person to
# look at: each stop is an input script (<name>.txt beside this file) played headless, seeded, on
# a store of its own. Lines of a script starting with "#@" set the stop up:
#   #@ put KEY=VALUE ...   values stored before the run (after a first login made the store)
#   #@ args WORDS ...      more options for the app (for instance --level 12)
# The pictures, trace and log of a stop land in OUT_DIR/<name>/. Paths are taken from the folder
# the script is started in (each stop runs the app in its own folder).
#
#   tour.sh APP STORE_TOOL OUT_DIR [name ...]     (no names: every script of the folder)
set -u
[ $# -ge 3 ] || { echo "usage: tour.sh APP STORE_TOOL OUT_DIR [name ...]" >&2; exit 2; }
# A path from here, whatever folder it is used in; a bare command name is left to PATH.
absolute() {
  case $1 in
    /*) echo "$1" ;;
    */*) echo "$PWD/$1" ;;
    *) if [ "$2" = dir ]; then echo "$PWD/$1"; else echo "$1"; fi ;;
  esac
}
app=$(absolute "$1" file) reader=$(absolute "$2" file) out=$(absolute "$3" dir)
shift 3
here=$(cd "$(dirname "$0")" && pwd)
now=1797508800  # 2026-12-17 12:00 UTC
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for script in "$here"/*.txt; do names+=("$(basename "$script" .txt)"); done
fi

status=0
for name in "${names[@]}"; do
  script=$here/$name.txt
  dir=$out/$name
  rm -rf "$dir"
  mkdir -p "$dir/data" || exit 1
  puts=() args=()
  while read -r -a words; do
    case ${words[1]} in
      put) for kv in "${words[@]:2}"; do puts+=(--put "$kv"); done ;;
      args) args+=("${words[@]:2}") ;;
    esac
  done < <(grep '^#@' "$script")
  if [ ${#puts[@]} -gt 0 ]; then
    # A first login writes the store's defaults; the stop's values go over them.
    (cd "$dir" && "$app" --headless --frames 30 --data-dir "$dir/data" --seed 1 --now "$now" \
      > /dev/null 2>&1) &&
      "$reader" "$dir/data" "${puts[@]}" > /dev/null || { echo "tour $name: set-up failed"; status=1; continue; }
  fi
  (cd "$dir" && "$app" --headless --input "$script" --data-dir "$dir/data" --seed 1 \
    --now "$now" "${args[@]}" > "$dir/trace" 2> "$dir/log")
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "tour $name: the app ended with status $rc"
    tail -n 5 "$dir/log"
    status=1
  else
    echo "tour $name: $(ls "$dir"/*.png 2>/dev/null | wc -l) pictures"
  fi
done
exit $status
