#!/usr/bin/env bash
# mirelta-seq beside seqkit, EMBOSS and Biopython: the same tasks on the same files, file in and
# file out, whole process (timed from fork to exit by bench/cli_bench_run.c), warm cache, the
# fastest of 5 runs and the peak resident memory of that run. Prints markdown tables; it never
# fails a build.
#
#   bench/cli_bench.sh
#
# Environment:
#   MIRELTA_SEQ          the program (default build/cli/mirelta-seq); when it is missing, only
#                        the peers run
#   MIRELTA_BENCH_DATA   folder of the generated files, kept between runs (default build/cli_bench)
#   MIRELTA_BENCH_RUNS   runs per command (default 5)
#   MIRELTA_BENCH_SIZES  which files: any of one many one.gz many.gz big fastq fastq.gz (default
#                        all seven)
#   MIRELTA_BENCH_TASKS  which tasks: any of revcomp translate1 translate6 find degenerate orfs
#                        stats (default all)
set -uo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
EnsurePackages seqkit emboss python3-biopython gcc gzip bowtie2-examples || exit 0

ours=${MIRELTA_SEQ:-build/cli/mirelta-seq}
data=${MIRELTA_BENCH_DATA:-build/cli_bench}
runs=${MIRELTA_BENCH_RUNS:-5}
sizes=${MIRELTA_BENCH_SIZES:-one many one.gz many.gz big fastq fastq.gz}
# The genome the FASTQ reads are drawn from: phage lambda, as bowtie2-examples ships it.
genome=/usr/share/doc/bowtie2/examples/reference/lambda_virus.fa.gz
python=/usr/bin/python3  # Debian's, which has python3-biopython
biopython_script=$PWD/bench/cli_bench_biopython.py
# A run slower than this many seconds is the last of its command (its figure says so).
slow_seconds=30
pattern=GATTACAGCC  # a 10-mer that cannot overlap itself
# In the FASTQ reads: a 10-mer that cannot overlap itself, three times on lambda's one strand
# and never on the other.
fastq_pattern=GGTGGATGGC
degenerate_pattern=GAYTACANCC  # the same with two IUPAC codes (Y: C or T, N: any base)
read -r -a tasks <<< "${MIRELTA_BENCH_TASKS:-revcomp translate1 translate6 translate11 find degenerate orfs orfs300 stats}"

have_ours=1
[[ -x $ours ]] || have_ours=0
mkdir -p "$data/out"
data=$(cd "$data" && pwd)
out=$data/out
timer=$data/cli_bench_run
cc -O2 -o "$timer" bench/cli_bench_run.c || { echo "cannot build $timer" >&2; exit 0; }

declare -A file_of=(
  [one]=one_record_100MB.fasta [many]=10000_records_100MB.fasta
  [one.gz]=one_record_100MB.fasta.gz [many.gz]=10000_records_100MB.fasta.gz
  [big]=one_record_1GB.fasta
  [fastq]=lambda_150bp_reads_100MB.fastq [fastq.gz]=lambda_150bp_reads_100MB.fastq.gz
)
declare -A title_of=(
  [one]="100 MB, one record" [many]="100 MB, 10,000 records"
  [one.gz]="100 MB, one record, gzip -6" [many.gz]="100 MB, 10,000 records, gzip -6"
  [big]="1 GB, one record"
  [fastq]="FASTQ, 100 MB, 150-base reads of phage lambda"
  [fastq.gz]="FASTQ, 100 MB, 150-base reads of phage lambda, gzip -6"
)

# make_fasta PATH BASES RECORDS: random bases from a fixed seed, about 1 in 64 lower case and 1 in
# 64 N, in 60-column lines.
make_fasta() {
  "$python" - "$@" <<'EOF'
import random
import sys

path, bases, records = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(20261216)
table = bytes(b"ACGT"[i % 4] if i < 248 else b"acgt"[i % 4] if i < 252 else ord("N")
              for i in range(256))
chunk_lines = 100_000
with open(path + ".part", "wb") as out:
    for record in range(records):
        out.write(b">r%05d random bases, seed 20261216\n" % (record + 1))
        left = bases // records
        while left:
            size = min(left, 60 * chunk_lines)
            block = rng.randbytes(size).translate(table)
            out.write(b"\n".join(block[i:i + 60] for i in range(0, size, 60)) + b"\n")
            left -= size
import os
os.rename(path + ".part", path)
EOF
}

