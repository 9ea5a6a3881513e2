#!/usr/bin/env bash
# Draws docs/img/architecture.png, the picture in docs/architecture.md: the build's own target
# graph (`cmake --graphviz`, filtered by CMakeGraphVizOptions.cmake) rendered by Graphviz.
#   scripts/architecture.sh [BUILD_DIR]    a configured build folder, build/ by default
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
output=docs/img/architecture.png
if [[ ! -f $build/CMakeCache.txt ]]; then
  echo "no configured build in $build: run cmake -S . -B $build first" >&2
  exit 1
fi
source scripts/packages.sh
EnsurePackages graphviz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --graphviz="$work/targets.dot" "$build" >/dev/null
# Without CMake's legend (docs/architecture.md tells the shapes and lines apart), and each of
# our libraries named with its folder.
awk '/^subgraph clusterLegend/ { skip = 1 } skip && /^}$/ { skip = 0; next } !skip' \
  "$work/targets.dot" |
  sed -E 's|label = "mirelta_([a-z]+)"|label = "mirelta_\1\\n\1/"|' >"$work/graph.dot"
mkdir -p "$(dirname "$output")"
dot -Tpng -Gdpi=80 -Nfontname=sans-serif -Efontname=sans-serif "$work/graph.dot" -o "$output"
echo "wrote $output ($(du -k "$output" | cut -f1) kB)"
