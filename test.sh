#!/usr/bin/env bash
# Installs what the build needs (Debian 12, as root), builds in build/ and runs every test.
#   ./test.sh              Release build in build/
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")"

build=build
configure=(-DCMAKE_BUILD_TYPE=Release)
case "${1:-}" in
  "") ;;
  --sanitize)
    build=build-sanitize
    configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRELTA_SANITIZE=ON)
    # Qt and fontconfig keep caches until exit that LeakSanitizer would report as leaks.
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac

source scripts/packages.sh
EnsurePackages "${BUILD_PACKAGES[@]}" "${E2E_PACKAGES[@]}" "${PEER_PACKAGES[@]}" \
  "${PACKAGE_PACKAGES[@]}"
UseCompilerCache

cmake -S . -B "$build" "${configure[@]}" "${CACHE_LAUNCHER[@]}"
cmake --build "$build" -j "$(nproc)"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