# make_fastq PATH BYTES GENOME: 150-base reads drawn from the gzip FASTA GENOME at random
# positions, on either strand, from a fixed seed, until the file holds BYTES; qualities Phred+33
# from 2 to 41, most of them 30 and above, as a short-read run gives them.
make_fastq() {
  "$python" - "$@" <<'EOF'
import gzip
import os
import random
import sys

path, size, genome_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with gzip.open(genome_path, "rb") as file:
    genome = b"".join(line.strip() for line in file if not line.startswith(b">")).upper()
rng = random.Random(20261217)
complement = bytes.maketrans(b"ACGTN", b"TGCAN")
# Each random byte picks a quality: 1 in 8 from 2-29, the rest from 30-41.
quality_table = bytes(33 + (2 + i % 28 if i < 32 else 30 + i % 12) for i in range(256))
length = 150
written = 0
with open(path + ".part", "wb") as out:
    number = 0
    while written < size:
        number += 1
        start = rng.randrange(len(genome) - length + 1)
        read = genome[start:start + length]
        strand = "+" if rng.random() < 0.5 else "-"
        if strand == "-":
            read = read.translate(complement)[::-1]
        quality = rng.randbytes(length).translate(quality_table)
        record = b"@lambda_%07d pos=%d strand=%s\n%s\n+\n%s\n" % (
            number, start + 1, strand.encode(), read, quality)
        out.write(record)
        written += len(record)
os.rename(path + ".part", path)
EOF
}

# make_file SIZE: the file of that size, unless an earlier run left it.
make_file() {
  local path=$data/${file_of[$1]}
  [[ -s $path ]] && return
  case $1 in
    *.gz) make_file "${1%.gz}" ;;
  esac
  echo "Making $path" >&2
  case $1 in
    one) make_fasta "$path" 100000000 1 ;;
    many) make_fasta "$path" 100000000 10000 ;;
    big) make_fasta "$path" 1000000000 1 ;;
    fastq) make_fastq "$path" 100000000 "$genome" ;;
    *.gz) gzip -6 -c "$data/${file_of[${1%.gz}]}" > "$path.part" && mv "$path.part" "$path" ;;
  esac
}

