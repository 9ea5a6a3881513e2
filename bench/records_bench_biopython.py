"""bench/records_bench.sh's tasks written as a Biopython user writes them, file in and file out:

    records_bench_biopython.py TASK FORMAT INPUT OUTPUT

TASK is parse (every record read, with its features; how long SeqIO.parse took is written to
OUTPUT in milliseconds), features (a row per feature: record, type, start, end, strand, location,
name, as mirelta-seq features writes them) or fasta (SeqIO.write as FASTA). FORMAT is genbank or
embl.
"""
import sys
import time

from Bio import SeqIO

STRANDS = {1: "+", -1: "-"}


def name_of(feature):
    for key in ("gene", "locus_tag", "label", "product"):
        if key in feature.qualifiers:
            return feature.qualifiers[key][0]
    return ""


def main(task, kind, path, output):
    with open(output, "w") as out:
        if task == "parse":
            start = time.perf_counter()
            records = list(SeqIO.parse(path, kind))
            out.write(f"{(time.perf_counter() - start) * 1000:.1f}\n")
            assert records
        elif task == "features":
            out.write("record\ttype\tstart\tend\tstrand\tlocation\tname\n")
            for record in SeqIO.parse(path, kind):
                for feature in record.features:
                    location = feature.location
                    out.write(f"{record.id}\t{feature.type}\t{int(location.start) + 1}\t{int(location.end)}\t"
                              f"{STRANDS.get(location.strand, '.')}\t{location}\t{name_of(feature)}\n")
        elif task == "fasta":
            SeqIO.write(SeqIO.parse(path, kind), out, "fasta")
        else:
            raise SystemExit(f"unknown task {task}")


if __name__ == "__main__":
    main(*sys.argv[1:])
