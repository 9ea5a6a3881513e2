"""Sel From... To... through Ctrl+F, its fields filled by keys alone at the first showing (a field
entered from the keyboard has its text selected, so typing replaces it) and by mouse and keys
after that: the Sel, From and To readouts, read as a screen reader reads them, follow the
chosen range.
    dbus-run-session -- python3 select_range.py MIRELTA FASTA
"""
import sys

import pyatspi

import reference
from desktop import Desktop, Failures, find, text_becomes

# From and To typed into the dialog; the Sel, From and To readouts that follow.
CASES = [
    (3, 5, "3", "3", "5"),
    (5, 4, "0", "5", ""),  # an empty range leaves the caret before From
    (5, 3, "1", "4", "4"),  # a length of -1 selects the character before From
]


def main(binary, fasta_path):
    with open(fasta_path) as fasta:
        length = len(reference.cleaned(fasta.read()))
    # To beyond the end stops at the end.
    cases = CASES + [(1, length + 100, str(length), "1", str(length))]
    failures = Failures()
    with Desktop() as desktop:
        app = desktop.start_program(binary, fasta_path)
        readouts = [find(app, name, pyatspi.ROLE_TEXT) for name in ("Sel", "From", "To")]
        first_showing = True
        for first, last, *expected in cases:
            desktop.key("ctrl+f")
            desktop.window("^Select$")
            dialog = find(app, "Select", pyatspi.ROLE_DIALOG)
            if first_showing:
                # From has the focus; Tab goes on to To, then to Ok, which Enter presses.
                desktop.type(str(first))
                desktop.key("Tab")
                desktop.type(str(last))
                for field, value in (("From", first), ("To", last)):
                    with failures.check(f"{field} typed at the first showing"):
                        text_becomes(find(dialog, field, pyatspi.ROLE_SPIN_BUTTON), str(value))
                desktop.key("Tab", "Return")
                first_showing = False
            else:
                for field, value in (("From", first), ("To", last)):
                    desktop.click(find(dialog, field, pyatspi.ROLE_SPIN_BUTTON))
                    desktop.key("ctrl+a")
                    desktop.type(str(value))
                desktop.click(find(dialog, "Ok", pyatspi.ROLE_PUSH_BUTTON))
            desktop.window_gone("^Select$")
            desktop.window("^Mirelta$")  # with no window manager, nobody gives the focus back
            for readout, text in zip(readouts, expected):
                with failures.check(f"From {first} To {last}"):
                    text_becomes(readout, text)
    return failures.exit_status()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
