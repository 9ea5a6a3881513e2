"""Starts on a FASTA file, shows every result page and tab with mouse clicks, saves each with
Ctrl+S through the save dialog and compares the saved bytes with the literal reference.
    dbus-run-session -- python3 result_pages.py MIRELTA FASTA
"""
import os
import sys
import tempfile

import pyatspi

import reference
from desktop import Desktop, find, save_with_dialog, text_becomes


def main(binary, fasta_path):
    with open(fasta_path) as fasta:
        sequence = reference.cleaned(fasta.read())
    reversed_ = reference.reverse(sequence)
    # What each page shows, picked by clicking its page tab and then its own tab.
    cases = [
        ("Input", None, sequence),
        ("Reverse/Complement", "Reverse", reversed_),
        ("Reverse/Complement", "Complement", reference.complement(sequence)),
        ("Reverse/Complement", "Reverse + Complement", reference.complement(reversed_)),
        ("Translate", "First Frame", reference.translate(sequence, 1)),
        ("Translate", "Second Frame", reference.translate(sequence, 2)),
        ("Translate", "Third Frame", reference.translate(sequence, 3)),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as folder, Desktop() as desktop:
        app = desktop.start_program(binary, fasta_path)
        text_becomes(find(app, "Length", pyatspi.ROLE_TEXT), str(len(sequence)))
        for number, (page, tab, expected) in enumerate(cases, 1):
            desktop.click(find(app, page, pyatspi.ROLE_PAGE_TAB))
            if tab:
                desktop.click(find(app, tab, pyatspi.ROLE_PAGE_TAB))
            saved = save_with_dialog(desktop, os.path.join(folder, f"result{number}.txt"))
            if saved != expected.encode():
                failures.append(f"{page} / {tab}: saved {saved!r}\n  expected {expected!r}")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