# command_for TOOL TASK INPUT OUTPUT: sets `command` to what TOOL runs for TASK, or fails when
# TOOL has no such task or is left out at this size.
command_for() {
  local tool=$1 task=$2 input=$3 output=$4
  case $tool:$task in
    mirelta-seq:revcomp) command=("$ours" revcomp -q -o "$output" "$input") ;;
    mirelta-seq:translate1) command=("$ours" translate --frame 1 -q -o "$output" "$input") ;;
    mirelta-seq:translate6) command=("$ours" translate --frame 6 -q -o "$output" "$input") ;;
    mirelta-seq:translate11) command=("$ours" translate --table 11 -q -o "$output" "$input") ;;
    # Both strands, as the peers search.
    mirelta-seq:find) command=("$ours" find "$search" --both-strands -q -o "$output" "$input") ;;
    mirelta-seq:degenerate) command=("$ours" find "$degenerate_pattern" --degenerate --both-strands
                                     -q -o "$output" "$input") ;;
    mirelta-seq:orfs) command=("$ours" orfs -q -o "$output" "$input") ;;
    mirelta-seq:orfs300) command=("$ours" orfs --both-strands --min-length 300 -q -o "$output"
                                  "$input") ;;
    mirelta-seq:stats) command=("$ours" stats -q -o "$output" "$input") ;;
    seqkit:revcomp) command=(seqkit seq -t dna -r -p -o "$output" "$input") ;;
    seqkit:translate1) command=(seqkit translate -t dna -f 1 -o "$output" "$input") ;;
    seqkit:translate6) command=(seqkit translate -t dna -f 6 -o "$output" "$input") ;;
    seqkit:translate11) command=(seqkit translate -t dna -T 11 -o "$output" "$input") ;;
    seqkit:find) command=(seqkit locate -t dna -i -p "$search" -o "$output" "$input") ;;
    seqkit:degenerate) command=(seqkit locate -t dna -i -d -p "$degenerate_pattern" -o "$output"
                                "$input") ;;
    seqkit:stats) command=(seqkit fx2tab -n -l -g -B A -B C -B G -B T -o "$output" "$input") ;;
    emboss:revcomp) command=(revseq -sequence "$input" -outseq "$output" -auto) ;;
    emboss:translate1) command=(transeq -sequence "$input" -outseq "$output" -frame 1 -auto) ;;
    emboss:translate6) command=(transeq -sequence "$input" -outseq "$output" -frame 6 -auto) ;;
    emboss:translate11) command=(transeq -sequence "$input" -outseq "$output" -table 11 -auto) ;;
    emboss:find) command=(fuzznuc -sequence "$input" -pattern "$pattern" -complement
                          -outfile "$output" -auto) ;;
    emboss:degenerate) command=(fuzznuc -sequence "$input" -pattern "$degenerate_pattern"
                                -complement -outfile "$output" -auto) ;;
    # Every size, forward strand only, as mirelta-seq orfs walks.
    emboss:orfs) command=(getorf -sequence "$input" -outseq "$output" -find 3 -minsize 3
                          -maxsize 2000000000 -noreverse -auto) ;;
    # getorf leaves the stop codon out of the length: -minsize 297 is our --min-length 300.
    emboss:orfs300) command=(getorf -sequence "$input" -outseq "$output" -find 3 -minsize 297
                             -maxsize 2000000000 -auto) ;;
    emboss:stats) command=(infoseq -sequence "$input" -only -name -length -pgc
                           -outfile "$output" -auto) ;;
    biopython:degenerate) command=("$python" "$biopython_script" "$task" "$input" "$output"
                                   "$degenerate_pattern") ;;
    biopython:translate11 | biopython:orfs300) return 1 ;;
    biopython:*) command=("$python" "$biopython_script" "$task" "$input" "$output" "$search") ;;
    *) return 1 ;;
  esac
}

# Which tools run at a size, and why the others do not.
tools_for() {
  case $1 in
    one) echo "mirelta-seq seqkit emboss biopython" ;;
    many | big) echo "mirelta-seq seqkit emboss" ;;
    *.gz | fastq) echo "mirelta-seq seqkit" ;;
  esac
}

# task_at SIZE TASK: whether TASK runs at SIZE. The FASTQ reads take the tasks that read them
# as FASTQ: revcomp writes FASTQ, find and stats write tables.
task_at() {
  case $1:$2 in
    fastq*:revcomp | fastq*:find | fastq*:stats) return 0 ;;
    fastq*:*) return 1 ;;
    *) return 0 ;;
  esac
}
skipped_note() {
  case $1 in
    one) ;;
    many | big) echo "Biopython runs on the one-record 100 MB file only (a task takes it minutes)." ;;
    fastq) echo "EMBOSS and Biopython are left out of FASTQ: seqkit is the peer that writes FASTQ back." ;;
    *.gz) echo "EMBOSS reads no gzip file; Biopython runs on the one-record 100 MB file only." ;;
  esac
}

