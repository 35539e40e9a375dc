#!/usr/bin/env bash
# Checks a built babyhouse .deb as a player's machine would see it: extracted with dpkg -x, its
# desktop entry and metainfo validate, its icons are the sizes they claim, its binary reports the
# package's version, plays level 1 from the installed assets, and fails clearly (never falling
# back on some other assets folder) when those assets are missing or damaged.
# Usage: check_package.sh PACKAGE.deb [--lintian]
set -euo pipefail
deb=$1
lint=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

if [ "$lint" = "--lintian" ]; then
  lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
  lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)
app=org.babyhouse.BabyHouse
share=$root/usr/share

desktop-file-validate "$share/applications/$app.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$share/metainfo/$app.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
  { cat "$work/appstream.txt"; fail "the metainfo does not validate"; }

[ -s "$share/icons/hicolor/scalable/apps/$app.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$share/icons/hicolor/${size}x${size}/apps/$app.png
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done
[ -s "$share/man/man6/babyhouse.6.gz" ] || fail "no manual page"
zcat "$share/man/man6/babyhouse.6.gz" | grep -qF -- 'data\-dir' || fail "the manual page lacks the options"

game=$root/usr/bin/babyhouse
# The installed game must find its own assets: nothing may point it elsewhere.
unset BABYHOUSE_ASSETS SDL_VIDEODRIVER
out=$("$game" --version)
[ "$out" = "babyhouse $version" ] || fail "--version says \"$out\", the package is $version"

run() {  # run NAME STATUS TEXT ARGS...: the game must exit with STATUS, TEXT on standard error
  local name=$1 want=$2 text=$3 status=0
  shift 3
  rm -rf "$work/data"
  timeout 120 "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  if [ "$status" -ne "$want" ]; then
    tail -n 20 "$work/$name.err" >&2
    fail "$name: exit status $status, expected $want"
  fi
  if [ -n "$text" ] && ! grep -qF -- "$text" "$work/$name.err"; then
    tail -n 20 "$work/$name.err" >&2
    fail "$name: standard error lacks: $text"
  fi
}

run play 0 "" "$game" --headless --data-dir "$work/data" --seed 1 --script "$here/installed_play.drive"

# Window mode with no display: the reason and what to do, and a failing status.
run no_display 3 "is a display available?" env -u DISPLAY -u WAYLAND_DISPLAY "$game" --data-dir "$work/data"

# A data directory that cannot be made: the reason and what to do.
touch "$work/a_file"
run data_dir 3 "name another with --data-dir DIR" "$game" --headless --data-dir "$work/a_file/babyhouse" --script "$here/installed_play.drive"

# Damaged assets: the game names them and says what to do.
cp "$share/babyhouse/assets/materials.json" "$work/materials.json"
printf '{ "materials": [ { "name": ' >"$share/babyhouse/assets/materials.json"
run damaged 3 "reinstall the game" "$game" --headless --data-dir "$work/data" --script "$here/installed_play.drive"
cp "$work/materials.json" "$share/babyhouse/assets/materials.json"

# Missing assets: no other folder on the disk (a source tree, say) stands in for them.
mv "$share/babyhouse" "$share/babyhouse.away"
run missing 3 "cannot find the game's assets" "$game" --headless --data-dir "$work/data" --script "$here/installed_play.drive"
mv "$share/babyhouse.away" "$share/babyhouse"
echo "check_package: $(basename "$deb") is sound"
