"""Turns DNA Typing on through the menu and types bases mixed with other keys into the Input
editor: only the eight base letters stay. A screen reader reads the same from the editor's
text, from the text changes it was told of one by one and from the Length readout; the saved
file holds the same bytes.
    dbus-run-session -- python3 dna_typing.py MIRELTA
"""
import os
import sys
import tempfile

import pyatspi

from desktop import (Desktop, Failures, TextChanges, caret_becomes, choose, find,
                     save_with_dialog, text_becomes)

TYPED = "AC xGT u5tNn-gU.ca"


def main(binary):
    expected = "".join(c for c in TYPED if c in "atgcATGC")
    failures = Failures()
    with tempfile.TemporaryDirectory() as folder, Desktop() as desktop:
        changes = TextChanges()
        app = desktop.start_program(binary)
        choose(desktop, app, "Options", "DNA Typing")
        editor = find(app, "Input", pyatspi.ROLE_TEXT)
        desktop.click(editor)
        desktop.type(TYPED)
        with failures.check("typed"):
            text_becomes(find(app, "Length", pyatspi.ROLE_TEXT), str(len(expected)))
            text_becomes(editor, expected)
            caret_becomes(editor, len(expected))
        with failures.check("text changes"):
            # Each refused key was typed and taken out again: the changes still add up.
            changes.spell(editor, expected)
        changes.stop()
        saved = save_with_dialog(desktop, os.path.join(folder, "typed.txt"))
        with failures.check("Save"):
            assert saved == expected.encode(), f"saved {saved!r}, expected {expected!r}"
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
