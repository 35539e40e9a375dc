# Sourced by the window tests. Sourcing makes the test's scratch directory $work; on exit the
# virtual display is stopped and $work removed. start_virtual_display FIRST LAST LOG starts Xvfb
# on the first free display numbered FIRST..LAST (its output to LOG), waits for its socket, and
# exports DISPLAY with the dummy audio driver and Mesa's software renderer.
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display() {
  local first=$1 last=$2 log=$3 n
  display=""
  for n in $(seq "$first" "$last"); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    display=":$n"
    break
  done
  if [ -z "$display" ]; then
    echo "no free X display among :$first..:$last" >&2
    return 1
  fi
  Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.05
  done
  export DISPLAY=$display
  export SDL_AUDIODRIVER=dummy
  export LIBGL_ALWAYS_SOFTWARE=1
}
