#!/usr/bin/env python3
"""Runs the command examples of a Markdown document and compares what they print.

    doc_examples.py BIN_DIR DOCUMENT

An example is a fenced block whose info string is `console`. In it a line starting with "$ "
is a command, run by bash in a scratch folder of the document's own with BIN_DIR first on
PATH; the lines after it, up to the next command or the block's end, are its standard output,
compared exactly. A line "..." stands for any number of lines. Blocks run in document order in
the same folder, so a file one block makes is there for the next. A command must exit with
status 0; an example that shows a failure ends in `; echo "status $?"` or the like. Blocks
with any other info string are not run.

Exit status: 0 when every example printed what the document says, 1 otherwise, 77 (skipped)
when a command the document uses is not installed (bash's status 127).
"""

import os
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^(`{3,}|~{3,})\s*(\S*)")
ANY_LINES = "..."


def examples(lines):
    """Yields (line number, command, expected output lines) for each command of a console block."""
    fence = None
    current = None
    for number, line in enumerate(lines, 1):
        if fence is None:
            match = FENCE.match(line)
            if match:
                fence = match.group(1)
                console = match.group(2) == "console"
            continue
        if line.startswith(fence[0] * len(fence)) and not line.strip(fence[0]).strip():
            if current:
                yield current
            fence, current = None, None
            continue
        if not console:
            continue
        if line.startswith("$ "):
            if current:
                yield current
            current = (number, line[2:], [])
        elif current:
            current[2].append(line)
    if current:
        yield current


def matches(expected, actual):
    """Whether the printed text is the expected lines, "..." standing for any lines."""
    pattern = "".join(r"(?:[^\n]*\n)*?" if line == ANY_LINES else re.escape(line + "\n")
                      for line in expected)
    return re.fullmatch(pattern, actual, re.DOTALL) is not None


def indent(text):
    return "".join("    " + line + "\n" for line in text.splitlines()) or "    (nothing)\n"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: doc_examples.py BIN_DIR DOCUMENT")
    bin_dir, document = sys.argv[1:]
    with open(document, encoding="utf-8") as text:
        lines = text.read().splitlines()
    environment = dict(os.environ, PATH=os.path.abspath(bin_dir) + os.pathsep + os.environ["PATH"],
                       LC_ALL="C")
    failures = 0
    count = 0
    with tempfile.TemporaryDirectory(prefix="doc_examples.") as scratch:
        for number, command, expected in examples(lines):
            count += 1
            run = subprocess.run(["bash", "-c", command], cwd=scratch, env=environment,
                                 capture_output=True, text=True, errors="replace")
            if run.returncode == 127:
                print(f"{document}:{number}: skipped, a command is not installed: {command}\n"
                      f"{run.stderr}", end="")
                return 77
            if run.returncode == 0 and matches(expected, run.stdout):
                continue
            failures += 1
            print(f"{document}:{number}: $ {command}\n"
                  f"  exit status {run.returncode}\n"
                  f"  expected:\n{indent(chr(10).join(expected))}"
                  f"  printed:\n{indent(run.stdout)}"
                  + (f"  standard error:\n{indent(run.stderr)}" if run.stderr else ""))
    print(f"{document}: {count} commands, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
