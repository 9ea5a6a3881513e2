"""Find ORF, then Next ORF again and again, chosen with the mouse from the Find menu, on a FASTA
file with open reading frames in all three frames, one nested in another, one in lower case
and one across a line break: the Sel, From and To readouts and the Input editor's selection,
read as a screen reader reads them, follow the literal reference, through the Next ORF that
stops on a start codon without a stop codon and the one after it that finds nothing at all.
    dbus-run-session -- python3 find_orf.py MIRELTA
"""
import os
import sys
import tempfile

import pyatspi

import reference
from desktop import Desktop, Failures, caret_becomes, choose, find, selection_of, text_becomes

FASTA = ">three frames\nCCATGAAATAGGATGCCC\nTGATTatgtaaGCATGATG TAG\nCAATGGGG\n"


def expected_steps(text):
    """(selection start, selection length) after Find ORF and each Next ORF, up to the first
    that examines no start codon: Next ORF shrinks the selection to its start, then selects the
    ORF found, or else puts the caret before the last start codon examined."""
    steps = []
    position, start, length = 1, 0, 0
    while True:
        length = 0
        orf, last_start = reference.find_orf(text, position)
        if orf:
            start, length = orf[0] - 1, orf[1]
        elif last_start:
            start = last_start - 1
        steps.append((start, length))
        if last_start is None:
            return steps
        position = last_start + 1


def main(binary):
    text = reference.cleaned(FASTA)
    steps = expected_steps(text)
    assert len(steps) >= 6 and steps[-2][1] == 0, "the fixture must end on an ATG without stop"
    failures = Failures()
    with tempfile.TemporaryDirectory() as folder, Desktop() as desktop:
        fasta_path = os.path.join(folder, "orfs.fasta")
        with open(fasta_path, "w") as fasta:
            fasta.write(FASTA)
        app = desktop.start_program(binary, fasta_path)
        editor = find(app, "Input", pyatspi.ROLE_TEXT)
        text_becomes(editor, text)
        readouts = [find(app, name, pyatspi.ROLE_TEXT) for name in ("Sel", "From", "To")]
        for number, (start, length) in enumerate(steps):
            command = "Next ORF" if number else "Find ORF"
            choose(desktop, app, "Find", command)
            expected = (str(length), str(start + 1), str(start + length) if length else "")
            with failures.check(f"{command} #{number}"):
                for readout, readout_text in zip(readouts, expected):
                    text_becomes(readout, readout_text)
                caret_becomes(editor, start + length)
                selected = selection_of(editor)
                assert selected == text[start:start + length], \
                    f"selected {selected!r}, expected {text[start:start + length]!r}"
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
