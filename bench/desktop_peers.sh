#!/usr/bin/env bash
# Start-up time and peak memory of Mirelta beside seaview and geany on FASTA files of 1, 10,
# 100 MB and 1 GB, each a fresh process on a private X display (no window manager).
#   bench/desktop_peers.sh [MIRELTA]    the program to measure, build/mirelta by default
# Env: PEER_SIZES_MB (default "1 10 100 1000"), PEER_RUNS (3), PEER_TIMEOUT (180 s).
# Run as root, it installs seaview and geany (scripts/packages.sh, DESKTOP_PEER_PACKAGES).
#
# Each run times from the start of the process until a window of it is mapped AND its CPU
# time (all threads, /proc/PID/stat) has stopped rising: the time reported is the poll at
# which the CPU time reached its final value, so the 0.5 s of quiet that proves it is not
# counted. Peak memory is VmHWM of /proc/PID/status read just before the process is killed;
# each program is also started without a file, and "above empty" is the peak minus that.
# The runs are interleaved (mirelta, seaview, geany, mirelta, ...) per size so that all see
# the same load. A program that is not idle after the timeout is recorded as "over"; one that
# exits or shows no window as "did not open"; either skips its remaining runs of that size.
# Prints a table of medians and ranges and writes docs/bench-data/startup.tsv.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/mirelta}")
sizes=(${PEER_SIZES_MB:-1 10 100 1000})
runs=${PEER_RUNS:-3}
limit=${PEER_TIMEOUT:-180}
settle_ms=500
poll_s=0.05
if [[ ! -x $binary ]]; then
  echo "no program at $binary: build it first (cmake --build build --target mirelta)" >&2
  exit 1
fi
source scripts/packages.sh
EnsurePackages "${E2E_PACKAGES[@]}" "${DESKTOP_PEER_PACKAGES[@]}"

tmp=$(mktemp -d /tmp/desktop_peers.XXXXXX)
xvfb=""
app=""
cleanup() {
  [[ -n $app ]] && kill -9 "$app" 2>/dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" \
  2>/dev/null &
xvfb=$!
for _ in $(seq 200); do [[ -s $tmp/display ]] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$tmp/display") XDG_RUNTIME_DIR=$tmp
# A fresh HOME keeps every program's settings and recent-file lists out of the runs.
export HOME=$tmp/home
mkdir -p "$HOME"
xdpyinfo > /dev/null

# One header line and 60-column lines of random ACGT, SIZE MB (10^6 bytes) in all.
make_fasta() {
  local mb=$1 file=$tmp/random-${1}MB.fasta
  python3 - "$file" $((mb * 1000000)) <<'EOF'
import random, sys
path, size = sys.argv[1], int(sys.argv[2])
header = b">random %d bytes of ACGT in 60-column lines\n" % size
rng = random.Random(20)
table = bytes.maketrans(bytes(range(256)), b"ACGT" * 64)
with open(path, "wb") as out:
    out.write(header)
    left = size - len(header)
    while left > 0:
        lines = min(left // 61 + 1, 100000)
        block = rng.randbytes(lines * 60).translate(table)
        text = b"\n".join(block[i:i + 60] for i in range(0, len(block), 60)) + b"\n"
        if len(text) > left:  # the last line is cut short, and still ends in a line break
            text = text[:left - 1] + b"\n"
        out.write(text)
        left -= len(text)
EOF
  echo "$file"
}

# The poll runs on bash's builtins alone (a process started per poll would take tens of ms of
# the two cores from the program measured): the clock, /proc, and a wait on a silent pipe.
exec {quiet}<> <(:)
nap() { read -r -t "$1" -u "$quiet" _ || true; }
now_ms() { now=${EPOCHREALTIME/./}; now=$((10#$now / 1000)); }
# utime + stime of every thread of PID, in clock ticks, into ticks; fails once it has exited.
cpu_ticks() {
  local fields
  read -r -a fields 2>/dev/null < "/proc/$1/stat" || return 1
  [[ ${fields[2]} != Z ]] || return 1
  ticks=$((fields[13] + fields[14]))
}
# A mapped window of PID: by _NET_WM_PID, or by the window's class for a toolkit that does
# not set it (FLTK).
has_window() {
  xdotool search --onlyvisible --pid "$1" > /dev/null 2>&1 && return 0
  [[ -n $2 ]] && xdotool search --onlyvisible --class "$2" > /dev/null 2>&1
}

# Starts PROGRAM on FILE (or none); sets result to "ms peak_kB", or "over" / "did not open".
measure() {
  local program=$1 file=$2 start pid class="" ticks last=-1 changed shown=0 now watcher
  case $program in
    Mirelta) class=mirelta ;;
    seaview) class=seaview ;;
    geany) class=geany ;;
  esac
  now_ms
  start=$now
  case $program in
    Mirelta)
      env -u QT_STYLE_OVERRIDE -u QT_ACCESSIBILITY QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= \
        "$binary" $file > /dev/null 2>&1 & ;;
    seaview) seaview $file > /dev/null 2>&1 & ;;
    geany)
      rm -rf "$tmp/geany-config"
      geany -c "$tmp/geany-config" -i $file > /dev/null 2>&1 & ;;
  esac
  pid=$!
  app=$pid
  changed=$start
  # xdotool looks for the window in a process of its own, so that the poll keeps its pace.
  rm -f "$tmp/shown"
  (until has_window "$pid" "$class"; do nap 0.02; done; : > "$tmp/shown") &
  watcher=$!
  while :; do
    now_ms
    if ! cpu_ticks "$pid"; then
      wait "$pid" 2>/dev/null || true
      app=""
      kill "$watcher" 2>/dev/null || true; wait "$watcher" 2>/dev/null || true
      result="did not open"
      return
    fi
    if ((ticks != last)); then last=$ticks; changed=$now; fi
    [[ -e $tmp/shown ]] && shown=1
    if ((shown && now - changed >= settle_ms)); then break; fi
    if ((now - start > limit * 1000)); then
      kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
      app=""
      kill "$watcher" 2>/dev/null || true; wait "$watcher" 2>/dev/null || true
      if ((shown)); then result=over; else result="did not open"; fi
      return
    fi
    nap $poll_s
  done
  local peak
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
  app=""
  result="$((changed - start)) $peak"
}

