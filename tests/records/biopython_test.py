#!/usr/bin/env python3
"""GenBank and EMBL records as records/ reads them, against Biopython's SeqIO.

    biopython_test.py RECORDS_DUMP MIRELTA_SEQ

Reads every GenBank and EMBL file that python-biopython-doc's tests and emboss-test ship, with
Biopython (SeqIO.parse) and with RECORDS_DUMP (the readers of records/, as JSON lines), and
compares record by record: name, id, description, letters (Biopython writes them in upper case;
records/ keeps them as written), declared length where there are none, and every feature: its
type, its location part by part (start, end, strand, remote accession, the kind of each end,
the operator) and its qualifiers. Then runs `MIRELTA_SEQ format -w 0` on each file (gzip ones
as they are) and compares its header lines with those SeqIO.write(record, ..., "fasta") writes;
and where bedtools is installed, reads back the features of `MIRELTA_SEQ features --bed` from the
records' FASTA with `bedtools getfasta -split -s`, against Biopython's feature.extract, for every
feature of a DNA record whose parts lie in the record, on one strand, in their order on it.
The files on which the two readers differ by design are listed in DIFFERENT with the reason;
for them the test checks that each reader does what the list says.

Exit status: 0 when all agree, 1 with every difference printed, 77 (skipped) without Biopython
or the files.
"""
import glob
import gzip
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import warnings

BIOPYTHON_TESTS = "/usr/share/doc/python-biopython-doc/Tests"
EMBOSS_DATA = "/usr/share/EMBOSS/test/data"

# Files the readers treat differently, by design: what each does, and why.
DIFFERENT = {
    # Both refuse them.
    "xx_after_co.embl": ("both fail", "a CO line inside the header, the feature table after it"),
    "invalid_product.gb.gz": ("both fail", "a quoted qualifier that its feature never closes"),
    "no_origin_no_end.gb": ("both fail", "the file ends inside the feature table"),
    "NC_000932.gb.bgz.gz": ("both fail", "bgzip data compressed again: binary after one inflate"),
    "cor6_6.gb.bgz.gz": ("both fail", "bgzip data compressed again: binary after one inflate"),
    # records/ refuses what Biopython reads with a warning.
    "no_end_marker.gb.gz": ("records fails", "the file ends without the record's '//' line"),
}

# Biopython's classes of positions, as records_dump names the kinds of ends.
FUZZ = {"ExactPosition": "exact", "BeforePosition": "before", "AfterPosition": "after",
        "WithinPosition": "within", "OneOfPosition": "oneof"}


def files():
    """(path, format) of every file to compare."""
    found = []
    for path in sorted(glob.glob(f"{BIOPYTHON_TESTS}/GenBank/*")):
        if path.endswith((".gb", ".gbk", ".gp", ".seq", ".gbwithparts")) or \
                path.endswith((".gb.gz", ".gbk.gz", ".gp.gz", ".seq.gz", ".gbwithparts.gz", ".bgz.gz")):
            found.append((path, "genbank"))
    for path in sorted(glob.glob(f"{BIOPYTHON_TESTS}/EMBL/*.embl*")):
        found.append((path, "embl"))
    for path in sorted(glob.glob(f"{EMBOSS_DATA}/*.genbank")):
        found.append((path, "genbank"))
    for path in sorted(glob.glob(f"{EMBOSS_DATA}/*.embl")):
        found.append((path, "embl"))
    return found


def read_bytes(path):
    with open(path, "rb") as handle:
        data = handle.read()
    return gzip.decompress(data) if path.endswith(".gz") else data


def biopython_records(data, kind):
    """Biopython's records, or the exception it raised."""
    from Bio import SeqIO
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            return list(SeqIO.parse(io.StringIO(data.decode()), kind))
        except Exception as error:  # Biopython's reasons are ValueError, AssertionError, ...
            return error


def ours(dump, data):
    """records_dump's records, or its error."""
    done = subprocess.run([dump], input=data, capture_output=True, check=True)
    lines = [json.loads(line) for line in done.stdout.decode("utf-8", "replace").splitlines()]
    if lines and "error" in lines[-1]:
        return lines[-1]["error"]
    return lines


def location_of(feature):
    """records_dump's form of a Biopython location: operator and parts."""
    location = feature.location
    if location is None:
        return None
    operator = getattr(location, "operator", None)
    parts = [[int(part.start), int(part.end), part.strand, part.ref,
              FUZZ[type(part.start).__name__], FUZZ[type(part.end).__name__]]
             for part in location.parts]
    return {"operator": operator, "parts": parts}


