#!/usr/bin/env bash
# Starts Mirelta, optionally on a sequence file: ./mirelta.sh [FILE]
# Installs the Debian packages the build needs (as root; otherwise it prints the command),
# builds a release build in build/ when the sources changed (the window and mirelta-seq), then
# runs build/mirelta.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"

source "$root/scripts/packages.sh"
EnsurePackages "${BUILD_PACKAGES[@]}"

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# Rebuilds only what changed, nothing when the sources did not.
cmake --build "$root/build" --target mirelta mirelta-seq -j "$(nproc)"

exec "$root/build/mirelta" "$@"
