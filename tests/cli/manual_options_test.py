#!/usr/bin/env python3
"""The manual page against the option table it is made from.

    manual_options_test.py GENERATOR PAGE           checks PAGE
    manual_options_test.py GENERATOR PAGE --write   puts the table's OPTIONS section into PAGE

GENERATOR is the build's manual_options, which prints the OPTIONS section of mirelta-seq.1 from
the option table, and with --synopses the synopsis line of each command that takes options of
its own. The check fails, with a diff, when the page's OPTIONS section (from the line after
".SH OPTIONS" up to the next ".SH") is not exactly that text, or when a synopsis line is not a
line of the page: after a change to the table, run it with --write and review the diff.
"""
import difflib
import pathlib
import subprocess
import sys


def generated(generator, *arguments):
    return subprocess.run([generator, *arguments], check=True, capture_output=True, text=True).stdout


def options_section(lines):
    """The index of the first line of the OPTIONS section and of the line after it."""
    start = lines.index(".SH OPTIONS\n") + 1
    end = next((at for at in range(start, len(lines)) if lines[at].startswith(".SH ")), len(lines))
    return start, end


def main(arguments):
    if len(arguments) not in (2, 3) or arguments[2:] not in ([], ["--write"]):
        print(__doc__, file=sys.stderr)
        return 2
    generator, page = arguments[0], pathlib.Path(arguments[1])
    lines = page.read_text().splitlines(keepends=True)
    start, end = options_section(lines)
    section = generated(generator).splitlines(keepends=True)
    if arguments[2:] == ["--write"]:
        page.write_text("".join(lines[:start] + section + lines[end:]))
        return 0
    faults = 0
    if lines[start:end] != section:
        sys.stdout.writelines(difflib.unified_diff(
            lines[start:end], section, f"{page} (OPTIONS)", "the option table"))
        print(f"{page}: OPTIONS is not what the option table makes; after a change to the table, "
              f"run\n  {sys.argv[0]} {generator} {page} --write")
        faults += 1
    for synopsis in generated(generator, "--synopses").splitlines(keepends=True):
        if synopsis not in lines:
            print(f"{page}: COMMANDS has no line of this synopsis, which the option table makes:\n"
                  f"  {synopsis}", end="")
            faults += 1
    if faults:
        return 1
    print(f"{page}: OPTIONS and synopses as the option table makes them")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
