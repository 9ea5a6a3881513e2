"""The command-line benchmark's tasks written as a Biopython user writes them, file in and file
out, for bench/cli_bench.sh:

    cli_bench_biopython.py TASK INPUT OUTPUT [PATTERN]

TASK is revcomp, translate1, translate6, find (PATTERN on both strands, ignoring case), orfs
(forward strand: from the first ATG after a stop to the next in-frame stop) or stats.
"""
import re
import sys

from Bio import SeqIO
from Bio.Seq import Seq
from Bio.SeqRecord import SeqRecord
from Bio.Data.IUPACData import ambiguous_dna_values

def codons(sequence, start):
    """sequence[start:] cut to whole codons, so that translate() warns of no partial codon."""
    end = start + (len(sequence) - start) // 3 * 3
    return sequence[start:end]


def translations(record, frames):
    reverse = record.seq.reverse_complement()
    for frame in frames:
        strand = record.seq if frame > 0 else reverse
        protein = codons(strand, abs(frame) - 1).translate()
        yield SeqRecord(protein, id=f"{record.id}_frame{frame}", description="")


def write_orfs(record, out):
    """Per forward frame, each stretch between stop codons that holds an ATG: 1-based start of
    that ATG and end of the stop codon."""
    text = str(record.seq).upper()
    for frame in range(3):
        protein = str(Seq(codons(text, frame)).translate())
        codon = 0
        for piece in protein.split("*")[:-1]:
            start = piece.find("M")  # ATG is the standard code's only codon for M
            if start >= 0:
                begin = frame + 3 * (codon + start) + 1
                end = frame + 3 * (codon + len(piece)) + 3
                out.write(f"{record.id}\t{begin}\t{end}\t{end - begin + 1}\n")
            codon += len(piece) + 1


def write_matches(record, pattern, out):
    text = str(record.seq).upper()
    other = str(Seq(pattern).reverse_complement())
    for strand, wanted in (("+", pattern.upper()), ("-", other.upper())):
        at = text.find(wanted)
        while at >= 0:
            out.write(f"{record.id}\t{strand}\t{at + 1}\t{at + len(wanted)}\n")
            at = text.find(wanted, at + 1)


def write_degenerate_matches(record, pattern, out):
    """IUPAC codes as Biopython's sets of bases in a regular expression, every match (a
    look-ahead) on both strands. nt_search does the same but copies the rest of the sequence
    for each match: minutes on 100 MB."""
    text = str(record.seq).upper()
    other = str(Seq(pattern).reverse_complement())
    for strand, wanted in (("+", pattern.upper()), ("-", other.upper())):
        expression = "".join(f"[{ambiguous_dna_values[code]}]" for code in wanted)
        for match in re.finditer(f"(?={expression})", text):
            at = match.start()
            out.write(f"{record.id}\t{strand}\t{at + 1}\t{at + len(wanted)}\n")


def main(task, source, target, pattern=""):
    records = SeqIO.parse(source, "fasta")
    if task == "revcomp":
        SeqIO.write((record.reverse_complement(id=record.id, description="") for record in records),
                    target, "fasta")
        return
    if task in ("translate1", "translate6"):
        frames = (1,) if task == "translate1" else (1, 2, 3, -1, -2, -3)
        SeqIO.write((protein for record in records for protein in translations(record, frames)),
                    target, "fasta")
        return
    with open(target, "w") as out:
        for record in records:
            if task == "find":
                write_matches(record, pattern, out)
            elif task == "degenerate":
                write_degenerate_matches(record, pattern, out)
            elif task == "orfs":
                write_orfs(record, out)
            elif task == "stats":
                text = record.seq.upper()
                counts = [text.count(base) for base in "ACGT"]
                gc = 100 * (counts[1] + counts[2]) / max(len(text), 1)
                out.write(f"{record.id}\t{len(text)}\t"
                          + "\t".join(map(str, counts)) + f"\t{gc:.2f}\n")
            else:
                sys.exit(f"unknown task {task}")


if __name__ == "__main__":
    main(*sys.argv[1:])
