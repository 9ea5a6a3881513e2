"""Turns DNA Typing on through the menu, types bases mixed with other keys into the Input
editor and saves it: only the eight base letters stay, and the Length readout counts them.
    dbus-run-session -- python3 dna_typing.py MIRELTA
"""
import os
import sys
import tempfile

import pyatspi

from desktop import Desktop, find, save_with_dialog, text_becomes

TYPED = "AC xGT u5tNn-gU.ca"


def main(binary):
    expected = "".join(c for c in TYPED if c in "atgcATGC")
    with tempfile.TemporaryDirectory() as folder, Desktop() as desktop:
        app = desktop.start_program(binary)
        desktop.click(find(app, "Options", pyatspi.ROLE_MENU_ITEM))
        desktop.click(find(app, "DNA Typing"))
        desktop.click(find(app, "Input", pyatspi.ROLE_FILLER))
        desktop.type(TYPED)
        text_becomes(find(app, "Length", pyatspi.ROLE_TEXT), str(len(expected)))
        saved = save_with_dialog(desktop, os.path.join(folder, "typed.txt"))
        assert saved == expected.encode(), f"saved {saved!r}, expected {expected!r}"
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
