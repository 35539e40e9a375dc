#!/usr/bin/env bash
# The monkey tester, three ways:
#   run_monkey.sh EXE play EVENTS SEED...  plays EVENTS events for each seed in turn on one data
#                                          directory (progress carries from seed to seed)
#   run_monkey.sh EXE veteran EVENTS SEED... the same from a store with every level unlocked and
#                                          cash to spare, so all ten levels and purchases are played
#   run_monkey.sh EXE faults               (EXE: babyhouse_test) a fault planted behind a button is
#                                          reported with its seed, event and rule, and a run cut at
#                                          that event repeats it while one event fewer passes
#   run_monkey.sh EXE replay               the --monkey-log script replays a run to the same store
set -u
exe=$1
mode=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "monkey $mode: $*"
  exit 1
}

play() {
  local events=$1
  shift
  for seed in "$@"; do
    "$exe" --headless --monkey "$events" --seed "$seed" --data-dir "$work/data" 2>"$work/err" ||
      { cat "$work/err" | tail -n 40; fail "seed $seed failed"; }
  done
}

# A scene with one button that plants a fault when the monkey taps it.
fault_scene() {
  cat >"$work/scenes/MonkeyFault.json" <<JSON
{ "scene": "MonkeyFault",
  "objects": [
    { "name": "Probe", "components": [{"type": "MonkeyProbe"}] },
    { "name": "Canvas", "components": [{"type": "Canvas"}],
      "children": [
        { "name": "Fault",
          "components": [
            {"type": "RectTransform", "sizeDelta": [400, 200]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "/Probe", "call": "MonkeyProbe.$1", "args": $2}]} ] } ] } ] }
JSON
}

# Runs the monkey on the fault scene in a fresh data directory; the status is the monkey's.
fault_run() {
  rm -rf "$work/data"
  "$exe" --headless --scene-dir "$work/scenes" --scene MonkeyFault --data-dir "$work/data" \
    --seed 7 --monkey "$1" >/dev/null 2>"$work/err"
}

faults() {
  mkdir -p "$work/scenes"
  # operation | arguments | the broken rule the monkey must name
  while IFS='|' read -r call args broken; do
    fault_scene "$call" "$args"
    fault_run 300 && fail "$call $args went unnoticed"
    grep -qF -- "$broken" "$work/err" || { cat "$work/err"; fail "$call $args: no \"$broken\""; }
    event=$(sed -n 's/^babyhouse: monkey failed: seed 7, event \([0-9]*\) of 300: .*/\1/p' "$work/err")
    [ -n "$event" ] || { cat "$work/err"; fail "$call $args: no seed and event in the report"; }
    fault_run "$event" && fail "$call $args: --monkey $event did not repeat the failure"
    grep -qF -- "seed 7, event $event of $event:" "$work/err" ||
      { cat "$work/err"; fail "$call $args: --monkey $event failed elsewhere"; }
    fault_run $((event - 1)) || { cat "$work/err"; fail "$call $args: $((event - 1)) events failed"; }
  done <<'CASES'
SetStore|["Cash", 100]|cash: the stored cash changed from 0 to 100 with no writer of cash reporting it
SetStore|["Cash", -5]|cash: the stored cash changed from 0 to -5
SetStore|["Levels", 7]|levels: the stored highest level rose from 0 to 7 with no level completed
SetStore|["Levels", 11]|levels: the stored highest level is 11, not 1 to 10
SetStore|["Chars4", 1]|ownership: character 4 became owned without being bought
SetStore|["Chars4", 2]|ownership: character 4 is stored as 2
SetTimeScale|[0.5]|the time scale is 0.5
SetTimeScale|[-1]|an error line the game is not meant to write: Time scale must be
FailGame|["planted"]|no crash: the game failed: planted
CASES
}

replay() {
  "$exe" --headless --monkey 3000 --seed 11 --data-dir "$work/a" --monkey-log "$work/run.drive" \
    >/dev/null 2>"$work/err" || { tail -n 40 "$work/err"; fail "the monkey run failed"; }
  echo "print store" >"$work/print.drive"
  "$exe" --headless --seed 11 --data-dir "$work/a" --script "$work/print.drive" >"$work/a.json" 2>/dev/null
  cat "$work/run.drive" "$work/print.drive" >"$work/replay.drive"
  "$exe" --headless --seed 11 --inline-downloads --data-dir "$work/b" --script "$work/replay.drive" >"$work/b.json" \
    2>"$work/err" || { tail -n 20 "$work/err"; fail "the replay script failed"; }
  grep -q '"Cash"' "$work/a.json" || fail "no store printed"
  cmp -s "$work/a.json" "$work/b.json" || { diff "$work/a.json" "$work/b.json"; fail "the replay ended elsewhere"; }
}

case $mode in
  play) play "$@" ;;
  veteran)
    printf 'store set Levels 10\nstore set Cash 100000\n' >"$work/veteran.drive"
    "$exe" --headless --data-dir "$work/data" --script "$work/veteran.drive" 2>/dev/null ||
      fail "cannot prime the store"
    play "$@"
    ;;
  faults) faults ;;
  replay) replay ;;
  *) fail "unknown mode" ;;
esac
exit 0
