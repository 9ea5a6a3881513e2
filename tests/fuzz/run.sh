#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for a bounded time; a crash or a difference from the reference
# fails the run and leaves the input in build-fuzz/.
#   tests/fuzz/run.sh [SECONDS_PER_TARGET]   (60 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}

source scripts/packages.sh
EnsurePackages cmake clang libclang-rt-14-dev libisal-dev

cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz -j "$(nproc)"
for target in sequence editor_model piece_table fasta_reader; do
  # New inputs go to a scratch folder; the corpus in the repository only seeds the run.
  scratch=$(mktemp -d)
  echo "Fuzzing ${target} for ${seconds} s"
  if ! "build-fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/ "$scratch" "tests/fuzz/corpus/${target}" 2> "build-fuzz/${target}.log"; then
    tail -n 40 "build-fuzz/${target}.log"
    rm -rf "$scratch"
    echo "FAILED: ${target}_fuzz"
    exit 1
  fi
  grep -E '^Done|stat::number_of_executed_units' "build-fuzz/${target}.log" || true
  rm -rf "$scratch"
done
echo "Fuzzing passed"
