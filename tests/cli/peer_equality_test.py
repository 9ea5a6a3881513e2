"""mirelta-seq beside seqkit and EMBOSS on real sequences that Debian ships, where their rules
agree: the reverse complement, the translation of complete codons (by NCBI's tables too), the
start positions of patterns that cannot overlap themselves, the matches of find --both-strands
(with and without --degenerate) against those of seqkit locate (-d) that a walk from match to
match takes, and the ORFs that getorf -find 3 reports on either strand, by a table's start and
stop codons too; and on FASTQ reads drawn from the sequences, the reverse complement byte for
byte and the names and lengths of stats against seqkit.

    peer_equality_test.py MIRELTA_SEQ FASTA...

The FASTA files (one record each) are joined into one file of several records for mirelta-seq,
so its rows must also land in the right record; each peer reads one record at a time. Exits 77
(skipped) with the reason when a peer or a data file is missing.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
PEERS = {"seqkit": "seqkit", "revseq": "emboss", "transeq": "emboss", "fuzznuc": "emboss",
         "getorf": "emboss"}
# Mixed case on purpose (every search ignores case); none of them overlaps itself, so a walk
# that resumes after each match and a peer that reports every match find the same starts.
PATTERNS = ["GATC", "cCaGt", "TTAGGC", "acgtt"]
STOPS = ("TAA", "TAG", "TGA")


def run(*command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} exited {result.returncode}: {result.stderr}")
    return result.stdout


def read_fasta(text):
    """[(header without '>', sequence)]: a record's lines joined, blanks removed."""
    records = []
    for line in text.splitlines():
        if line.startswith(">"):
            records.append([line[1:], []])
        elif records:
            records[-1][1].append("".join(line.split()))
    return [(header, "".join(lines)) for header, lines in records]


def rows(table):
    """The rows of a tab-separated table, its header line left out."""
    return [line.split("\t") for line in table.splitlines()[1:] if line]


def overlaps_itself(pattern):
    p = pattern.upper()
    return any(p[:k] == p[-k:] for k in range(1, len(p)))


def is_orf(sequence, start, end):
    """Whether 1-based start to end is ATG, codons without a stop, then a stop codon."""
    codons = [sequence[q:q + 3].upper() for q in range(start - 1, end, 3)]
    return (len(codons) >= 2 and codons[0] == "ATG" and codons[-1] in STOPS
            and not any(codon in STOPS for codon in codons[:-1]))


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"position {i + 1}: {a[i:i + 10]!r} against {b[i:i + 10]!r}"
    return f"lengths {len(a)} and {len(b)}"


class Checks:
    def __init__(self):
        self.failed = 0

    def equal(self, what, ours, theirs):
        if ours == theirs:
            print(f"ok    {what}")
            return
        self.failed += 1
        if isinstance(ours, str):
            print(f"FAIL  {what}: {first_difference(ours, theirs)}")
        elif isinstance(ours, list):
            print(f"FAIL  {what}: {len(ours)} against {len(theirs)}"
                  f"\n        mirelta-seq only: {sorted(set(ours) - set(theirs))[:10]}"
                  f"\n        peer only: {sorted(set(theirs) - set(ours))[:10]}")
        else:
            print(f"FAIL  {what}: {ours} against {theirs}")


def per_record(table, records, column):
    """The values of one column of mirelta-seq's rows, in their order, per record found by
    name."""
    names = [header.split()[0] for header, _ in records]
    values = {name: [] for name in names}
    for row in table:
        if row[0] not in values:
            raise AssertionError(f"row of an unknown record: {row}")
        values[row[0]].append(column(row))
    return [values[name] for name in names]


def check_reverse_complement(checks, ours, joined, records, files):
    lines = run(ours, "revcomp", "-s", "-q", joined).splitlines()
    for (header, _), ours_line, path in zip(records, lines, files):
        name = header.split()[0]
        seqkit = read_fasta(run("seqkit", "seq", "-t", "dna", "-r", "-p", "-w", "0", path))
        revseq = read_fasta(run("revseq", "-sequence", path, "-outseq", "stdout", "-auto"))
        checks.equal(f"{name}: reverse complement = seqkit seq -r -p", ours_line, seqkit[0][1])
        checks.equal(f"{name}: reverse complement = revseq", ours_line, revseq[0][1])
    checks.equal("one reverse complement per record", len(lines), len(records))


