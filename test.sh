#!/usr/bin/env bash
# Installs what the build needs (Debian 12, as root), builds in build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ make libgtest-dev libbenchmark-dev qt6-base-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
    || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
cd build
ctest --output-on-failure -j "$(nproc)"
