#!/usr/bin/env bash
# The monkey tester, three ways:
#   run_monkey.sh EXE play EVENTS SEED...  plays EVENTS events for each seed in turn on one data
#                                          directory (progress carries from seed to seed)
#   run_monkey.sh EXE veteran EVENTS SEED... the same from a store with every level unlocked and
#                                          cash to spare, so all ten levels and purchases are played
#   run_monkey.sh EXE faults               (EXE: babyhouse_test) a fault planted behind a button is
#                                          reported with its seed, event and rule, and a run cut at
#                                          that event repeats it while one event fewer passes
#   run_monkey.sh EXE replay [--goals]     the --monkey-log script replays a run to the same store
#   run_monkey.sh EXE goals EVENTS LEAST SEED... plays toward the goals (--goals) for EVENTS events
#                                          from a fresh store for each seed, which must complete at
#                                          least LEAST levels
#   run_monkey.sh EXE goal-faults          (EXE: babyhouse_test) a fault planted in the gameplay
#                                          scene when a level is finished is reported by --goals
#                                          with its seed, event and rule, and repeats as above
set -u
assets=$(cd "$(dirname "$0")/../../assets" && pwd)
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

# Runs the monkey with the fault's flags in a fresh data directory; the status is the monkey's.
fault_flags=(--scene-dir "$work/scenes" --scene MonkeyFault)
fault_repeat=" --scene MonkeyFault"  # what the report's repeat line adds after the seed
fault_run() {
  rm -rf "$work/data"
  "$exe" --headless "${fault_flags[@]}" --data-dir "$work/data" --seed 7 --monkey "$1" \
    >/dev/null 2>"$work/err"
}

# The run with EVENTS events (fault_run) breaks BROKEN: the report names the rule, the seed and
# the event, a run cut at that event fails there, and one event fewer passes.
fault_check() {
  local what=$1 events=$2 broken=$3
  fault_run "$events" && fail "$what went unnoticed"
  grep -qF -- "$broken" "$work/err" || { cat "$work/err"; fail "$what: no \"$broken\""; }
  event=$(sed -n "s/^babyhouse: monkey failed: seed 7, event \([0-9]*\) of $events: .*/\1/p" "$work/err")
  [ -n "$event" ] || { cat "$work/err"; fail "$what: no seed and event in the report"; }
  grep -qF -- "repeat: babyhouse --headless --monkey $event --seed 7$fault_repeat on" "$work/err" ||
    { cat "$work/err"; fail "$what: the report's repeat line is not the run's"; }
  fault_run "$event" && fail "$what: --monkey $event did not repeat the failure"
  grep -qF -- "seed 7, event $event of $event:" "$work/err" ||
    { cat "$work/err"; fail "$what: --monkey $event failed elsewhere"; }
  fault_run $((event - 1)) || { cat "$work/err"; fail "$what: $((event - 1)) events failed"; }
}

faults() {
  mkdir -p "$work/scenes"
  # operation | arguments | the broken rule the monkey must name
  while IFS='|' read -r call args broken; do
    fault_scene "$call" "$args"
    fault_check "$call $args" 300 "$broken"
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
  "$exe" --headless --monkey 3000 "$@" --seed 11 --data-dir "$work/a" --monkey-log "$work/run.drive" \
    >/dev/null 2>"$work/err" || { tail -n 40 "$work/err"; fail "the monkey run failed"; }
  echo "print store" >"$work/print.drive"
  "$exe" --headless --seed 11 --data-dir "$work/a" --script "$work/print.drive" >"$work/a.json" 2>/dev/null
  cat "$work/run.drive" "$work/print.drive" >"$work/replay.drive"
  "$exe" --headless --seed 11 --inline-downloads --data-dir "$work/b" --script "$work/replay.drive" >"$work/b.json" \
    2>"$work/err" || { tail -n 20 "$work/err"; fail "the replay script failed"; }
  grep -q '"Cash"' "$work/a.json" || fail "no store printed"
  # Played toward the goals, the run got past the first level, so the replay repeats wins too.
  if [ "$*" = --goals ]; then
    levels=$(sed -n 's/^ *"Levels": \([0-9]*\).*/\1/p' "$work/a.json")
    [ "${levels:-0}" -ge 2 ] || { cat "$work/a.json"; fail "the goal run unlocked no level"; }
  fi
  cmp -s "$work/a.json" "$work/b.json" || { diff "$work/a.json" "$work/b.json"; fail "the replay ended elsewhere"; }
}

goals() {
  local events=$1 least=$2
  shift 2
  "$exe" --headless --goals --data-dir "$work/data" >/dev/null 2>"$work/err" &&
    fail "--goals without --monkey ran"
  grep -qF -- "--goals needs --monkey N" "$work/err" || { cat "$work/err"; fail "no word on --goals alone"; }
  for seed in "$@"; do
    rm -rf "$work/data"
    "$exe" --headless --monkey "$events" --goals --seed "$seed" --data-dir "$work/data" \
      >"$work/out" 2>"$work/err" || { tail -n 40 "$work/err"; fail "seed $seed failed"; }
    done_levels=$(sed -n 's/.*; levels completed: \([0-9]*\).*/\1/p' "$work/out")
    [ -n "$done_levels" ] || { cat "$work/out"; fail "seed $seed: no count of levels completed"; }
    [ "$done_levels" -ge "$least" ] ||
      { cat "$work/out"; fail "seed $seed completed $done_levels levels, fewer than $least"; }
  done
}

# The shipped assets with one more object in the gameplay scene: a level fault planted in it.
fault_assets() {
  rm -rf "$work/assets"
  mkdir -p "$work/assets/scenes"
  for entry in "$assets"/*; do
    [ "$(basename "$entry")" = scenes ] || ln -s "$entry" "$work/assets/"
  done
  ln -s "$assets"/scenes/*.json "$work/assets/scenes/"
  rm "$work/assets/scenes/GamePlay.json"
  jq --arg fault "$1" '.objects += [{"name": "LevelFault",
      "components": [{"type": "MonkeyLevelFault", "fault": $fault}]}]' \
    "$assets/scenes/GamePlay.json" >"$work/assets/scenes/GamePlay.json"
}

goal_faults() {
  fault_flags=(--assets "$work/assets" --goals)
  fault_repeat=" --goals"
  # fault | the broken rule the monkey must name
  while IFS='|' read -r fault broken; do
    fault_assets "$fault"
    fault_check "$fault" 2000 "$broken"
  done <<'CASES'
award twice|cash: level award: a second level award in one level
unlock two|levels: the stored highest level rose from 1 to 3 after level 1
unlock none|levels: level 1 was completed as the highest unlocked, and level 2 was not unlocked
no award|award: level 1 is complete and paid no award in 60 frames
CASES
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
  replay) replay "$@" ;;
  goals) goals "$@" ;;
  goal-faults) goal_faults ;;
  *) fail "unknown mode" ;;
esac
exit 0
