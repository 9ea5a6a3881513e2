"""Opens a missing file through Ctrl+O: the error box names it, a screen reader reads its text,
and the Input editor keeps its sequence, as a screen reader reads it too.
    dbus-run-session -- python3 open_missing.py MIRELTA FASTA
"""
import os
import sys
import tempfile

import pyatspi

import reference
from desktop import Desktop, Failures, choose_file, find, text_becomes, wait_for


def main(binary, fasta_path):
    with open(fasta_path) as fasta:
        sequence = reference.cleaned(fasta.read())
    failures = Failures()
    with tempfile.TemporaryDirectory() as folder, Desktop() as desktop:
        missing = os.path.join(folder, "missing.fasta")
        app = desktop.start_program(binary, fasta_path)
        length = find(app, "Length", pyatspi.ROLE_TEXT)
        editor = find(app, "Input", pyatspi.ROLE_TEXT)
        with failures.check("before Open"):
            text_becomes(editor, sequence)
            text_becomes(length, str(len(sequence)))

        choose_file(desktop, "ctrl+o", "^Open", missing)
        # The box is titled with the program's file name, "mirelta".
        box = find(app, "mirelta", pyatspi.ROLE_ALERT)
        with failures.check("error box"):
            messages = [label.name for label in pyatspi.findAllDescendants(
                box, lambda a: a is not None and a.getRole() == pyatspi.ROLE_LABEL)]
            assert f"Cannot open file {missing}." in messages, messages
        desktop.key("Return")
        wait_for("the error box to close", lambda: not pyatspi.findDescendant(
            app, lambda a: a is not None and a.getRole() == pyatspi.ROLE_ALERT))
        desktop.window("^Mirelta$")  # with no window manager, nobody gives the focus back

        with failures.check("after Open"):
            text_becomes(length, str(len(sequence)))
            text_becomes(editor, sequence)
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
