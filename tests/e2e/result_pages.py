"""Starts on a FASTA file and shows every result page and tab with mouse clicks: the page's
editor and the Length readout, read as a screen reader reads them, hold the literal reference.
Ctrl+S then saves the page in view through the save dialog, byte for byte.
    dbus-run-session -- python3 result_pages.py MIRELTA FASTA
"""
import os
import sys
import tempfile

import pyatspi

import reference
from desktop import Desktop, Failures, find, save_with_dialog, text_becomes


def main(binary, fasta_path):
    with open(fasta_path) as fasta:
        sequence = reference.cleaned(fasta.read())
    reversed_ = reference.reverse(sequence)
    # What each page's editor shows, picked by clicking the page tab and then its own tab.
    cases = [
        ("Input", None, sequence),
        ("Reverse/Complement", "Reverse", reversed_),
        ("Reverse/Complement", "Complement", reference.complement(sequence)),
        ("Reverse/Complement", "Reverse + Complement", reference.complement(reversed_)),
        ("Translate", "First Frame", reference.translate(sequence, 1)),
        ("Translate", "Second Frame", reference.translate(sequence, 2)),
        ("Translate", "Third Frame", reference.translate(sequence, 3)),
    ]
    failures = Failures()
    with tempfile.TemporaryDirectory() as folder, Desktop() as desktop:
        app = desktop.start_program(binary, fasta_path)
        length = find(app, "Length", pyatspi.ROLE_TEXT)
        for page, tab, expected in cases:
            desktop.click(find(app, page, pyatspi.ROLE_PAGE_TAB))
            if tab:
                desktop.click(find(app, tab, pyatspi.ROLE_PAGE_TAB))
            with failures.check(f"{page} / {tab}"):
                text_becomes(find(app, page, pyatspi.ROLE_TEXT), expected)
                text_becomes(length, str(len(expected)))
        # Save writes the page in view, not the Input.
        saved = save_with_dialog(desktop, os.path.join(folder, "third_frame.txt"))
        with failures.check("Save"):
            assert saved == expected.encode(), f"saved {saved!r}\n  expected {expected!r}"
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
