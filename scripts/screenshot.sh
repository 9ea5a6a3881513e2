#!/usr/bin/env bash
# Makes the pictures of README.md and docs/guide.md from the built program on a private X
# display: docs/screenshot.png and every docs/img/*.png but architecture.png. Each picture is a
# fresh start of the program, on tests/data/lacz.fasta (the progress dialog's on 200 MB that the
# script writes), driven with the keys a user would press. Builds nothing; about a minute.
#   scripts/screenshot.sh [MIRELTA]    the program to show, build/mirelta by default
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/mirelta}
sample=tests/data/lacz.fasta
if [[ ! -x $binary ]]; then
  echo "no program at $binary: build it first (./test.sh, or cmake --build build)" >&2
  exit 1
fi
source scripts/packages.sh
EnsurePackages xvfb xdotool x11-utils imagemagick

runtime=$(mktemp -d)
pids=()
app=""
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null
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

# The screen is the main window's size (its outer size in ui/SDIMAIN.cpp; no window manager
# adds a frame): dialogs, centred on their window or on the screen, land over the window, and
# a picture of the screen is a picture of the window with what shows over it.
screen=563x441
display_file=$runtime/display
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$display_file" 2>/dev/null &
pids+=($!)
await test -s "$display_file"
DISPLAY=:$(head -1 "$display_file")
export DISPLAY XDG_RUNTIME_DIR=$runtime
await xdpyinfo

# Starts the program on ARGUMENTS... with a fixed theme and no accessibility bus, whatever the
# caller's desktop has set.
start() {
  env -u QT_STYLE_OVERRIDE -u QT_ACCESSIBILITY QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= \
    "$binary" "$@" 2>/dev/null &
  app=$!
}

# The visible windows called exactly TITLE.
windows() { xdotool search --onlyvisible --name "^$1\$"; }

# The geometry of WINDOW as ImageMagick writes it, WIDTHxHEIGHT+X+Y.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }'
}

# The main window once it shows: the window called Mirelta that fills the screen (a progress
# dialog of an Open at start-up is called Mirelta too).
main_window() {
  local candidate
  for candidate in $(windows Mirelta); do
    [[ $(geometry "$candidate") == "$screen+0+0" ]] && echo "$candidate" && return 0
  done
  return 1
}

# Starts the program on ARGUMENTS... and gives the main window the keyboard; sets $window.
open_window() {
  start "$@"
  await main_window
  window=$(main_window)
  xdotool windowfocus --sync "$window"
}

# Presses KEYS... (xdotool's names) one after another, as a person would.
keys() {
  local key
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.15
  done
}

type_text() { xdotool type --delay 30 "$1"; sleep 0.15; }

# Waits for a visible window called TITLE to show; sets $dialog.
await_dialog() {
  await windows "$1"
  dialog=$(windows "$1" | tail -1)
  sleep 0.3
}

# Saves the screen, or the part that WINDOW covers, as OUTPUT, and ends the program. No window
# manager draws a frame: a grey line marks the edge of $dialog, which must still show when the
# picture is taken, $settle seconds after the last key (once its effect is painted).
shoot() {
  local output=$1 window=${2:-root} edits=()
  if [[ $window != root ]]; then edits+=(-crop "$(geometry "$window")" +repage); fi
  if [[ -n ${dialog:-} ]]; then
    IFS='x+' read -r width height left top <<<"$(geometry "$dialog")"
    edits+=(-fill none -stroke grey45
            -draw "rectangle $left,$top $((left + width - 1)),$((top + height - 1))")
  fi
  sleep "${settle:-0.7}"
  import -window root "$runtime/shot.png"
  if [[ -n ${dialog:-} ]] && ! xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; then
    echo "the dialog was gone before the picture of $output: kept the old one" >&2
    return 1
  fi
  dialog=""
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null || true
  app=""
  convert "$runtime/shot.png" "${edits[@]}" -strip "$output"
  echo "wrote $output ($(identify -format '%wx%h' "$output"), $(du -k "$output" | cut -f1) kB)"
}

# The Select dialog (Edit > Sel From... To..., Ctrl+F) with bases 61 to 120 typed in.
choose_range() {
  keys ctrl+f
  await_dialog Select
  keys ctrl+a; type_text 61
  keys Tab ctrl+a; type_text 120
}

