"""Literal reference results that the scenarios compare the program's files and readouts with."""

# The standard genetic code (NCBI table 1): the amino acid of codon i reads down the columns.
AMINO_ACIDS = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG"
FIRST_BASE = "TTTTTTTTTTTTTTTTCCCCCCCCCCCCCCCCAAAAAAAAAAAAAAAAGGGGGGGGGGGGGGGG"
SECOND_BASE = "TTTTCCCCAAAAGGGGTTTTCCCCAAAAGGGGTTTTCCCCAAAAGGGGTTTTCCCCAAAAGGGG"
THIRD_BASE = "TCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAGTCAG"
CODONS = {a + b + c: amino for a, b, c, amino
          in zip(FIRST_BASE, SECOND_BASE, THIRD_BASE, AMINO_ACIDS)}

COMPLEMENT = {"A": "T", "T": "A", "G": "C", "C": "G", "a": "t", "t": "a", "g": "c", "c": "g"}


def cleaned(fasta):
    """The sequence of a FASTA text: no header line, no line breaks, no blanks."""
    body = fasta.split("\n", 1)[1] if fasta.startswith(">") else fasta
    return "".join(body.split())


def reverse(text):
    return text[::-1]


def complement(text):
    return "".join(COMPLEMENT.get(c, c) for c in text)


def translate(text, frame):
    """One letter per three characters of text, read from position `frame` (1, 2 or 3)."""
    letters = []
    for k in range(len(text) // 3):
        start = 3 * k + frame - 1
        codon = text[start:start + 3].upper().replace("U", "T")
        letters.append(CODONS.get(codon, "X"))
    return "".join(letters)


STOP_CODONS = ("TGA", "TAA", "TAG")
ASCII_UPPER = str.maketrans("abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ")


def find_orf(text, start):
    """The first open reading frame from 1-based position `start` on, as (first position,
    length) or None, and the last start codon examined (or None): every ATG is tried in turn,
    and each codon after it in its frame until a stop codon."""
    upper = text.translate(ASCII_UPPER)
    last_start = None
    for first in range(start, len(text) + 1):
        if upper[first - 1:first + 2] != "ATG":
            continue
        last_start = first
        for codon in range(first + 3, len(text) + 1, 3):
            if upper[codon - 1:codon + 2] in STOP_CODONS:
                return (first, codon - first + 3), last_start
    return None, last_start
