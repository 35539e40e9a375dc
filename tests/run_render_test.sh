#!/usr/bin/env bash
# Window-mode tests on a virtual display (Xvfb) with Mesa's software renderer: screenshots of a
# test scene checked region by region, a real mouse click through the X server, a picture of
# every scene of the build list, the real mouse wheel on the level pager, and a virtual game
# controller moving the focus ring.
set -u
exe=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/support/virtual_display.sh"
start_virtual_display 91 140 "$work/xvfb.log" || exit 1
# The GL driver, D-Bus and X libraries keep allocations until exit; in the sanitizer build the
# window test checks memory errors but not leaks (every other test checks leaks too).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$work"
fail=0

# 1. The test scene, clicked through the X server once the window is up.
(
  for _ in $(seq 1 150); do
    sleep 0.2
    if [ -e "$work/shot.png" ]; then
      # The button's centre: 40 units in from the bottom-right corner, 240x110.
      xdotool mousemove 1120 625 click 1 >/dev/null 2>&1 && break
    fi
  done
) &
clicker=$!
"$exe" --data-dir "$work/data" --scene-dir "$here/scenes" --scene RenderTest --seed 1 \
  --script "$here/render/render_check.drive" >"$work/out.txt" 2>"$work/err.txt"
status=$?
kill "$clicker" 2>/dev/null
if [ "$status" -ne 0 ]; then
  echo "render test: the game exited with $status"; tail -n 20 "$work/err.txt"; fail=1
fi
check() {
  if ! "$probe" "$@"; then fail=1; fi
}
if [ -e shot.png ]; then
  check shot.png picture
  check shot.png color 100 100 "#1E5BFF" 12      # the image, top left
  check shot.png reddish 640 430                  # the lit red box in the middle
  check shot.png color 584 306 "#F1CA3F" 30      # drawn on top: the marker behind the box
  check shot.png color 1200 60 "#8FD3F5" 40       # the sky behind, top right
  check shot.png color 1070 600 "#FFC83D" 40      # the button, off its label
  check shot2x.png color 200 200 "#1E5BFF" 12     # twice the size, same layout
else
  echo "render test: no screenshot was written"; fail=1
fi

# 2. Every scene of the build list.
"$exe" --data-dir "$work/data2" --seed 1 --script "$here/render/scenes_check.drive" >"$work/out2.txt" 2>"$work/err2.txt"
status=$?
if [ "$status" -ne 0 ]; then
  echo "render test: the build-list run exited with $status"; tail -n 20 "$work/err2.txt"; fail=1
fi
for i in 0 1 2 3 4; do
  if [ -e "scene$i.png" ]; then check "scene$i.png" picture; else echo "no picture of scene $i"; fail=1; fi
done
# 3. The real mouse wheel on the level pager: two notches toward the player over the card.
(
  for _ in $(seq 1 150); do
    sleep 0.2
    if [ -e "$work/wheel_before.png" ]; then
      # The pager's centre: canvas (640, 372), 348 pixels from the top of the window.
      xdotool mousemove 640 348 click 5 click 5 >/dev/null 2>&1 && break
    fi
  done
) &
wheeler=$!
"$exe" --data-dir "$work/data3" --seed 1 --script "$here/render/pager_wheel.drive" >"$work/out3.txt" 2>"$work/err3.txt"
status=$?
kill "$wheeler" 2>/dev/null
if [ "$status" -ne 0 ]; then
  echo "render test: the wheel on the level pager: exit $status"; tail -n 20 "$work/err3.txt"; fail=1
fi
if [ -e wheel_after.png ]; then check wheel_after.png picture; else echo "no picture after the wheel"; fail=1; fi
# 4. Layers on the shipped scenes: the banner and the ad test panel over the menu, the pause panel
#    and a full-screen ad over a dark fade (both would be black under the fader).
"$exe" --data-dir "$work/data4" --seed 1 --inline-downloads --script "$here/render/layers_check.drive" \
  >"$work/out4.txt" 2>"$work/err4.txt"
status=$?
if [ "$status" -ne 0 ]; then
  echo "render test: the layers run exited with $status"; tail -n 20 "$work/err4.txt"; fail=1