# README.md: the first 27 bases selected with the keyboard, so the selection and its readouts
# show.
open_window "$sample"
keys ctrl+Home
selection=()
for _ in $(seq 27); do selection+=(shift+Right); done
xdotool key --clearmodifiers --delay 5 "${selection[@]}"
shoot docs/screenshot.png "$window"

mkdir -p docs/img

# The Select dialog, then the Input page with the range it selected: Sel, From and To read it.
open_window "$sample"
choose_range
shoot docs/img/select.png
open_window "$sample"
choose_range
keys Tab Return
dialog=""
shoot docs/img/input.png

# The Reverse/Complement page and its three tabs: Ctrl+Tab picks the next page, which gives its
# tab row the keyboard, and Right the next tab.
open_window "$sample"
keys ctrl+Tab
shoot docs/img/reverse.png
open_window "$sample"
keys ctrl+Tab Right
shoot docs/img/complement.png
open_window "$sample"
keys ctrl+Tab Right Right
shoot docs/img/revcomp.png

# The Translate page in the second frame.
open_window "$sample"
keys ctrl+Tab ctrl+Tab Right
shoot docs/img/translate.png

# The menus, open. Find, Input Sequence and Options have no letter of their own: Right goes on
# from the Edit menu to them.
for menu in file:alt+f edit:alt+e find:"alt+e Right" sequence:"alt+e Right Right" \
            options:"alt+e Right Right Right"; do
  open_window "$sample"
  read -ra presses <<<"${menu#*:}"
  keys "${presses[@]}"
  shoot "docs/img/menu-${menu%%:*}.png"
done

# Find String (F2) with a pattern typed.
open_window "$sample"
keys F2
await_dialog "Find String"
type_text GCGTAATAGC
shoot docs/img/find-string.png

# File > Open Record... on a small genome of five records, the filter narrowing them, and then
# the Input with a region of chr2 and the record label in the status bar.
genome=$runtime/genome.fa
for record in chr1:"Homo sapiens chromosome 1" chr2:"Homo sapiens chromosome 2" \
              chrX:"Homo sapiens chromosome X" chrM:"mitochondrion" \
              chrUn_KI270302v1:"unplaced scaffold"; do
  echo ">${record%%:*} ${record#*:}"
  (yes GCGTTACCCAACTTAATCGCCTTGCAGCACATCCCCCTTTCGCCAGCTGGCGTAATAGCG || true) | head -n 40
done >"$genome"
open_window "$sample"
keys ctrl+shift+o
await_dialog Open
type_text "$genome"
keys Return
await_dialog "Open Record - genome.fa"
type_text chromosome
keys Down
shoot docs/img/open-record.png
open_window "$sample"
keys ctrl+shift+o
await_dialog Open
type_text "$genome"
keys Return
await_dialog "Open Record - genome.fa"
keys alt+r ctrl+a
type_text chr2:1,201-1,800
keys Return
dialog=""
keys ctrl+Home Right Right Right
shoot docs/img/open-record-input.png

# Help > About...
open_window "$sample"
keys alt+h Return
await_dialog About
shoot docs/img/about.png

# The error box of a file that cannot be opened, named on the command line: it shows before the
# window does.
start no-such-file.fasta
await windows Mirelta
shoot docs/img/error.png "$(windows Mirelta | tail -1)"

# The progress dialog of a Save that lasts: 200 MB of sequence in 60-column lines, opened on
# the command line and saved through File > Save's dialog into a named pipe, which a reader
# empties at about 40 MB/s, so that the Save lasts seconds whatever the disk's and the memory's
# speed. The dialog shows from 0.3 s on.
big=$runtime/chromosome.fasta
{
  echo ">chromosome, 200 MB of one 60-base line repeated"
  (yes GCGTTACCCAACTTAATCGCCTTGCAGCACATCCCCCTTTCGCCAGCTGGCGTAATAGCG || true) |
    head -n 3333334
} >"$big"
mkfifo "$runtime/chromosome.txt"
while head -c 4000000 >/dev/null && sleep 0.1; do :; done <"$runtime/chromosome.txt" &
pids+=($!)
open_window "$big"
keys ctrl+s
await_dialog "Save As"
type_text "$runtime/chromosome.txt"
keys Return
# The progress dialog is the second visible window called Mirelta.
two_shown() { (($(windows Mirelta | wc -l) >= 2)); }
await two_shown
dialog=$(windows Mirelta | grep -vx "$window" | tail -1)
shoot docs/img/progress.png
