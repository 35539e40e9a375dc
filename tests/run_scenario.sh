#!/usr/bin/env bash
# Runs one scenario script in a fresh data directory. Lines at the top of the script may say:
#   #! args: --scene Name ...   extra command-line options
#   #! exit: N                  the exit status the run must end with (default 0)
#   #! stderr: TEXT             a text standard error must contain
set -u
exe=$1
script=$2
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

args=$(sed -n 's/^#! args: //p' "$script")
want_exit=$(sed -n 's/^#! exit: //p' "$script")
want_err=$(sed -n 's/^#! stderr: //p' "$script")
want_exit=${want_exit:-0}

# shellcheck disable=SC2086
"$exe" --headless --data-dir "$data" --scene-dir "$here/scenes" --seed 1 $args --script "$script" 2>"$data/stderr.txt" >"$data/stdout.txt"
status=$?
if [ "$status" -ne "$want_exit" ]; then
  echo "scenario $(basename "$script"): exit status $status, expected $want_exit"
  cat "$data/stderr.txt" | tail -n 30
  exit 1
fi
if [ -n "$want_err" ]; then
  while IFS= read -r line; do
    if ! grep -qF -- "$line" "$data/stderr.txt"; then
      echo "scenario $(basename "$script"): standard error lacks: $line"
      tail -n 30 "$data/stderr.txt"
      exit 1
    fi
  done <<< "$want_err"
fi
exit 0
