"""File > Open Record... as a person works it: a bgzip genome chosen in the file dialog, its
records narrowed by the filter, a region typed, and the Input then holding exactly the bases that
samtools faidx prints for that region; then a GenBank record by its id.
    dbus-run-session -- python3 open_record.py MIRELTA
"""
import os
import random
import subprocess
import sys
import tempfile

import pyatspi

from desktop import Desktop, Failures, choose_file, find, text_becomes, wait_for


def write_genome(path):
    """Four records of uneven lengths, lower case and N runs, in 60-column lines."""
    rng = random.Random(17)
    with open(path, "w") as out:
        for number, length in enumerate([700, 1234, 61, 5000], start=1):
            bases = "".join(rng.choice("ACGTacgtNN") for _ in range(length))
            out.write(f">chr{number} test chromosome {number}\n")
            for at in range(0, length, 60):
                out.write(bases[at:at + 60] + "\n")


def samtools_bases(path, region):
    printed = subprocess.run(["samtools", "faidx", path, region], check=True,
                             capture_output=True, text=True).stdout
    return "".join(printed.splitlines()[1:])


def open_record(desktop, app, path, keys_in_filter, region):
    """Ctrl+Shift+O, the file, then the filter and the region typed, and Enter."""
    choose_file(desktop, "ctrl+shift+o", "^Open$", path)
    desktop.window("^Open Record")
    desktop.type(keys_in_filter)
    wait_for("the filter typed", lambda: find(app, "Filter", pyatspi.ROLE_TEXT) is not None)
    desktop.key("alt+r", "ctrl+a")
    desktop.type(region)
    region_field = find(app, "Region", pyatspi.ROLE_TEXT)
    text_becomes(region_field, region)
    desktop.key("Return")
    desktop.window_gone("^Open Record")
    desktop.window("^Mirelta$")


def main(binary):
    failures = Failures()
    with tempfile.TemporaryDirectory() as folder, Desktop() as desktop:
        os.environ["XDG_CACHE_HOME"] = desktop.env["XDG_CACHE_HOME"] = os.path.join(folder, "cache")
        plain = os.path.join(folder, "genome.fa")
        write_genome(plain)
        subprocess.run(["bgzip", "-k", plain], check=True)
        packed = plain + ".gz"
        region = "chr2:1,101-1,234"
        expected = samtools_bases(packed, "chr2:1101-1234")

        app = desktop.start_program(binary)
        editor = find(app, "Input", pyatspi.ROLE_TEXT)
        length = find(app, "Length", pyatspi.ROLE_TEXT)
        open_record(desktop, app, packed, "chr2", region)
        with failures.check("a region of a bgzip genome"):
            text_becomes(editor, expected)
            text_becomes(length, str(len(expected)))
            # The index was written beside the file, as samtools writes it.
            assert os.path.exists(packed + ".fai") and os.path.exists(packed + ".gzi")

        record = os.path.join(folder, "plasmid.gb")
        with open(record, "w") as out:
            out.write("LOCUS       PEX1                      40 bp    DNA     circular SYN "
                      "18-DEC-2026\nDEFINITION  Example plasmid pEX1.\nACCESSION   PX000001\n"
                      "VERSION     PX000001.1\nFEATURES             Location/Qualifiers\n"
                      "     CDS             join(3..8,12..20)\n                     /gene=\"exA\"\n"
                      "ORIGIN\n        1 ccatgaaata gatgaaatag ttaaccctta gggtttaacc\n//\n")
        open_record(desktop, app, record, "plasmid", "PX000001.1:3-20")
        with failures.check("a region of a GenBank record"):
            text_becomes(editor, "atgaaatagatgaaatag")
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
