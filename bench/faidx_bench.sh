#!/usr/bin/env bash
# mirelta-seq faidx beside samtools faidx (1.16) in the same run, warm cache: building the .fai
# index of a FASTA file of 25 records in 60-column lines at 1 MB, 1 GB and 3 GB, and printing
# 10,000 random regions of it (1 to 5,000 bases each, the same region file for both, their
# outputs compared byte for byte); each the fastest of a few runs, whole process (timed by
# bench/cli_bench_run.c), with its peak resident memory. Prints a markdown table; never fails a
# build. The files are made in a temporary folder (it needs about 4.2 GB free) and removed at the
# end.
#
#   bench/faidx_bench.sh
#
# Environment:
#   MIRELTA_SEQ         the program (default build/cli/mirelta-seq)
#   MIRELTA_BENCH_RUNS  runs per command (default 3)
#   MIRELTA_BENCH_MB    the sizes in MB (default "1 1024 3072")
#   TMPDIR              where the files go (default /tmp)
set -uo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
EnsurePackages samtools gcc || exit 0

ours=${MIRELTA_SEQ:-build/cli/mirelta-seq}
runs=${MIRELTA_BENCH_RUNS:-3}
read -r -a sizes <<< "${MIRELTA_BENCH_MB:-1 1024 3072}"
[[ -x $ours ]] || { echo "no $ours: build it first" >&2; exit 0; }
ours=$(realpath "$ours")
data=$(mktemp -d "${TMPDIR:-/tmp}/mirelta-faidx-bench.XXXXXX")
trap 'rm -rf "$data"' EXIT
timer=$data/cli_bench_run
cc -O2 -o "$timer" bench/cli_bench_run.c || { echo "cannot build $timer" >&2; exit 0; }

# make_fasta PATH MB: 25 records of random bases (fixed seed; 1 in 64 lower case, 1 in 64 N) in
# 60-column lines, lengths a little uneven, made of one random megabyte of lines repeated.
make_fasta() {
  python3 - "$@" <<'PY'
import random
import sys

path, megabytes = sys.argv[1], int(sys.argv[2])
rng = random.Random(20261218)
table = bytes(b"ACGT"[i % 4] if i < 248 else b"acgt"[i % 4] if i < 252 else ord("N")
              for i in range(256))
lines = [bytes(rng.getrandbits(8) for _ in range(60)).translate(table) + b"\n"
         for _ in range(17476)]  # 1 MB of 61-byte lines
block = b"".join(lines)
total_lines = megabytes * (1 << 20) // 61
with open(path, "wb") as out:
    for record in range(25):
        out.write(b">chr%d random bases, seed 20261218\n" % (record + 1))
        count = total_lines // 25 + (record * 7919) % 1000
        while count:
            take = min(count, len(lines))
            out.write(block[:take * 61])
            count -= take
        out.write(b"ACGTACG\n")  # a short last line
PY
}

# make_regions FAI COUNT: random regions of 1 to 5,000 bases within the records.
make_regions() {
  python3 - "$@" <<'PY'
import random
import sys

fai, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
records = [(line.split("\t")[0], int(line.split("\t")[1])) for line in open(fai)]
for _ in range(count):
    name, length = rng.choice(records)
    start = rng.randint(1, length)
    print(f"{name}:{start}-{min(length, start + rng.randint(0, 4999))}")
PY
}

# best SETUP COMMAND...: the fastest of $runs runs, "seconds peak_MB", after one warm-up run;
# SETUP (a shell command, or "true") runs untimed before each.
best() {
  local setup=$1 micros kb best_micros="" best_kb=0 run
  shift
  eval "$setup"
  "$timer" "$data/stderr" "$@" > /dev/null
  for ((run = 0; run < runs; run++)); do
    eval "$setup"
    read -r micros kb < <("$timer" "$data/stderr" "$@")
    if [[ -z $best_micros ]] || ((micros < best_micros)); then
      best_micros=$micros
      best_kb=$kb
    fi
  done
  awk -v us="$best_micros" -v kb="$best_kb" 'BEGIN { printf "%.3f %.1f", us / 1e6, kb / 1024 }'
}

echo "| file | task | samtools faidx | mirelta-seq faidx | speed-up | peak memory (samtools, ours) |"
echo "|---|---|---|---|---|---|"
for mb in "${sizes[@]}"; do
  fasta=$data/genome_${mb}MB.fa
  make_fasta "$fasta" "$mb"
  cat "$fasta" > /dev/null  # warm the page cache
  label="$mb MB, 25 records"
  # Indexing: each run starts without an index.
  read -r theirs their_mb < <(best 'rm -f "$fasta.fai"' samtools faidx "$fasta")
  cp "$fasta.fai" "$data/samtools.fai"
  read -r mine my_mb < <(best 'rm -f "$fasta.fai"' "$ours" faidx "$fasta")
  cmp -s "$fasta.fai" "$data/samtools.fai" || echo "DIFFERENT INDEX at $label" >&2
  awk -v l="$label" -v a="$theirs" -v b="$mine" -v am="$their_mb" -v bm="$my_mb" 'BEGIN {
    printf "| %s | index | %.3f s | %.3f s | %.1f× | %s MB, %s MB |\n", l, a, b, a / b, am, bm }'
  # 10,000 regions through the index just built.
  make_regions "$fasta.fai" 10000 > "$data/regions"
  read -r theirs their_mb < <(best true samtools faidx "$fasta" -r "$data/regions")
  read -r mine my_mb < <(best true "$ours" faidx "$fasta" --region-file "$data/regions")
  samtools faidx "$fasta" -r "$data/regions" > "$data/theirs.out"
  "$ours" faidx "$fasta" --region-file "$data/regions" > "$data/ours.out"
  cmp -s "$data/theirs.out" "$data/ours.out" || echo "DIFFERENT OUTPUT at $label" >&2
  awk -v l="$label" -v a="$theirs" -v b="$mine" -v am="$their_mb" -v bm="$my_mb" 'BEGIN {
    printf "| %s | 10,000 regions | %.3f s | %.3f s | %.1f× | %s MB, %s MB |\n", l, a, b, a / b, am, bm }'
  rm -f "$fasta" "$fasta.fai"
done
