"""Find String through F2 with Complement ticked: the first place of the pattern's complement is
selected, and the Sel, From and To readouts and the Input editor's selection, read as a screen
reader reads them, show it.
    dbus-run-session -- python3 find_string.py MIRELTA FASTA
"""
import sys

import pyatspi

import reference
from desktop import Desktop, Failures, find, selection_of, text_becomes

PATTERN = "GGGAAAGCGG"


def main(binary, fasta_path):
    with open(fasta_path) as fasta:
        sequence = reference.cleaned(fasta.read())
    start = sequence.find(reference.complement(PATTERN)) + 1
    assert start > 0, "the fixture must hold the pattern's complement"
    failures = Failures()
    with Desktop() as desktop:
        app = desktop.start_program(binary, fasta_path)
        desktop.key("F2")
        desktop.window("^Find String$")
        dialog = find(app, "Find String", pyatspi.ROLE_DIALOG)
        desktop.click(find(dialog, "Find String", pyatspi.ROLE_TEXT))
        desktop.type(PATTERN)
        desktop.click(find(dialog, "Complement", pyatspi.ROLE_CHECK_BOX))
        desktop.click(find(dialog, "Find String", pyatspi.ROLE_TEXT))
        desktop.key("Return")
        desktop.window_gone("^Find String$")
        expected = (str(len(PATTERN)), str(start), str(start + len(PATTERN) - 1))
        for name, text in zip(("Sel", "From", "To"), expected):
            with failures.check(name):
                text_becomes(find(app, name, pyatspi.ROLE_TEXT), text)
        with failures.check("Input"):
            selected = selection_of(find(app, "Input", pyatspi.ROLE_TEXT))
            assert selected == sequence[start - 1:start - 1 + len(PATTERN)], \
                f"selected {selected!r}"
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