programs=(Mirelta seaview geany)
declare -A times peaks failed empty
echo "load before: $(uptime)"
# The empty programs first: their peak is the baseline of "above empty".
for ((r = 0; r < runs; r++)); do
  for p in "${programs[@]}"; do
    measure "$p" ""
    [[ $result =~ ^[0-9]+\ ([0-9]+)$ ]] && empty[$p]+="$((BASH_REMATCH[1] / 1024)) "
    echo "  no file, $p, run $((r + 1)): $result" >&2
  done
done
for mb in "${sizes[@]}"; do
  file=$(make_fasta "$mb")
  cat "$file" > /dev/null  # every run reads it from the page cache
  for ((r = 0; r < runs; r++)); do
    for p in "${programs[@]}"; do
      [[ -n ${failed[$p,$mb]:-} ]] && continue
      measure "$p" "$file"
      case $result in
        over | "did not open") failed[$p,$mb]=$result ;;
        *)
          times[$p,$mb]+="${result% *} "
          peaks[$p,$mb]+="$((${result#* } / 1024)) " ;;
      esac
      echo "  $mb MB, $p, run $((r + 1)): $result" >&2
    done
  done
  rm -f "$file"
done
echo "load after: $(uptime)"

# Sorted numbers of a list: median, lowest, highest.
stats() { tr ' ' '\n' <<< "$1" | grep . | sort -n | awk '{v[NR] = $1}
  END {print v[int((NR + 1) / 2)], v[1], v[NR]}'; }
median_of() { stats "$1" | cut -d' ' -f1; }

tsv=docs/bench-data/startup.tsv
{
  echo "# Start-up with a FASTA file of 60-column lines until the window is shown and the program"
  echo "# is idle, and the peak resident memory (VmHWM) then, each a fresh process on a private X"
  echo "# display (bench/desktop_peers.sh, commit $(git rev-parse --short HEAD), $(date -u +%F),"
  echo "# load $(uptime | sed 's/.*load average: //')). startup_*: median, lowest and highest of"
  echo "# $runs runs; peak_MB: median, above the program started without a file; peak_total_MB: as"
  echo "# read. \"-\": not idle within $limit s, or no window (the table in docs/benchmarks.md says which)."
  printf 'program\tfile_MB\tstartup_low_ms\tstartup_high_ms\tpeak_MB\tstartup_median_ms\tpeak_total_MB\n'
} > "$tsv"
printf '\n%-8s %-8s %-22s %-18s %s\n' program file "start-up ms: median" "peak MB: median" "above empty"
for p in "${programs[@]}"; do
  base=0
  if [[ -n ${empty[$p]:-} ]]; then
    base=$(median_of "${empty[$p]}")
    printf '%-8s %-8s %-22s %-18s %s\n' "$p" "no file" - \
      "$base ($(stats "${empty[$p]}" | cut -d' ' -f2,3 | tr ' ' '-'))" 0
  fi
  for mb in "${sizes[@]}"; do
    if [[ -n ${failed[$p,$mb]:-} && -z ${times[$p,$mb]:-} ]]; then
      why=${failed[$p,$mb]}
      [[ $why == over ]] && why="over $limit s"
      printf '%-8s %-8s %s\n' "$p" "$mb MB" "$why"
      printf '%s\t%s\t-\t-\t-\t-\t-\n' "$p" "$mb" >> "$tsv"
      continue
    fi
    read -r tm tl th < <(stats "${times[$p,$mb]}")
    read -r pm pl ph < <(stats "${peaks[$p,$mb]}")
    note=""
    [[ -n ${failed[$p,$mb]:-} ]] && note=" (then ${failed[$p,$mb]})"
    printf '%-8s %-8s %-22s %-18s %s%s\n' "$p" "$mb MB" "$tm ($tl-$th)" "$pm ($pl-$ph)" \
      "$((pm - base))" "$note"
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$p" "$mb" "$tl" "$th" "$((pm - base))" "$tm" "$pm" \
      >> "$tsv"
  done
done
echo "Wrote $tsv"
