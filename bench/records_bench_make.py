"""Writes the GenBank and EMBL files of bench/records_bench.sh with Biopython:

    records_bench_make.py PATH BASES GENES

One circular bacterial-like record of BASES bases, from a fixed seed: GENES genes on either
strand, each an ATG, random sense codons and a stop codon (300 to 1,500 bases), between random
stretches; each gene a CDS feature with a locus tag, a product, codon_start, transl_table 11 and
its /translation, as NCBI annotates a bacterial genome, and one source feature. PATH.gb is
GenBank, PATH.embl the same record as EMBL.
"""
import random
import sys

from Bio import SeqIO
from Bio.Seq import Seq
from Bio.SeqFeature import SeqFeature, SimpleLocation
from Bio.SeqRecord import SeqRecord

STOPS = {"TAA", "TAG", "TGA"}
SENSE = [a + b + c for a in "ACGT" for b in "ACGT" for c in "ACGT" if a + b + c not in STOPS]


def main(path, bases, genes):
    rng = random.Random(20261218)
    room = bases // genes
    pieces, features, at = [], [], 0
    for number in range(genes):
        codons = rng.randrange(100, min(500, room // 3 - 10))
        gene = "ATG" + "".join(rng.choice(SENSE) for _ in range(codons - 2)) + rng.choice(sorted(STOPS))
        gap = "".join(rng.choice("ACGT") for _ in range(room - len(gene)))
        strand = 1 if rng.random() < 0.5 else -1
        text = gene if strand == 1 else str(Seq(gene).reverse_complement())
        start = at + len(gap) // 2
        pieces += [gap[: len(gap) // 2], text, gap[len(gap) // 2:]]
        at += room
        features.append(SeqFeature(SimpleLocation(start, start + len(gene), strand), type="CDS", qualifiers={
            "locus_tag": [f"BENCH_{number + 1:05d}"],
            "product": ["hypothetical protein"],
            "codon_start": ["1"],
            "transl_table": ["11"],
            "translation": [str(Seq(gene).translate(table=11, to_stop=True))],
        }))
    sequence = "".join(pieces)
    sequence += "".join(rng.choice("ACGT") for _ in range(bases - len(sequence)))
    source = SeqFeature(SimpleLocation(0, len(sequence), 1), type="source",
                        qualifiers={"organism": ["synthetic construct"], "mol_type": ["genomic DNA"]})
    record = SeqRecord(Seq(sequence), id="BENCH01.1", name="BENCH01",
                       description="Synthetic bacterial-like chromosome, complete genome",
                       features=[source] + features,
                       annotations={"molecule_type": "DNA", "topology": "circular",
                                    "data_file_division": "BCT", "accessions": ["BENCH01"]})
    SeqIO.write(record, path + ".gb", "genbank")
    SeqIO.write(record, path + ".embl", "embl")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