def qualifiers_of(pairs):
    grouped = {}
    for key, value in pairs:
        grouped.setdefault(key, []).append(value)
    return grouped


def compare_record(where, theirs, mine):
    faults = []
    for field in ("name", "id", "description"):
        if getattr(theirs, field) != mine[field]:
            faults.append(f"{where}: {field} {mine[field]!r}, Biopython {getattr(theirs, field)!r}")
    try:
        letters = str(theirs.seq)
    except Exception:  # a record without letters: Biopython knows only their number
        letters = None
    if letters is None:
        if mine["has_sequence"] or mine["length"] != len(theirs):
            faults.append(f"{where}: Biopython has no letters, only a length of {len(theirs)}; "
                          f"records/ has {len(mine['sequence'])} letters, length {mine['length']}")
    elif mine["sequence"].upper() != letters:
        faults.append(f"{where}: letters differ ({len(mine['sequence'])} against {len(letters)})")
    if len(theirs.features) != len(mine["features"]):
        faults.append(f"{where}: {len(mine['features'])} features, Biopython {len(theirs.features)}")
        return faults
    for number, (feature, found) in enumerate(zip(theirs.features, mine["features"]), 1):
        at = f"{where}, feature {number} ({feature.type} {found['location']})"
        if feature.type != found["type"]:
            faults.append(f"{at}: type {found['type']!r}, Biopython {feature.type!r}")
        expected = location_of(feature)
        if expected is None:
            if not found["error"]:
                faults.append(f"{at}: Biopython has no location, records/ reads {found['parts']}")
        elif found["error"] or expected != {"operator": found["operator"], "parts": found["parts"]}:
            faults.append(f"{at}: location {found['operator']} {found['parts']} {found['error']}, "
                          f"Biopython {expected}")
        if dict(feature.qualifiers) != qualifiers_of(found["qualifiers"]):
            faults.append(f"{at}: qualifiers {qualifiers_of(found['qualifiers'])}, "
                          f"Biopython {dict(feature.qualifiers)}")
    return faults


def compare_headers(program, path, theirs):
    """mirelta-seq's FASTA header lines against SeqIO.write's."""
    from Bio import SeqIO
    done = subprocess.run([program, "format", "-w", "0", path], capture_output=True)
    if any(not has_letters(record) for record in theirs):
        # A record without letters is an error for the commands that write sequences.
        if done.returncode != 1 or b"holds no sequence" not in done.stderr:
            return [f"{path}: format of a record without letters: status {done.returncode}, "
                    f"{done.stderr.decode()!r}"]
        return []
    if done.returncode != 0:
        return [f"{path}: mirelta-seq format failed: {done.stderr.decode()!r}"]
    written = io.StringIO()
    SeqIO.write(theirs, written, "fasta-2line")
    expected, got = fasta_records(written.getvalue()), fasta_records(done.stdout.decode())
    if [header for header, _ in got] != [header for header, _ in expected]:
        return [f"{path}: FASTA header lines {[header for header, _ in got][:3]}, "
                f"SeqIO.write's {[header for header, _ in expected][:3]}"]
    if [letters.upper() for _, letters in got] != [letters for _, letters in expected]:
        return [f"{path}: mirelta-seq format's letters differ from SeqIO.write's"]
    return []


def fasta_records(text):
    """(header line, letters) of each record of a FASTA text."""
    records = []
    for line in text.splitlines():
        if line.startswith(">"):
            records.append((line, ""))
        elif records:
            records[-1] = (records[-1][0], records[-1][1] + line)
    return records


def bed_features(record):
    """The features of `record` that a BED12 line gives back joined: parts in the record, of one
    length at least, on one strand, in their order on that strand, none overlapping."""
    chosen = []
    for feature in record.features:
        local = [part for part in feature.location.parts if not part.ref] if feature.location else []
        if not local or max(int(part.end) for part in local) == min(int(part.start) for part in local):
            continue  # no BED line, or one of length 0, which bedtools skips
        chosen.append(feature)  # it has a BED line; whether it reads back whole is decided below
    kept = []
    for feature in chosen:
        parts = feature.location.parts
        if any(part.ref for part in parts):
            kept.append(False)
            continue
        strands = {part.strand for part in parts}
        starts = [int(part.start) for part in parts]
        ordered = starts == sorted(starts) if strands == {1} else starts == sorted(starts, reverse=True)
        spans = sorted((int(part.start), int(part.end)) for part in parts)
        apart = all(end <= start for (_, end), (start, _) in zip(spans, spans[1:]))
        whole = all(int(part.end) > int(part.start) for part in parts)
        kept.append(strands in ({1}, {-1}) and ordered and apart and whole)
    return chosen, kept