# agreement SIZE: whether mirelta-seq and seqkit give the same results on a FASTQ file where
# their rules agree: revcomp byte for byte (both keep the header line and reverse the quality);
# stats' names (seqkit fx2tab -n writes the whole header line: its first word) and lengths; find's
# matches as name, start, end and strand (seqkit writes positions on the + strand for both).
agreement() {
  local input=$data/${file_of[$1]} ours_out=$out/agree_ours seqkit_out=$out/agree_seqkit
  echo
  echo "Same results as seqkit (${title_of[$1]}):"
  echo
  "$ours" revcomp -q -o "$ours_out" "$input"
  seqkit seq -t dna -r -p -o "$seqkit_out" "$input"
  if cmp -s "$ours_out" "$seqkit_out"; then
    echo "- revcomp: the same bytes ($(wc -c < "$ours_out") bytes)"
  else
    echo "- revcomp: **different bytes**"
  fi
  "$ours" stats -q "$input" | awk -F'\t' 'NR > 1 { print $1 "\t" $2 }' > "$ours_out"
  seqkit fx2tab -n -l "$input" | awk -F'\t' '{ split($1, word, " "); print word[1] "\t" $2 }' > "$seqkit_out"
  if cmp -s "$ours_out" "$seqkit_out"; then
    echo "- stats: the same names and lengths ($(wc -l < "$ours_out") records)"
  else
    echo "- stats: **different names or lengths**"
  fi
  "$ours" find "$fastq_pattern" --both-strands -q "$input" |
    awk -F'\t' 'NR > 1 { print $1 "\t" $2 "\t" $3 "\t" $4 }' | sort > "$ours_out"
  seqkit locate -t dna -i -p "$fastq_pattern" "$input" |
    awk -F'\t' 'NR > 1 { split($1, word, " "); print word[1] "\t" $5 "\t" $6 "\t" $4 }' | sort > "$seqkit_out"
  if cmp -s "$ours_out" "$seqkit_out"; then
    echo "- find $fastq_pattern: the same matches ($(wc -l < "$ours_out"))"
  else
    echo "- find $fastq_pattern: **different matches**"
  fi
  rm -f "$ours_out" "$seqkit_out"
}

# measure_once KEY COMMAND...: one run of a command, the fastest so far kept: seconds[KEY],
# megabytes[KEY] (peak resident of that run), runs_done[KEY]; done[KEY] once it failed or ran
# slower than $slow_seconds. The tools of a task take turns run by run, so that a change in the
# machine's load weighs on all of them alike. Every run starts after `sync`, so that none pays
# for the disk writing of the run before it.
declare -A seconds megabytes runs_done best_micros done
measure_once() {
  local key=$1 result status micros rss
  shift
  [[ -n ${done[$key]:-} ]] && return
  rm -f "$out"/result*
  sync
  result=$("$timer" "$out/stderr" "$@")
  status=$?
  rm -f "$out"/result*
  if ((status != 0)); then
    echo "  $key failed (exit $status): $(head -c 300 "$out/stderr")" >&2
    seconds[$key]=failed
    done[$key]=1
    return
  fi
  read -r micros rss <<< "$result"
  runs_done[$key]=$((${runs_done[$key]:-0} + 1))
  if [[ -z ${best_micros[$key]:-} ]] || ((micros < best_micros[$key])); then
    best_micros[$key]=$micros
    seconds[$key]=$(awk -v m="$micros" 'BEGIN { printf "%.3f", m / 1e6 }')
    megabytes[$key]=$(awk -v k="$rss" 'BEGIN { printf "%.0f", k / 1024 }')
  fi
  ((micros > slow_seconds * 1000000)) && done[$key]=1
}

task_title() {
  case $1 in
    revcomp) echo "reverse complement" ;;
    translate1) echo "translate, frame 1" ;;
    translate6) echo "translate, six frames" ;;
    translate11) echo "translate, frame 1, table 11" ;;
    find) echo "find ${search:-$pattern}, both strands" ;;
    degenerate) echo "find $degenerate_pattern (IUPAC), both strands" ;;
    orfs) echo "ORFs, forward strand" ;;
    orfs300) echo "ORFs of 300 bases or more, both strands" ;;
    stats) echo "stats" ;;
  esac
}

