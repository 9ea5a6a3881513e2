#!/usr/bin/env bash
# Draws the plots of docs/benchmarks.md into docs/img/ from the figures in docs/bench-data/.
#   scripts/plots.sh
# Needs gnuplot (Debian's gnuplot-nox; run as root, the script installs it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/packages.sh"
EnsurePackages "${PLOT_PACKAGES[@]}"

data="$root/docs/bench-data"
mkdir -p "$root/docs/img"
# Every program named in startup.tsv gets a line of its own.
programs=$(awk -F'\t' '!/^#/ && $1 != "program" {print $1}' "$data/startup.tsv" | sort -u | xargs)
gnuplot -e "data='$data'; img='$root/docs/img'; programs='$programs'" "$root/scripts/plots.gp"
echo "Wrote docs/img/startup.png, waits.png and cli.png"
