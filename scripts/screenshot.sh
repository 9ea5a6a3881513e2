#!/usr/bin/env bash
# Makes docs/screenshot.png, the picture in README.md: the built program on tests/data/lacz.fasta
# with a range selected, on a private X display. Builds nothing.
#   scripts/screenshot.sh [MIRELTA]    the program to show, build/mirelta by default
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/mirelta}
output=docs/screenshot.png
if [[ ! -x $binary ]]; then
  echo "no program at $binary: build it first (./test.sh, or cmake --build build)" >&2
  exit 1
fi
source scripts/packages.sh
EnsurePackages xvfb xdotool x11-utils imagemagick

runtime=$(mktemp -d)
pids=()
cleanup() {
  ((${#pids[@]})) && kill "${pids[@]}" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT

# Waits up to 10 s for COMMAND... to succeed.
await() {
  for _ in $(seq 200); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "timed out: $*" >&2
  return 1
}

# A free display number, high and random to stay clear of others'.
for number in $(shuf -i 100-999 -n 20); do
  [[ -e /tmp/.X$number-lock ]] || break
done
export DISPLAY=:$number XDG_RUNTIME_DIR=$runtime
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null &
pids+=($!)
await xdpyinfo

# A fixed theme and no accessibility bus, whatever the caller's desktop has set.
env -u QT_STYLE_OVERRIDE -u QT_ACCESSIBILITY QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= \
  "$binary" tests/data/lacz.fasta 2>/dev/null &
pids+=($!)
await xdotool search --onlyvisible --name '^Mirelta$'
window=$(xdotool search --onlyvisible --name '^Mirelta$' | tail -1)
xdotool windowfocus --sync "$window"
# The first 27 bases selected with the keyboard: the selection and its readouts show, and no
# caret blinks into the picture.
xdotool key --clearmodifiers ctrl+Home
xdotool key --clearmodifiers --delay 5 $(printf 'shift+Right %.0s' $(seq 27))
sleep 1
import -window "$window" "$output"
echo "wrote $output ($(identify -format '%wx%h' "$output"))"