def check_translation(checks, ours, joined, records, files):
    lines = run(ours, "translate", "--frame", "1", "-s", "-q", joined).splitlines()
    for (header, sequence), ours_line, path in zip(records, lines, files):
        name = header.split()[0]
        # Peers differ from each other and from us on a trailing partial codon: compare the
        # complete codons only, and check that we give exactly one letter for each.
        complete = len(sequence) // 3
        checks.equal(f"{name}: one amino acid per complete codon", len(ours_line), complete)
        seqkit = read_fasta(run("seqkit", "translate", "-t", "dna", "-f", "1", "-w", "0", path))
        transeq = read_fasta(run("transeq", "-sequence", path, "-outseq", "stdout",
                                 "-frame", "1", "-auto"))
        checks.equal(f"{name}: frame 1 = seqkit translate -f 1", ours_line,
                     seqkit[0][1][:complete])
        checks.equal(f"{name}: frame 1 = transeq -frame 1", ours_line, transeq[0][1][:complete])


# Tables each peer knows: EMBOSS has NCBI's up to 23, seqkit all but 15, 32 and 33.
TABLES = [1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26, 27, 28, 29,
          30, 31, 32, 33]
TRANSEQ_TABLES = set(TABLES[:TABLES.index(23) + 1])
SEQKIT_TABLES = set(TABLES) - {15, 32, 33}


