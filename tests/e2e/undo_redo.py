"""Builds a text of 1 MiB in the Input editor by copying and pasting it onto itself, replaces it
whole by one typed letter, then undoes and redoes that edit with the keys. A screen reader is
told of every change with the exact text it removed and inserted: the changes it received,
applied one by one to an empty text, spell what the editor holds after each step.
    dbus-run-session -- python3 undo_redo.py MIRELTA
"""
import sys

import pyatspi

from desktop import Desktop, Failures, TextChanges, caret_becomes, find, text_becomes

SEED = "ACGT"
DOUBLINGS = 18  # 4 bytes doubled 18 times: 1 MiB


def main(binary):
    failures = Failures()
    with Desktop() as desktop:
        changes = TextChanges()
        app = desktop.start_program(binary)
        editor = find(app, "Input", pyatspi.ROLE_TEXT)
        length = find(app, "Length", pyatspi.ROLE_TEXT)
        selected = find(app, "Sel", pyatspi.ROLE_TEXT)
        desktop.click(editor)
        desktop.type(SEED)
        text = SEED
        for _ in range(DOUBLINGS):
            desktop.key("ctrl+a")
            text_becomes(selected, str(len(text)))
            desktop.key("ctrl+c", "ctrl+End")
            caret_becomes(editor, len(text))
            desktop.key("ctrl+v")
            text += text
            text_becomes(length, str(len(text)))
        with failures.check("pasted"):
            changes.spell(editor, text)

        desktop.key("ctrl+a")
        desktop.type("x")
        text_becomes(length, "1")
        with failures.check("typed over"):
            changes.spell(editor, "x")
        desktop.key("ctrl+z")  # the 1 MiB comes back, selected as before the edit
        text_becomes(length, str(len(text)))
        with failures.check("undone"):
            changes.spell(editor, text)
        desktop.key("ctrl+y")
        text_becomes(length, "1")
        with failures.check("redone"):
            caret_becomes(editor, 1)
            changes.spell(editor, "x")
        changes.stop()
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