def compare_bed(program, path, theirs, folder):
    """Features read back through BED12 and bedtools against Biopython's feature.extract."""
    if any(record.annotations.get("molecule_type") == "protein" or not has_letters(record)
           for record in theirs):
        return [], 0
    # A file of its own for each, as bedtools keeps an index beside the FASTA file.
    name = os.path.basename(path)
    fasta, bed = os.path.join(folder, name + ".fa"), os.path.join(folder, name + ".bed")
    with open(fasta, "wb") as out:
        subprocess.run([program, "format", path], stdout=out, check=True)
    with open(bed, "wb") as out:
        subprocess.run([program, "features", "--bed", path], stdout=out, stderr=subprocess.DEVNULL, check=True)
    done = subprocess.run(["bedtools", "getfasta", "-fi", fasta, "-bed", bed, "-split", "-s", "-tab"],
                          capture_output=True, text=True)
    if done.returncode != 0:
        return [f"{path}: bedtools getfasta failed: {done.stderr.strip()}"], 0
    fetched = [line.split("\t")[1] for line in done.stdout.splitlines()]
    faults, compared, line = [], 0, 0
    for record in theirs:
        chosen, kept = bed_features(record)
        for feature, readable in zip(chosen, kept):
            got = fetched[line] if line < len(fetched) else None
            line += 1
            if not readable:
                continue
            compared += 1
            expected = str(feature.extract(record.seq)).upper()
            if got is None or got.upper() != expected:
                faults.append(f"{path}: {record.id} {feature.type} {feature.location}: BED gives back "
                              f"{(got or '')[:30]!r}..., Biopython extracts {expected[:30]!r}...")
    if line != len(fetched):
        faults.append(f"{path}: {len(fetched)} BED lines read back, {line} features with parts in the record")
    return faults, compared


def has_letters(record):
    try:
        str(record.seq)
        return True
    except Exception:
        return False


def main(arguments):
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    dump, program = arguments
    try:
        import Bio  # noqa: F401
    except ImportError:
        print("skipped: Biopython is not installed (python3-biopython)")
        return 77
    todo = files()
    if not todo:
        print(f"skipped: no files in {BIOPYTHON_TESTS} (python-biopython-doc) or {EMBOSS_DATA}")
        return 77
    faults, records, features, through_bed = [], 0, 0, 0
    bedtools = shutil.which("bedtools")
    scratch = tempfile.TemporaryDirectory()
    for path, kind in todo:
        name = os.path.basename(path)
        data = read_bytes(path)
        theirs = biopython_records(data, kind)
        mine = ours(dump, data)
        expected = DIFFERENT.get(name, ("both read", ""))[0]
        outcome = {(False, False): "both read", (True, False): "biopython fails",
                   (False, True): "records fails", (True, True): "both fail"}[
            (isinstance(theirs, Exception), isinstance(mine, str))]
        if outcome != expected:
            faults.append(f"{name}: {outcome} (Biopython: {theirs if isinstance(theirs, Exception) else 'read'}; "
                          f"records/: {mine if isinstance(mine, str) else 'read'}), expected {expected}")
            continue
        if outcome != "both read":
            continue
        if len(theirs) != len(mine):
            faults.append(f"{name}: {len(mine)} records, Biopython {len(theirs)}")
            continue
        for number, (record, found) in enumerate(zip(theirs, mine), 1):
            faults += compare_record(f"{name}, record {number} ({record.id})", record, found)
            records += 1
            features += len(record.features)
        faults += compare_headers(program, path, theirs)
        if bedtools:
            bed_faults, compared = compare_bed(program, path, theirs, scratch.name)
            faults += bed_faults
            through_bed += compared
    for fault in faults:
        print(fault)
    print(f"{len(todo)} files, {records} records, {features} features compared; "
          + (f"{through_bed} features read back through BED12 and bedtools; " if bedtools
             else "no bedtools: BED12 not read back; ")
          + f"{len(faults)} differences")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
