#!/usr/bin/env bash
# A game started from the desktop that cannot start says why in a message box: on a virtual
# display (Xvfb) each failure below must show a box titled "Baby House", which the player closes
# with Return, and the game must then exit with status 3 and the same reason on standard error.
# Usage: run_startup_box_test.sh BABYHOUSE ASSETS_DIR
set -u
exe=$1
assets=$2
. "$(dirname "$0")/support/virtual_display.sh"
start_virtual_display 141 190 "$work/xvfb.log" || exit 1
unset BABYHOUSE_ASSETS

# A copy of the assets with its materials cut off mid-file.
cp -r "$assets" "$work/damaged"
printf '{ "materials": [ { "name": ' >"$work/damaged/materials.json"
mkdir -p "$work/empty"
touch "$work/a_file"

fail=0
# name | environment | options | text on standard error and in the box
cases=(
  "missing assets|BABYHOUSE_ASSETS=$work/empty||holds no game assets"
  "damaged assets||--assets $work/damaged|are damaged"
  "unusable data directory||--data-dir $work/a_file/babyhouse|cannot use the data directory"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name env opts text <<<"$row"
  data=$work/data
  rm -rf "$data"
  # shellcheck disable=SC2086
  env $env "$exe" --data-dir "$data" $opts >"$work/out.txt" 2>"$work/err.txt" &
  pid=$!
  box=""
  for _ in $(seq 1 100); do
    box=$(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Baby House".*/\1/p' | head -n 1)
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$box" ]; then
    echo "startup box, $name: no message box appeared"
    fail=1
  else
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key --window "$box" Return
  fi
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    echo "startup box, $name: the game did not exit once the box was closed"
    fail=1
  fi
  wait "$pid"
  status=$?
  if [ "$status" -ne 3 ]; then
    echo "startup box, $name: exit status $status, expected 3"
    fail=1
  fi
  if ! grep -qF -- "$text" "$work/err.txt"; then
    echo "startup box, $name: standard error lacks: $text"
    tail -n 5 "$work/err.txt"
    fail=1
  fi
done
exit $fail