def check_tables(checks, ours, joined, records, files):
    """The 64 codons by every table, then all six frames of each record by tables 2 and 11.
    transeq's frames -1 to -3 are ours only with -alternative (without it, frame -1 is the
    reverse complement of frame 1's codons); peers differ on a partial codon at the end: we
    write X, transeq the amino acid that its bases decide, seqkit nothing."""
    with tempfile.TemporaryDirectory() as folder:
        codons = os.path.join(folder, "codons.fasta")
        with open(codons, "w") as file:
            file.write(">codons\n" + "".join(a + b + c for a in "TCAG" for b in "TCAG"
                                                for c in "TCAG") + "\n")
        for table in TABLES:
            letters = run(ours, "translate", "--table", str(table), "-s", "-q", codons).strip()
            if table in TRANSEQ_TABLES:
                transeq = read_fasta(run("transeq", "-sequence", codons, "-outseq", "stdout",
                                         "-table", str(table), "-auto"))
                checks.equal(f"table {table}: 64 codons = transeq", letters, transeq[0][1])
            if table in SEQKIT_TABLES:
                seqkit = read_fasta(run("seqkit", "translate", "-T", str(table), codons))
                checks.equal(f"table {table}: 64 codons = seqkit", letters, seqkit[0][1])
    for table in (2, 11):
        for frame in (1, 2, 3, -1, -2, -3):
            lines = run(ours, "translate", "--table", str(table), "--frame", str(frame), "-s",
                        "-q", joined).splitlines()
            for (header, sequence), ours_line, path in zip(records, lines, files):
                name = header.split()[0]
                complete = (len(sequence) - (abs(frame) - 1)) // 3
                checks.equal(f"{name}: table {table} frame {frame}: a letter per 3 bases",
                             len(ours_line), len(sequence) // 3)
                transeq = read_fasta(run("transeq", "-sequence", path, "-outseq", "stdout",
                                         "-table", str(table), "-frame", str(frame),
                                         "-alternative", "-auto"))
                seqkit = read_fasta(run("seqkit", "translate", "-t", "dna", "-T", str(table),
                                        "-f", str(frame), "-w", "0", path))
                checks.equal(f"{name}: table {table} frame {frame} = transeq -alternative",
                             ours_line[:complete], transeq[0][1][:complete])
                checks.equal(f"{name}: table {table} frame {frame} = seqkit translate",
                             ours_line[:complete], seqkit[0][1][:complete])


def check_search(checks, ours, joined, records, files):
    for pattern in PATTERNS:
        assert not overlaps_itself(pattern), pattern
        forward = per_record(rows(run(ours, "find", pattern, "-q", joined)), records,
                             lambda row: int(row[1]))
        # Our complement search does not reverse the pattern: the reversed pattern's complement
        # is what the peers look for on the other strand, reported in forward coordinates.
        other = per_record(rows(run(ours, "find", pattern[::-1], "--complement", "-q", joined)),
                           records, lambda row: int(row[1]))
        for (header, _), path, ours_forward, ours_other in zip(records, files, forward, other):
            name = header.split()[0]
            located = rows(run("seqkit", "locate", "-i", "-p", pattern, path))
            fuzznuc = rows(run("fuzznuc", "-sequence", path, "-pattern", pattern.upper(),
                               "-outfile", "stdout", "-rformat", "excel", "-auto"))
            fuzznuc_other = rows(run("fuzznuc", "-sequence", path, "-pattern", pattern.upper(),
                                     "-complement", "-outfile", "stdout", "-rformat", "excel",
                                     "-auto"))
            checks.equal(f"{name}: starts of {pattern} = seqkit locate, + strand", ours_forward,
                         sorted(int(row[4]) for row in located if row[3] == "+"))
            checks.equal(f"{name}: starts of {pattern} = fuzznuc", ours_forward,
                         sorted(int(row[1]) for row in fuzznuc))
            checks.equal(f"{name}: complement of {pattern[::-1]} = seqkit locate, - strand",
                         ours_other, sorted(int(row[4]) for row in located if row[3] == "-"))
            checks.equal(f"{name}: complement of {pattern[::-1]} = fuzznuc -complement",
                         ours_other, sorted(int(row[1]) for row in fuzznuc_other if row[4] == "-"))
        checks.equal(f"{pattern} occurs in the data", any(forward) and any(other), True)


def walk(starts, length):
    """The starts that a walk resuming just after each match takes from every match's start."""
    taken = []
    for start in sorted(starts):
        if not taken or start >= taken[-1] + length:
            taken.append(start)
    return taken


# Palindromes (GATC, GAATTC), which match on both strands at the same place, and one that
# overlaps itself (TTTT), where seqkit reports every match and each of our strands walks.
BOTH_STRANDS_PATTERNS = ["GATC", "cCaGt", "TTTT", "GAATTC"]
# IUPAC codes: a palindrome (GANTC), codes of two and three bases, and one that overlaps itself.
DEGENERATE_PATTERNS = ["GANTC", "RGATCY", "tgaBNVcA", "WWWW"]


def compare_strands(checks, ours, joined, records, files, pattern, flags):
    """find --both-strands against seqkit locate: on each strand the matches that a walk takes
    from seqkit's, the '-' ones read on their strand, and the rows in order of start, '+'
    first. True when the pattern occurs on both strands."""
    table = per_record(rows(run(ours, "find", "--both-strands", *flags, pattern, "-q", joined)),
                       records, lambda row: (int(row[1]), row[3], row[4].upper()))
    what = " ".join(flags + [pattern])
    seqkit_flags = ["-d"] if "--degenerate" in flags else []
    for (header, _), path, ours_rows in zip(records, files, table):
        name = header.split()[0]
        located = rows(run("seqkit", "locate", "-t", "dna", "-i", *seqkit_flags, "-p", pattern,
                           path))
        for strand in "+-":
            theirs = {int(row[4]): row[6].upper() for row in located if row[3] == strand}
            taken = walk(theirs, len(pattern))
            checks.equal(f"{name}: {what} on {strand} = seqkit locate {' '.join(seqkit_flags)}, "
                         "walked",
                         [(start, match) for start, row_strand, match in ours_rows
                          if row_strand == strand],
                         [(start, theirs[start]) for start in taken])
        checks.equal(f"{name}: {what} rows by start, + first", ours_rows,
                     sorted(ours_rows, key=lambda row: (row[0], row[1] == "-")))
    strands = {row[1] for rows_of in table for row in rows_of}
    return strands == {"+", "-"}


def check_both_strands(checks, ours, joined, records, files):
    for pattern in BOTH_STRANDS_PATTERNS:
        checks.equal(f"{pattern} occurs on both strands",
                     compare_strands(checks, ours, joined, records, files, pattern, []), True)


def check_degenerate(checks, ours, joined, records, files):
    for pattern in DEGENERATE_PATTERNS:
        checks.equal(f"{pattern} occurs on both strands",
                     compare_strands(checks, ours, joined, records, files, pattern,
                                     ["--degenerate"]), True)


def check_orfs(checks, ours, joined, records, files):
    """getorf -find 3 reports, per stop codon, the stretch from the first start codon after the
    previous in-frame stop up to the codon before the stop; we report every start codon that has
    an in-frame stop, up to the first one, stop included. So the outermost of ours per stop codon
    must be getorf's, and every other of ours must end at its own first stop."""
    table = rows(run(ours, "orfs", "-q", joined))
    orfs = per_record(table, records, lambda row: (int(row[1]), int(row[2])))
    for (header, sequence), path, ours_orfs in zip(records, files, orfs):
        name = header.split()[0]
        outermost = {}
        for start, end in ours_orfs:
            outermost[end] = min(start, outermost.get(end, start))
        getorf = []
        text = run("getorf", "-sequence", path, "-outseq", "stdout", "-find", "3", "-minsize",
                   "3", "-maxsize", str(len(sequence)), "-noreverse", "-auto")
        for line in text.splitlines():
            if line.startswith(">"):
                start, end = (int(n) for n in line.split("[")[1].split("]")[0].split(" - "))
                # A stretch that runs to the end of the sequence has no stop codon: not an ORF.
                if end + 3 <= len(sequence):
                    assert sequence[end:end + 3].upper() in STOPS, line
                    getorf.append((start, end + 3))
        checks.equal(f"{name}: outermost ORF per stop codon = getorf -find 3",
                     sorted((start, end) for end, start in outermost.items()), sorted(getorf))
        checks.equal(f"{name}: every ORF is an ATG up to its first in-frame stop codon",
                     ours_orfs,
                     [(start, end) for start, end in ours_orfs if is_orf(sequence, start, end)])
    checks.equal("ORFs occur in the data", any(orfs), True)


def getorf_orfs(path, sequence, minimum, table):
    """getorf -find 3's stretches on both strands that end before a stop codon, as our rows
    would give them: (start, end, strand) with the stop codon included, forward coordinates."""
    text = run("getorf", "-sequence", path, "-outseq", "stdout", "-find", "3", "-minsize",
               str(max(minimum - 3, 3)), "-maxsize", str(len(sequence)), "-table", str(table),
               "-auto")
    found = []
    for line in text.splitlines():
        if not line.startswith(">"):
            continue
        first, last = (int(n) for n in line.split("[")[1].split("]")[0].split(" - "))
        if "(REVERSE SENSE)" in line:
            # first > last: the start codon ends at first, the stop codon lies before last.
            if last - 3 >= 1:
                found.append((last - 3, first, "-"))
        elif last + 3 <= len(sequence):
            found.append((first, last + 3, "+"))
    return found


def check_orfs_by_table(checks, ours, joined, records, files):
    """orfs --both-strands --min-length N, by the window's codons and by tables 2 and 11 with
    their own start codons, beside getorf -find 3 -minsize N - 3 (getorf leaves the stop codon
    out; its table 0 is the standard code with ATG as the only start). Per stop codon getorf
    reports the ORF from the first start codon after the previous stop: the outermost of ours."""
    minimum = 90
    for table, options in ((0, []), (2, ["--table", "2", "--starts", "table"]),
                           (11, ["--table", "11", "--starts", "table"])):
        table_rows = rows(run(ours, "orfs", "--both-strands", "--min-length", str(minimum),
                              *options, "-q", joined))
        found = per_record(table_rows, records,
                           lambda row: (int(row[1]), int(row[2]), row[3]))
        for (header, sequence), path, ours_orfs in zip(records, files, found):
            name = header.split()[0]
            checks.equal(f"{name}: table {table}: every ORF at least {minimum} long",
                         all(end - start + 1 >= minimum for start, end, _ in ours_orfs), True)
            # The stop codon's end is the ORF's end on +, its start on -.
            outermost = {}
            for start, end, strand in ours_orfs:
                key = (end if strand == "+" else start, strand)
                known = outermost.get(key)
                span = end - start
                if known is None or span > known[1] - known[0]:
                    outermost[key] = (start, end)
            ours_outermost = sorted((start, end, strand)
                                    for (_, strand), (start, end) in outermost.items())
            checks.equal(f"{name}: table {table}: outermost ORF per stop codon, both strands, "
                         f"= getorf -find 3 -minsize {minimum - 3}",
                         ours_outermost, sorted(getorf_orfs(path, sequence, minimum, table)))
        checks.equal(f"table {table}: ORFs on both strands occur",
                     {row[3] for row in table_rows}, {"+", "-"})


def check_fastq(checks, ours, joined, records, files):
    """Reads drawn from the records on both strands from a fixed seed, 3 MB of them so that
    records cross the ends of mirelta-seq's 2 MB blocks, and a few as long as a record."""
    rng = random.Random(20261217)
    complement = str.maketrans("ACGTacgt", "TGCAtgca")
    reads = []
    size = 0
    while size < 3 << 20:
        sequence = rng.choice(records)[1]
        length = len(sequence) if rng.random() < 0.001 else rng.randint(1, min(300, len(sequence)))
        start = rng.randrange(len(sequence) - length + 1)
        read = sequence[start:start + length]
        if rng.random() < 0.5:
            read = read.translate(complement)[::-1]
        quality = "".join(chr(33 + rng.randint(2, 41)) for _ in range(length))
        reads.append(f"@read{len(reads) + 1} start={start + 1}\n{read}\n+\n{quality}\n")
        size += len(reads[-1])
    path = os.path.join(os.path.dirname(joined), "reads.fastq")
    with open(path, "w") as file:
        file.write("".join(reads))
    checks.equal("FASTQ reverse complement = seqkit seq -r -p", run(ours, "revcomp", "-q", path),
                 run("seqkit", "seq", "-t", "dna", "-r", "-p", path))
    lengths = [row[:2] for row in rows(run(ours, "stats", "-q", path))]
    seqkit = [[line.split("\t")[0].split()[0], line.split("\t")[1]]
              for line in run("seqkit", "fx2tab", "-n", "-l", path).splitlines()]
    checks.equal("FASTQ stats: names and lengths = seqkit fx2tab -n -l", lengths, seqkit)


def main(ours, *data_files):
    missing = sorted({package for tool, package in PEERS.items() if not shutil.which(tool)})
    if missing:
        print(f"SKIP: the peers are not installed (Debian packages: {' '.join(missing)})")
        return SKIP
    absent = [path for path in data_files if not os.path.isfile(path)]
    if absent or not data_files:
        print(f"SKIP: no sequence file {' '.join(absent)} (Debian package emboss-test)")
        return SKIP
    checks = Checks()
    with tempfile.TemporaryDirectory() as folder:
        records = []
        joined = os.path.join(folder, "all.fasta")
        with open(joined, "w") as all_records:
            for path in data_files:
                with open(path) as file:
                    text = file.read()
                found = read_fasta(text)
                assert len(found) == 1, f"{path}: one record expected, found {len(found)}"
                records += found
                all_records.write(text)
        for check in (check_reverse_complement, check_translation, check_tables, check_search,
                      check_both_strands, check_degenerate, check_orfs, check_orfs_by_table,
                      check_fastq):
            check(checks, ours, joined, records, data_files)
    print(f"{checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
