#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for a bounded time, as many at once as there are cores; a crash or a
# difference from the reference fails the run and leaves the input in build-fuzz/.
#   tests/fuzz/run.sh [SECONDS_PER_TARGET]   (60 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}

source scripts/packages.sh
EnsurePackages cmake clang libclang-rt-14-dev libisal-dev ccache
UseCompilerCache

cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ "${CACHE_LAUNCHER[@]}"
cmake --build build-fuzz -j "$(nproc)"

# Runs one target; its log is build-fuzz/TARGET.log.
fuzz() {
  local target=$1 scratch status=0
  # New inputs go to a scratch folder; the corpus in the repository only seeds the run.
  scratch=$(mktemp -d)
  "build-fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/ "$scratch" "tests/fuzz/corpus/${target}" \
    2> "build-fuzz/${target}.log" || status=$?
  rm -rf "$scratch"
  return $status
}

targets=(sequence editor_model piece_table fasta_reader genome records)
declare -A running=()  # pid -> target
failed=()
# Waits for one of the running fuzzers to end and notes whether it failed.
reap() {
  local pid status=0
  wait -n -p pid || status=$?
  ((status == 0)) || failed+=("${running[$pid]}")
  unset "running[$pid]"
}
for target in "${targets[@]}"; do
  while (( ${#running[@]} >= $(nproc) )); do reap; done
  echo "Fuzzing ${target} for ${seconds} s"
  fuzz "$target" &
  running[$!]=$target
done
while (( ${#running[@]} )); do reap; done

for target in "${targets[@]}"; do
  echo "${target}:"
  grep -E '^Done|stat::number_of_executed_units' "build-fuzz/${target}.log" || true
done
if (( ${#failed[@]} )); then
  for target in "${failed[@]}"; do
    tail -n 40 "build-fuzz/${target}.log"
    echo "FAILED: ${target}_fuzz"
  done
  exit 1
fi
echo "Fuzzing passed"