tool_name() {  # the program a tool runs for a task, as the table names it
  case $1:$2 in
    emboss:revcomp) echo revseq ;;
    emboss:translate*) echo transeq ;;
    emboss:find | emboss:degenerate) echo fuzznuc ;;
    emboss:orfs) echo getorf ;;
    emboss:stats) echo infoseq ;;
    seqkit:revcomp) echo "seqkit seq" ;;
    seqkit:translate*) echo "seqkit translate" ;;
    seqkit:find) echo "seqkit locate" ;;
    seqkit:degenerate) echo "seqkit locate -d" ;;
    seqkit:stats) echo "seqkit fx2tab" ;;
    *) echo "$1" ;;
  esac
}

yes_no() { if (($1)); then echo yes; else echo "**no**"; fi; }
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
row() { printf '|'; printf ' %s |' "$@"; echo; }

# figure KEY: "seconds / MB" of a measured command, with its runs when fewer than $runs.
figure() {
  local key=$1
  case ${seconds[$key]:-} in
    "") echo "–" ;;
    failed) echo failed ;;
    *)
      local note=
      ((runs_done[$key] < runs)) && note=" (${runs_done[$key]} run)"
      echo "${seconds[$key]} / ${megabytes[$key]}$note"
      ;;
  esac
}

# report SIZE: mirelta-seq beside the fastest peer on each task, the targets, then every figure.
report() {
  local size=$1 task tool key tools
  local speed_target=5
  [[ $size == *.gz ]] && speed_target=1.5
  tools=$(tools_for "$size")
  echo
  echo "### ${title_of[$size]}"
  echo
  row task "mirelta-seq s" MB "fastest peer" s MB speed-up "≥ ${speed_target}×" "less memory"
  row --- --- --- --- --- --- --- --- ---
  for task in "${tasks[@]}"; do
    task_at "$size" "$task" || continue
    local peer= peer_s= peer_name="–" peer_mb="–" title
    title=$(task_title "$task")
    for tool in $tools; do
      key=$size:$task:$tool
      [[ $tool != mirelta-seq && ${seconds[$key]:-failed} != failed ]] || continue
      if [[ -z $peer ]] || less_than "${seconds[$key]}" "$peer_s"; then
        peer=$tool peer_s=${seconds[$key]}
        peer_name=$(tool_name "$tool" "$task") peer_mb=${megabytes[$key]}
      fi
    done
    key=$size:$task:mirelta-seq
    local ours_s=${seconds[$key]:-not run}
    if [[ $ours_s == failed || $ours_s == "not run" ]]; then
      row "$title" "$ours_s" – "$peer_name" "${peer_s:-–}" "$peer_mb" – – –
    elif [[ -z $peer ]]; then
      row "$title" "$ours_s" "${megabytes[$key]}" – – – – – –
    else
      local ratio fast small
      ratio=$(awk -v p="$peer_s" -v o="$ours_s" 'BEGIN { printf "%.1f", p / (o > 0 ? o : 0.001) }')
      fast=$(awk -v r="$ratio" -v t="$speed_target" 'BEGIN { print (r >= t) }')
      small=$((megabytes[$key] < peer_mb))
      row "$title" "$ours_s" "${megabytes[$key]}" "$peer_name" "$peer_s" "$peer_mb" "${ratio}×" \
        "$(yes_no "$fast")" "$(yes_no "$small")"
    fi
  done
  echo
  echo "Every tool (seconds / MB peak resident; runs when fewer than $runs):"
  echo
  # shellcheck disable=SC2086 # one cell per tool
  row task $tools
  row --- $(sed 's/[^ ]\+/---/g' <<< "$tools")
  for task in "${tasks[@]}"; do
    task_at "$size" "$task" || continue
    local cells=()
    for tool in $tools; do cells+=("$(figure "$size:$task:$tool")"); done
    row "$(task_title "$task")" "${cells[@]}"
  done
  local note
  note=$(skipped_note "$size")
  [[ -n $note ]] && { echo; echo "$note"; }
}