fi
if [ -e interstitial_over_fade.png ]; then
  check menu_banner.png color 310 46 "#40A6F2" 16              # the banner strip, top left
  check menu_ad_panel.png color 395 330 "#5CC96B" 16           # the banner's "loaded" check mark
  check faded_out.png color 640 360 "#000000" 2                # the fade hides the level whole
  check faded_out.png color 20 700 "#000000" 2
  check pause_in_the_dark.png lit 20 700 40                    # the pause backdrop, not black
  check interstitial_over_fade.png color 20 700 "#FFCC40" 12   # the ad's backdrop, not black
  check interstitial_over_fade.png picture                     # the poster and its words
else
  echo "render test: the layers run wrote no screenshots"; fail=1
fi
# 5. A game controller in the window: SDL's virtual pad moves the focus ring on the main menu.
"$exe" --data-dir "$work/data5" --seed 1 --script "$here/render/pad_focus.drive" \
  >"$work/out5.txt" 2>"$work/err5.txt"
status=$?
if [ "$status" -ne 0 ]; then
  echo "render test: the gamepad run exited with $status"; tail -n 20 "$work/err5.txt"; fail=1
fi
if [ -e pad_focus_play.png ]; then
  check pad_focus_play.png color 413 600 "#FFDB1A" 30   # the ring's left side, by PLAY
else
  echo "render test: the gamepad run wrote no screenshot"; fail=1
fi
# 6. Level of detail: a moment of play on level 1 drawn with the coarser meshes and cheaper
#    lighting of small round things looks like the same moment drawn with the finest everywhere.
mkdir -p "$work/fine" "$work/cheap"
(cd "$work/fine" && BABYHOUSE_DETAIL=full "$exe" --data-dir "$work/data6l" --scene GamePlay --seed 1 \
  --script "$here/render/detail_check.drive" >out.txt 2>err.txt) || { echo "render test: the finest run failed"; fail=1; }
(cd "$work/cheap" && "$exe" --data-dir "$work/data6c" --scene GamePlay --seed 1 \
  --script "$here/render/detail_check.drive" >out.txt 2>err.txt) || { echo "render test: the level-of-detail run failed"; fail=1; }
if [ -e fine/play.png ] && [ -e cheap/play.png ]; then
  check fine/play.png picture
  check fine/play.png like cheap/play.png 0.4 0.005
else
  echo "render test: the level-of-detail runs wrote no screenshots"; fail=1
fi
# 7. Edge smoothing: on this software renderer the game picks the edge filter by itself; its
#    picture of the same moment is nearer the 4-sample one than an unsmoothed picture is.
grep -q "Smoothing edges: fxaa" "$work/cheap/err.txt" ||
  { echo "render test: the software renderer did not get the edge filter"; fail=1; }
for aa in 4x off; do
  mkdir -p "$work/aa_$aa"
  (cd "$work/aa_$aa" && BABYHOUSE_AA=$aa "$exe" --data-dir "$work/data_aa_$aa" --scene GamePlay \
    --seed 1 --script "$here/render/detail_check.drive" >out.txt 2>err.txt) ||
    { echo "render test: the run with BABYHOUSE_AA=$aa failed"; fail=1; }
done
if [ -e aa_4x/play.png ] && [ -e aa_off/play.png ] && [ -e cheap/play.png ]; then
  check cheap/play.png like aa_4x/play.png 0.6 0.005
  check cheap/play.png nearer aa_off/play.png aa_4x/play.png 0.92
else
  echo "render test: the edge-smoothing runs wrote no screenshots"; fail=1
fi
# 8. See-through layers are not blended under the solid cards drawn over them: the settings card
#    over its dimmed menu looks exactly as with every layer drawn whole.
for layers in cut whole; do
  mkdir -p "$work/layers_$layers"
  (cd "$work/layers_$layers" && BABYHOUSE_UI_LAYERS=$layers "$exe" --data-dir "$work/data_layers_$layers" \
    --seed 1 --script "$here/render/dim_layers.drive" >out.txt 2>err.txt) ||
    { echo "render test: the settings run with BABYHOUSE_UI_LAYERS=$layers failed"; fail=1; }
done
if [ -e layers_cut/settings_dim.png ] && [ -e layers_whole/settings_dim.png ]; then
  check layers_cut/settings_dim.png picture
  check layers_cut/settings_dim.png like layers_whole/settings_dim.png 0 0
else
  echo "render test: the settings runs wrote no screenshots"; fail=1
fi
if [ -n "${BH_KEEP_SHOTS:-}" ]; then mkdir -p "$BH_KEEP_SHOTS" && cp ./*.png "$BH_KEEP_SHOTS"/; fi
exit $fail
