#!/usr/bin/env bash
# Starts Mirelta, optionally on a sequence file: ./mirelta.sh [FILE]
# Installs the Debian packages the build needs (as root; otherwise it prints the command),
# builds a release build in build/ when the sources changed, then runs build/mirelta.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"

packages=(cmake g++ make libgtest-dev libbenchmark-dev qt6-base-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || missing+=("$package")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Mirelta needs these packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
# Rebuilds only what changed, nothing when the sources did not.
cmake --build "$root/build" --target mirelta -j "$(nproc)"

exec "$root/build/mirelta" "$@"