# The time of a process that does nothing, the floor of every figure.
empty_process_ms() {
  local run micros best=
  for ((run = 1; run <= 5; run++)); do
    read -r micros _ < <("$timer" /dev/null true)
    [[ -z $best ]] || ((micros < best)) && best=$micros
  done
  awk -v m="$best" 'BEGIN { printf "%.1f", m / 1e3 }'
}

for size in $sizes; do make_file "$size"; done
cat <<EOF
# mirelta-seq beside seqkit, EMBOSS and Biopython

$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(seqkit version 2>/dev/null), EMBOSS \
$(embossversion -auto 2>/dev/null), Biopython $("$python" -c 'import Bio; print(Bio.__version__)').
Whole process, timed from fork to exit (\`true\` takes $(empty_process_ms) ms so), each run after
\`sync\`, warm cache, fastest of $runs runs (wall time), peak resident memory of that run; file
in, file out.
- Search: $pattern, ignoring case, on both strands: seqkit locate -i, fuzznuc -complement,
  mirelta-seq find --both-strands. The same with IUPAC codes, $degenerate_pattern: seqkit locate
  -i -d, fuzznuc -complement, mirelta-seq find --degenerate --both-strands, Biopython's IUPAC sets in a regular expression.
- ORFs, forward strand: getorf -find 3 -minsize 3 -noreverse (one ORF per stop codon, from the
  first ATG after the previous stop, written as nucleotides); mirelta-seq orfs (every ATG with an
  in-frame stop codon, written as positions); seqkit has none.
- ORFs of 300 bases or more, both strands: getorf -find 3 -minsize 297 (its length leaves the
  stop codon out); mirelta-seq orfs --both-strands --min-length 300.
- Stats: seqkit fx2tab -n -l -g -B A -B C -B G -B T; infoseq -only -name -length -pgc.
- FASTQ: 150-base reads drawn from phage lambda (bowtie2-examples) on both strands, qualities
  Phred+33 2-41; reverse complement beside seqkit seq -r -p (quality reversed too), stats, and
  a search for $fastq_pattern, which lambda holds.
- Biopython: bench/cli_bench_biopython.py, the same tasks as a Biopython user writes them.
EOF
((have_ours)) || echo $'\n'"**$ours is missing: only the peers run.**"

for size in $sizes; do
  input=$data/${file_of[$size]}
  search=$pattern
  [[ $size == fastq* ]] && search=$fastq_pattern
  cat "$input" > /dev/null  # warm the cache
  for task in "${tasks[@]}"; do
    task_at "$size" "$task" || continue
    echo "  ${title_of[$size]}: $task" >&2
    for ((run = 1; run <= runs; run++)); do
      for tool in $(tools_for "$size"); do
        [[ $tool == mirelta-seq ]] && ((!have_ours)) && continue
        command_for "$tool" "$task" "$input" "$out/result" || continue
        measure_once "$size:$task:$tool" "${command[@]}"
      done
      # The floors under a FASTQ file's reverse complement, in turn with it: copying the file
      # and flushing the copy to the disk, as -o does; mirelta-seq writing to standard output
      # (/dev/null), which needs no flush.
      if [[ $size == fastq && $task == revcomp ]] && ((have_ours)); then
        measure_once "$size:$task:copy-and-flush" dd if="$input" of="$out/result" bs=2M conv=fsync
        measure_once "$size:$task:to-stdout" "$ours" revcomp -q "$input"
      fi
    done
  done
  report "$size"
  if [[ -n ${seconds[$size:revcomp:copy-and-flush]:-} ]]; then
    echo
    echo "Floors of the reverse complement, in turn with it (seconds / MB): \`dd bs=2M conv=fsync\`"
    echo "copying the file and flushing it to the disk, as \`-o\` does, $(figure "$size:revcomp:copy-and-flush");"
    echo "mirelta-seq revcomp to standard output (/dev/null: no flush) $(figure "$size:revcomp:to-stdout")."
  fi
  [[ $size == fastq* ]] && ((have_ours)) && agreement "$size"
done
exit 0
