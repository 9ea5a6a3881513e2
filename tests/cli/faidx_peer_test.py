"""mirelta-seq faidx beside samtools faidx and fqidx (1.16) and bgzip (htslib): the same index
bytes, or a failure where samtools fails, on hundreds of generated files of every shape the
index rules care about (uneven records, lower case and N runs, names with colons and
descriptions, CR LF, a last line without a line break, blank and empty records, duplicate names,
uneven lines, FASTQ with wrapped and unequal quality); the same .gzi for bgzip files; and the
same output and exit status for thousands of random regions, plain and bgzip, FASTA and FASTQ,
with -i and -w; and for regions past 2^31 in a sparse file.

    faidx_peer_test.py MIRELTA_SEQ [SEED]

Exits 77 (skipped) with the reason when samtools or bgzip is missing.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def run(command, cwd=None):
    return subprocess.run(command, capture_output=True, cwd=cwd)


class Checks:
    def __init__(self):
        self.failed = 0
        self.passed = 0

    def equal(self, what, ours, theirs, detail=""):
        if ours == theirs:
            self.passed += 1
            return True
        self.failed += 1
        if self.failed <= 25:
            print(f"FAIL  {what}: {ours!r:.300} against {theirs!r:.300}{detail}")
        return False


# ---- generated files -------------------------------------------------------------------------

LETTERS = "ACGT"


def sequence(rng, length):
    """Bases with lower-case stretches and N runs now and then."""
    out = []
    while len(out) < length:
        kind = rng.random()
        run_length = rng.randint(1, 40)
        if kind < 0.1:
            out.extend("N" * run_length)
        elif kind < 0.25:
            out.extend(rng.choice("acgtn") for _ in range(run_length))
        else:
            out.extend(rng.choice(LETTERS) for _ in range(run_length))
    return "".join(out[:length])


def name(rng, index):
    """Names with colons, braces-worthy forms and descriptions after a blank."""
    base = rng.choice(["chr", "scaffold_", "seq", "HLA-A*01:01:", "chrUn:", "r"]) + str(index)
    if rng.random() < 0.15:
        base += f":{rng.randint(1, 99)}-{rng.randint(100, 999)}"
    return base


def fasta_record(rng, record_name, length, width, eol):
    header = ">" + record_name
    if rng.random() < 0.4:
        header += rng.choice([" ", "\t", "  "]) + "some description: x=1"
    bases = sequence(rng, length)
    lines = [bases[at:at + width] for at in range(0, len(bases), width)]
    return header + eol + "".join(line + eol for line in lines)


def fastq_record(rng, record_name, length, width, eol):
    bases = sequence(rng, length)
    quality = "".join(chr(rng.randint(33, 74)) for _ in range(length))
    lines = lambda text: "".join(text[at:at + width] + eol for at in range(0, len(text), width))
    plus = "+" + (record_name if rng.random() < 0.3 else "")
    return "@" + record_name + eol + lines(bases) + plus + eol + lines(quality)


def good_file(rng, fastq):
    """A file samtools indexes: records of random sizes and line widths."""
    eol = "\r\n" if rng.random() < 0.15 else "\n"
    records = []
    for index in range(rng.randint(1, 8)):
        length = rng.choice([1, 2, rng.randint(1, 200), rng.randint(200, 3000)])
        width = rng.choice([1, 7, 60, 61, 80, rng.randint(1, 120), 100000])
        make = fastq_record if fastq else fasta_record
        records.append(make(rng, name(rng, index), length, width, eol))
    text = "".join(records)
    if rng.random() < 0.2:
        text = text.rstrip("\r\n")  # a last line without a line break
    return text


def mutate(rng, text):
    """A few random edits that touch what the index rules care about."""
    for _ in range(rng.randint(1, 3)):
        if not text:
            break
        at = rng.randrange(len(text))
        edit = rng.random()
        if edit < 0.25:
            text = text[:at] + "\n" + text[at:]                       # split a line
        elif edit < 0.45:
            line_end = text.find("\n", at)
            if line_end >= 0:
                text = text[:line_end] + text[line_end + 1:]          # join two lines
        elif edit < 0.6:
            text = text[:at] + rng.choice([" ", "\t", "\r", "*", "-", ">", "@", "+"]) + text[at:]
        elif edit < 0.7:
            text = text[:at] + "\n\n" + text[at:]                     # a blank line
        elif edit < 0.8:
            text = text[:at] + text[at + 1:]                          # drop a byte
        elif edit < 0.9:
            # an empty record or a duplicate name
            header = rng.choice([">dup", ">empty", "@dup", ">r0", ">"])
            line_start = text.rfind("\n", 0, at) + 1
            text = text[:line_start] + header + "\n" + text[line_start:]
        else:
            text = text[:at]                                          # cut short
    return text


EDGE_CASES = {
    "uneven records": ">a\nACGTA\nCGTAC\nGG\n>b desc here\nAC\n>c\tx\nACGT\nAC\n",
    "lower case and N runs": ">a\nacgtnnnn\nNNNNac\n",
    "names with colons": ">chr1:10-20\nACGT\n>chr1\nGGGG\n>HLA-A*01:01\nAC\n",
    "no final line break": ">a\nACGTA\nCG",
    "CR LF": ">a\r\nACGTA\r\nCGTAC\r\nGG\r\n>b\r\nAA\r\n",
    "empty records": ">a\n>b\nACGT\n>c\n\n>d\nAC\n",
    "empty last record": ">a\nACGT\n>b\n",
    "empty last record without line break": ">a\nACGT\n>b",
    "record of blanks": ">a\nACGT\n>c\n  \n>d\nAC\n",
    "duplicate names": ">a\nACGT\n>a\nGGGG\n",
    "line longer than the first": ">a\nACG\nACGTA\nAC\n>b\nAA\n",
    "line after a shorter one": ">a\nACGTA\nACG\nAC\n>b\nAA\n",
    "blank line inside": ">a\nACGTA\n\nACG\n>b\nAA\n",
    "blank lines after a record": ">a\nACGTA\nACG\n\n\n>b\nAA\n",
    "blank first line": ">a\n\nACGT\n",
    "leading blank lines": "\n\n>a\nACGT\n",
    "no header": "ACGT\n>a\nAC\n",
    "empty file": "",
    "blanks inside lines": ">a\nAC GT\nACGTA\nAC\n",
    "mixed line breaks": ">a\nACGTA\r\nACGTA\nAC\n",
    "last line longer without line break": ">a\nACGT\nACGTA",
    "fastq": "@r1 desc\nACGT\n+\nIIII\n@r2\nACGTAC\n+r2\nIIIIII\n",
    "fastq wrapped": "@r1\nACGT\nAC\n+\nIIII\nII\n@r2\nAC\n+\nII\n",
    "fastq CR LF": "@r1\r\nACGT\r\n+\r\nIIII\r\n",
    "fastq short quality": "@r1\nACGT\n+\nIII\n@r2\nAC\n+\nII\n",
    "fastq long quality": "@r1\nACGT\n+\nIIIII\n@r2\nAC\n+\nII\n",
    "fastq empty read": "@r\n+\n@s\nAC\n+\nII\n",
    "fastq quality wrapped unequally": "@r\nACGT\nACGT\n+\nIII\nIIIII\n",
    "fastq '@' quality": "@r\nACGT\n+\n@III\n@s\nAC\n+\nII\n",
    "fastq no quality": "@r\nACGT\n+\n",
    "fastq duplicate": "@r1\nAC\n+\nII\n@r1\nAC\n+\nII\n",
}


def index_with(tool, command, folder, text, kind):
    path = os.path.join(folder, f"{tool}.{kind}")
    with open(path, "w", newline="") as out:
        out.write(text)
    result = run(command + [path])
    fai = path + ".fai"
    written = open(fai, "rb").read() if os.path.exists(fai) else None
    for leftover in (path, fai):
        if os.path.exists(leftover):
            os.remove(leftover)
    return result.returncode == 0, written if result.returncode == 0 else None


def check_indexes(checks, ours, folder, rng, count):
    cases = list(EDGE_CASES.items())
    for number in range(count):
        fastq = rng.random() < 0.35
        text = good_file(rng, fastq)
        if number % 3:
            text = mutate(rng, text)
        cases.append((f"generated file {number}", text))
    for what, text in cases:
        fastq = text.lstrip("\n").startswith("@")
        theirs = index_with("samtools", ["samtools", "fqidx" if fastq else "faidx"], folder, text,
                            "fq" if fastq else "fa")
        mine = index_with("mirelta", [ours, "faidx"], folder, text, "fq" if fastq else "fa")
        checks.equal(f"index of {what} ({text[:60]!r})", mine, theirs)


# ---- regions ---------------------------------------------------------------------------------

def regions_of(rng, records, count):
    """Regions that samtools answers without failing: inside, across line ends, past the end,
    starting past the end or at 0, open ended, with commas and braces."""
    regions = []
    for _ in range(count):
        record_name, length = rng.choice(records)
        quoted = "{" + record_name + "}" if ":" in record_name else record_name
        start = rng.randint(1, length)
        end = rng.randint(start, length)
        form = rng.random()
        if form < 0.45:
            regions.append(f"{quoted}:{start}-{end}")
        elif form < 0.55:
            regions.append(f"{quoted}:{start:,}-{end + rng.randint(1, 100):,}")  # past the end
        elif form < 0.62:
            regions.append(f"{quoted}:{start}")
        elif form < 0.67:
            regions.append(f"{quoted}:-{end}")
        elif form < 0.72:
            regions.append(f"{quoted}:{length + rng.randint(1, 9)}-{length + 20}")  # after it
        elif form < 0.76:
            regions.append(f"{quoted}:0-{end}")
        elif form < 0.8:
            regions.append(quoted if ":" in record_name else record_name)
        elif form < 0.85:
            regions.append(f"{quoted}:{start}-")
        else:
            regions.append(f"{quoted}:{start}-{start}")
    return regions


BAD_REGIONS = ["nosuchrecord", "r0:5-3", "r0:x", "r0:1-2x", "{r0", "r0:-1-3", "r0:3 -5", ":1-2",
               "{r0}x", "r0:1--3", ""]


def fetch(tool, command, regions, folder):
    region_file = os.path.join(folder, f"{tool}.regions")
    with open(region_file, "w") as out:
        out.write("".join(region + "\n" for region in regions))
    result = run(command + ["-r", region_file])
    return result.returncode, result.stdout


def check_regions(checks, ours, folder, rng, label, path, fastq, count):
    peer = ["samtools", "fqidx" if fastq else "faidx"]
    for tool_index in (peer, [ours, "faidx"]):
        result = run(tool_index + [path])
        if result.returncode != 0:
            raise AssertionError(f"{tool_index} {path}: {result.stderr.decode()}")
    records = []
    with open(path + ".fai") as fai:
        for line in fai:
            fields = line.split("\t")
            if int(fields[1]) > 0:
                records.append((fields[0], int(fields[1])))
    regions = regions_of(rng, records, count)
    for options in ([], ["-i"], ["-n", "7"], ["-i", "-n", "1"]):
        mine_options = [("-w" if option == "-n" else option) for option in options]
        theirs = fetch("samtools", peer + options + [path], regions, folder)
        mine = fetch("mirelta", [ours, "faidx"] + mine_options + [path], regions, folder)
        if not checks.equal(f"{label}: {len(regions)} regions {' '.join(options)}: status",
                            mine[0], theirs[0]):
            continue
        if mine[1] != theirs[1]:
            ours_lines, their_lines = mine[1].split(b"\n"), theirs[1].split(b"\n")
            first = next((at for at, (a, b) in enumerate(zip(ours_lines, their_lines)) if a != b),
                         min(len(ours_lines), len(their_lines)))
            checks.equal(f"{label}: {len(regions)} regions {' '.join(options)}: line {first + 1}",
                         ours_lines[first - 1:first + 2], their_lines[first - 1:first + 2])
        else:
            checks.equal(f"{label}: regions", True, True)
    # Each region that fails alone, as samtools stops at the first.
    for region in BAD_REGIONS + ["r0:1-3", "{r0}:2-4"]:
        theirs = run(peer + [path, region])
        mine = run([ours, "faidx", path, region])
        checks.equal(f"{label}: region {region!r}", (mine.returncode, mine.stdout),
                     (theirs.returncode, theirs.stdout))


def write_big_file(rng, path, fastq, eol="\n"):
    with open(path, "w", newline="") as out:
        for index in range(12):
            record_name = f"r{index}" if index % 4 else f"chr{index}:1-{index}"
            if index == 0:
                record_name = "r0"
            length = rng.choice([1, 59, 60, 61, rng.randint(100, 20000), rng.randint(20000, 90000)])
            width = rng.choice([60, 61, 70, 1000])
            make = fastq_record if fastq else fasta_record
            out.write(make(rng, record_name, length, width, eol))


def check_gzi(checks, folder, path):
    """bgzip -r and our faidx write the same .gzi; samtools faidx too."""
    ours_gzi = open(path + ".gzi", "rb").read()
    copy = os.path.join(folder, "copy.gz")
    shutil.copyfile(path, copy)
    run(["bgzip", "-r", copy])
    checks.equal(f"{os.path.basename(path)}: .gzi as bgzip -r writes it", ours_gzi,
                 open(copy + ".gzi", "rb").read())
    os.remove(copy + ".gzi")
    run(["samtools", "faidx", copy])
    checks.equal(f"{os.path.basename(path)}: .gzi as samtools faidx writes it", ours_gzi,
                 open(copy + ".gzi", "rb").read())


def check_files(checks, ours, folder, rng, regions):
    for fastq in (False, True):
        for eol in ("\n", "\r\n"):
            kind = ("fq" if fastq else "fa") + ("_crlf" if eol != "\n" else "")
            path = os.path.join(folder, f"regions.{kind}")
            write_big_file(rng, path, fastq, eol)
            check_regions(checks, ours, folder, rng, kind, path, fastq, regions)
            subprocess.run(["bgzip", "-k", "-@1", path], check=True)
            for stale in (path + ".gz.fai", path + ".gz.gzi"):
                if os.path.exists(stale):
                    os.remove(stale)
            # Ours first, so that its .gzi is compared with bgzip's.
            result = run([ours, "faidx", path + ".gz"])
            checks.equal(f"{kind}.gz: index built", result.returncode, 0, result.stderr.decode())
            check_gzi(checks, folder, path + ".gz")
            check_regions(checks, ours, folder, rng, kind + ".gz", path + ".gz", fastq, regions)


def check_beyond_2g(checks, ours, folder, rng):
    """A record longer than 2^31 bases in a sparse file: the bytes are written only where the
    regions read, and the index is written by hand, which both tools then take."""
    path = os.path.join(folder, "sparse.fa")
    length = (1 << 31) + 123457
    header = ">huge\n"
    line_count = -(-length // 60)
    size = len(header) + line_count * 61 - (line_count * 60 - length)
    regions = []
    with open(path, "wb") as out:
        out.truncate(size)
        for window in range(6):
            first_line = rng.randint((1 << 31) // 60 - 1000, line_count - 40)
            if window == 0:
                first_line = line_count - 40  # the record's end
            lines = min(40, line_count - first_line)
            text = "".join(sequence(rng, 60) + "\n" for _ in range(lines))
            if first_line + lines == line_count:
                tail = length - (line_count - 1) * 60
                text = text[:len(text) - 61] + text[len(text) - 61:][:tail] + "\n"
            out.seek(len(header) + first_line * 61)
            out.write(text.encode())
            low = first_line * 60 + 1
            high = min(length, (first_line + lines) * 60)
            for _ in range(20):
                start = rng.randint(low, high)
                regions.append(f"huge:{start}-{rng.randint(start, high)}")
        out.seek(0)
        out.write(header.encode())
    with open(path + ".fai", "w") as fai:
        fai.write(f"huge\t{length}\t{len(header)}\t60\t61\n")
    regions.append(f"huge:{length - 5}-{length + 10}")
    for options in ([], ["-i"]):
        theirs = fetch("samtools", ["samtools", "faidx"] + options + [path], regions, folder)
        mine = fetch("mirelta", [ours, "faidx"] + options + [path], regions, folder)
        checks.equal(f"record of {length} bases: {len(regions)} regions {' '.join(options)}",
                     mine, theirs)
    os.remove(path)


def main(arguments):
    if len(arguments) not in (1, 2):
        print(__doc__, file=sys.stderr)
        return 2
    for tool in ("samtools", "bgzip"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed (Debian packages samtools, tabix)")
            return SKIP
    ours = os.path.abspath(arguments[0])
    seed = int(arguments[1]) if len(arguments) > 1 else 20261218
    rng = random.Random(seed)
    checks = Checks()
    with tempfile.TemporaryDirectory() as folder:
        # The index in the cache would hide what faidx writes beside the file.
        os.environ["XDG_CACHE_HOME"] = os.path.join(folder, "cache")
        check_indexes(checks, ours, folder, rng, 400)
        check_files(checks, ours, folder, rng, 2500)
        check_beyond_2g(checks, ours, folder, rng)
    print(f"seed {seed}: {checks.passed} passed, {checks.failed} failed")
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
