"""Literal reference results that the scenarios compare the program's files with."""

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
