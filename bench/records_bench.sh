#!/usr/bin/env bash
# GenBank and EMBL records: mirelta-seq beside Biopython's SeqIO and EMBOSS seqret on one 5 Mb
# bacterial-like record with 5,000 CDS features (each with its /translation), which Biopython
# writes (bench/records_bench_make.py), as GenBank and as EMBL. Each process is timed from fork
# to exit (bench/cli_bench_run.c), warm cache, the fastest of the runs and the peak resident
# memory of that run; Biopython's parse is also timed inside its process, without Python's
# start. Then records/ alone in the process (bench/records_bench). Prints markdown tables; it
# never fails a build.
#
#   bench/records_bench.sh
#
# Environment:
#   MIRELTA_SEQ          the program (default build/cli/mirelta-seq)
#   MIRELTA_RECORDS_BENCH  the in-process benchmark (default build/bench/records_bench)
#   MIRELTA_BENCH_DATA   folder of the generated files, kept between runs (default build/records_bench)
#   MIRELTA_BENCH_RUNS   runs per command (default 5)
set -uo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
EnsurePackages emboss python3-biopython gcc || exit 0

ours=${MIRELTA_SEQ:-build/cli/mirelta-seq}
reader_bench=${MIRELTA_RECORDS_BENCH:-build/bench/records_bench}
data=${MIRELTA_BENCH_DATA:-build/records_bench}
runs=${MIRELTA_BENCH_RUNS:-5}
python=/usr/bin/python3  # Debian's, which has python3-biopython
[[ -x $ours ]] || { echo "no $ours: build mirelta-seq first" >&2; exit 0; }
mkdir -p "$data/out"
data=$(cd "$data" && pwd)
out=$data/out
timer=$data/cli_bench_run
cc -O2 -o "$timer" bench/cli_bench_run.c || { echo "cannot build $timer" >&2; exit 0; }

base=$data/bacterial_5Mb
if [[ ! -s $base.gb || ! -s $base.embl ]]; then
  echo "Making $base.gb and $base.embl" >&2
  "$python" bench/records_bench_make.py "$base" 5000000 5000 || exit 0
fi

# best COMMAND...: runs it $runs times; prints "milliseconds peak-MB" of the fastest run.
best() {
  local run fastest="" memory="" micros kb
  for ((run = 0; run < runs; run++)); do
    read -r micros kb < <("$timer" "$out/stderr" "$@") || { echo "failed: $* ($(head -c 300 "$out/stderr"))"; return; }
    if [[ -z $fastest ]] || ((micros < fastest)); then fastest=$micros memory=$kb; fi
  done
  awk -v us="$fastest" -v kb="$memory" 'BEGIN { printf "%.0f ms, %.0f MB", us / 1000, kb / 1024 }'
}

# inner FORMAT INPUT: the fastest of Biopython's parse times measured inside its process.
inner() {
  local run fastest=""
  for ((run = 0; run < runs; run++)); do
    "$python" bench/records_bench_biopython.py parse "$1" "$2" "$out/parse.txt" || return
    local ms; ms=$(cat "$out/parse.txt")
    if [[ -z $fastest ]] || awk -v a="$ms" -v b="$fastest" 'BEGIN { exit !(a < b) }'; then fastest=$ms; fi
  done
  printf '%.0f ms' "$fastest"
}

echo "## GenBank and EMBL: one 5 Mb record with 5,000 CDS features"
echo
echo "$(basename "$base").gb $(du -m "$base.gb" | cut -f1) MB, .embl $(du -m "$base.embl" | cut -f1) MB;" \
     "$(nproc) cores; mirelta-seq $("$ours" --version | cut -d' ' -f2), Biopython" \
     "$("$python" -c 'import Bio; print(Bio.__version__)'), EMBOSS $(embossversion -auto 2>/dev/null); the fastest of $runs runs."
for kind in genbank embl; do
  extension=${kind/genbank/gb}
  input=$base.$extension
  echo
  echo "### ${kind/genbank/GenBank}" | sed 's/embl/EMBL/'
  echo
  echo "| task | mirelta-seq | Biopython SeqIO | EMBOSS seqret |"
  echo "|---|---|---|---|"
  echo "| read every record and feature | $(best "$ours" records -q -o "$out/records.tsv" "$input") (\`records\`) |" \
       "$(best "$python" bench/records_bench_biopython.py parse "$kind" "$input" "$out/parse.txt");" \
       "parse alone $(inner "$kind" "$input") | — |"
  echo "| features as a table | $(best "$ours" features -q -o "$out/features.tsv" "$input") |" \
       "$(best "$python" bench/records_bench_biopython.py features "$kind" "$input" "$out/features.py.tsv") | — |"
  echo "| features as BED12 | $(best "$ours" features --bed -q -o "$out/features.bed" "$input") | — | — |"
  echo "| FASTA out | $(best "$ours" format -q -o "$out/format.fa" "$input") |" \
       "$(best "$python" bench/records_bench_biopython.py fasta "$kind" "$input" "$out/fasta.py.fa") |" \
       "$(best seqret -sequence "$kind::$input" -outseq "$out/seqret.fa" -auto) |"
done
echo
echo "### records/ alone, in the process"
echo
echo '```'
if [[ -x $reader_bench ]]; then
  "$reader_bench" "$base.gb" "$base.embl" --rounds 20
else
  echo "no $reader_bench: build the target records_bench"
fi
echo '```'
