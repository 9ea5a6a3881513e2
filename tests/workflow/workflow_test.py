"""The Snakemake workflow (workflow/Snakefile) run with two cores on a handful of small files:
FASTA and FASTQ, plain and gzip-compressed, one whose name holds a blank and a quote, and a
file that is no sequence, which the workflow leaves alone. Each output must be what mirelta-seq
writes when run by hand on the same file, and the merged table every file's rows once.

    workflow_test.py MIRELTA_SEQ SNAKEFILE

Exits 77 (skipped) with the reason when snakemake is missing.
"""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

FASTA = ">chr1 a test\nATGAAACCCGGGTTTTAAacgtNNatgcccTAGgg\nATGCATGCATGA\n>chr2\nttcatggcctaa\n"
FASTQ = "@r1 desc\nACGTNACGTATGAAATAG\n+\nIIIIIIIIIIIIIIIIII\n@r2\nGGCATTCAT\n+r2\n#########\n"
# File name -> (bytes, gzip-compressed, sample, kind).
FILES = {
    "a.fa": (FASTA, False, "a", "fasta"),
    "b.fasta.gz": (FASTA.replace("chr", "contig"), True, "b", "fasta"),
    "c.fq": (FASTQ, False, "c", "fastq"),
    "d.fastq.gz": (FASTQ.replace("r", "read"), True, "d", "fastq"),
    "e f'g.fa": (">x\nCATGTGATGA\n", False, "e f'g", "fasta"),
}


def run(*command, cwd=None):
    result = subprocess.run(command, capture_output=True, cwd=cwd)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(command)} exited {result.returncode}:\n"
                             f"{result.stderr.decode(errors='replace')}")
    return result.stdout


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    mirelta_seq, snakefile = (os.path.abspath(argument) for argument in sys.argv[1:])
    snakemake = shutil.which("snakemake")
    if not snakemake:
        print("skipped: snakemake is not installed (apt-get install snakemake)")
        return SKIP
    with tempfile.TemporaryDirectory() as folder:
        data = os.path.join(folder, "data")
        results = os.path.join(folder, "results")
        os.mkdir(data)
        for name, (text, compressed, _, _) in FILES.items():
            with open(os.path.join(data, name), "wb") as file:
                file.write(gzip.compress(text.encode()) if compressed else text.encode())
        with open(os.path.join(data, "notes.txt"), "w") as file:
            file.write("not a sequence file\n")

        run(snakemake, "-s", snakefile, "--cores", "2", "--quiet", "--directory", folder,
            "--config", f"input={data}", f"output={results}", f"mirelta_seq={mirelta_seq}")

        failures = []

        def expect(output, *command):
            with open(os.path.join(results, output), "rb") as file:
                got = file.read()
            wanted = run(mirelta_seq, *command)
            if got != wanted:
                failures.append(f"{output}: {got!r} instead of {wanted!r}")

        merged_rows = []
        for name, (_, _, sample, kind) in sorted(FILES.items(), key=lambda item: item[1][2]):
            path = os.path.join(data, name)
            expect(f"{sample}.revcomp.{kind}", "revcomp", "-q", path)
            expect(f"{sample}.frames.fasta", "translate", "--frame", "6", "-q", path)
            expect(f"{sample}.orfs.bed", "orfs", "--bed", "--both-strands", "-q", path)
            table = run(mirelta_seq, "stats", "-q", path).decode().splitlines()
            header = table[0]
            merged_rows += [f"{sample}\t{row}" for row in table[1:]]
        with open(os.path.join(results, "stats.tsv")) as file:
            merged = file.read()
        wanted = "\n".join([f"sample\t{header}"] + merged_rows) + "\n"
        if merged != wanted:
            failures.append(f"stats.tsv: {merged!r} instead of {wanted!r}")
        made = sorted(os.listdir(results))
        if any(name.startswith("notes") for name in made):
            failures.append(f"notes.txt was taken for a sample: {made}")

        # Run again, nothing is out of date: nothing runs.
        again = run(snakemake, "-s", snakefile, "--cores", "2", "--dry-run", "--quiet",
                    "--directory", folder, "--config", f"input={data}", f"output={results}",
                    f"mirelta_seq={mirelta_seq}").decode()
        if "revcomp" in again or "orfs" in again:
            failures.append(f"a second run would run again:\n{again}")

        # A folder without a sequence file, or none at all, fails and says why.
        for missing, reason in ((os.path.join(folder, "empty"), "no FASTA or FASTQ file"),
                                (os.path.join(folder, "absent"), "no such folder")):
            os.makedirs(os.path.join(folder, "empty"), exist_ok=True)
            result = subprocess.run([snakemake, "-s", snakefile, "--cores", "1", "--directory",
                                     folder, "--config", f"input={missing}",
                                     f"output={os.path.join(folder, 'none')}",
                                     f"mirelta_seq={mirelta_seq}"], capture_output=True, text=True)
            if result.returncode == 0 or reason not in result.stdout + result.stderr:
                failures.append(f"{missing}: exit {result.returncode} without '{reason}'")
            if os.path.exists(os.path.join(folder, "none")):
                failures.append(f"{missing}: an output folder was made")

    for failure in failures:
        print("FAIL:", failure)
    if failures:
        return 1
    print(f"the workflow's {len(FILES)} samples match mirelta-seq run by hand")
    return 0


if __name__ == "__main__":
    sys.exit(main())
