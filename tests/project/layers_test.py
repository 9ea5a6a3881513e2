#!/usr/bin/env python3
"""The layers of the code, as the build and the sources must keep them.

    layers_test.py ROOT LINKS     checks the tree at ROOT against the links the build wrote
    layers_test.py --self-check   shows that a broken tree is reported

LINKS holds one line per library, "folder: target;target;...", the targets it links. A source
of a library may include its own folder and the folders below it in LAYERS, and only those it
links itself; the libraries below ui/ and controls/ include no Qt header; and the build links
no library above it. Prints every fault with its file and line, exits 1 if there is one.
"""
import pathlib
import re
import sys
import tempfile

# Each library's folder and the folders right below it; everything below those is below too.
LAYERS = {
    "base": [],
    "sequence": ["base"],
    "genome": ["base"],
    "records": ["base"],
    "editor": ["base"],
    "pages": ["editor", "sequence", "genome", "records", "base"],
    "controls": ["editor", "base"],
    "ui": ["controls", "pages", "base"],
    "cli": ["genome", "records", "sequence", "base"],
}
WITH_QT = {"controls", "ui"}

FOLDER_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')
QT_INCLUDE = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z]+|Qt[A-Za-z]+/)")


def below(folder):
    """Every folder under `folder` in LAYERS."""
    found, todo = set(), list(LAYERS[folder])
    while todo:
        lower = todo.pop()
        if lower not in found:
            found.add(lower)
            todo.extend(LAYERS[lower])
    return found


def read_links(path):
    links = {}
    for line in pathlib.Path(path).read_text().splitlines():
        folder, _, targets = line.partition(":")
        links[folder.strip()] = {t.strip() for t in targets.split(";") if t.strip()}
    return links


def check(root, links):
    root = pathlib.Path(root)
    faults = []
    for folder in sorted(LAYERS):
        if not (root / folder).is_dir():
            faults.append(f"{folder}/: a library of the layers has no folder")
            continue
        reach = below(folder)
        linked = {t.removeprefix("mirelta_") for t in links.get(folder, ()) if t.startswith("mirelta_")}
        for lower in sorted(linked - reach):
            faults.append(f"{folder}/CMakeLists.txt: links mirelta_{lower}, which is not below it")
        for source in sorted(root.glob(f"{folder}/**/*")):
            if source.suffix not in (".h", ".cpp"):
                continue
            name = source.relative_to(root)
            for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
                if folder not in WITH_QT and QT_INCLUDE.match(line):
                    faults.append(f"{name}:{number}: includes Qt below the widgets: {line.strip()}")
                match = FOLDER_INCLUDE.match(line)
                if not match or match.group(1) == folder:
                    continue
                target = match.group(1)
                if target not in reach:
                    faults.append(f"{name}:{number}: includes {target}/, which is not below "
                                  f"{folder}/: {line.strip()}")
                elif target not in linked:
                    faults.append(f"{name}:{number}: includes {target}/ without linking "
                                  f"mirelta_{target}: {line.strip()}")
    for cmake in sorted(root.glob("*/CMakeLists.txt")):
        if cmake.parent.name in ("tests", "bench"):
            continue
        for target in re.findall(r"add_library\(mirelta_(\w+)", cmake.read_text()):
            if target not in LAYERS:
                faults.append(f"{cmake.relative_to(root)}: mirelta_{target} is in no layer")
    return faults


def self_check():
    """A tree with one fault of each kind must give exactly those faults."""
    with tempfile.TemporaryDirectory() as temp:
        root = pathlib.Path(temp)
        files = {
            "base/a.h": "#include <vector>\n",
            "sequence/s.cpp": '#include "sequence/s.h"\n#include "base/a.h"\n',
            "genome/g.cpp": '#include "base/a.h"\n',
            "records/r.cpp": '#include "base/a.h"\n',
            "editor/e.cpp": '#include "base/a.h"\n#include "sequence/s.h"\n',
            "pages/p.cpp": '#include "editor/e.h"\n#include "sequence/s.h"\n',
            "controls/c.cpp": "#include <QWidget>\n",
            "ui/u.cpp": '#include "controls/c.h"\n#include "base/a.h"\n',
            "cli/c.cpp": "#include <QtCore/QString>\n",
            "extra/CMakeLists.txt": "add_library(mirelta_extra STATIC x.cpp)\n",
        }
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        links = {"base": set(), "sequence": {"mirelta_base"}, "genome": {"mirelta_base"},
                 "records": {"mirelta_base"}, "editor": {"mirelta_base"},
                 "pages": {"mirelta_editor"}, "controls": {"mirelta_editor", "mirelta_ui"},
                 "ui": {"mirelta_controls", "mirelta_base"}, "cli": {"mirelta_sequence"}}
        faults = check(root, links)
    expected = [
        "cli/c.cpp:1: includes Qt below the widgets",
        "controls/CMakeLists.txt: links mirelta_ui, which is not below it",
        "editor/e.cpp:2: includes sequence/, which is not below editor/",
        "pages/p.cpp:2: includes sequence/ without linking mirelta_sequence",
        "extra/CMakeLists.txt: mirelta_extra is in no layer",
    ]
    missing = [e for e in expected if not any(f.startswith(e) for f in faults)]
    extra = [f for f in faults if not any(f.startswith(e) for e in expected)]
    for line in missing:
        print(f"not reported: {line}")
    for line in extra:
        print(f"reported wrongly: {line}")
    return 1 if missing or extra else 0


def main(argv):
    if argv[1:] == ["--self-check"]:
        return self_check()
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(argv[1], read_links(argv[2]))
    for fault in faults:
        print(fault)
    print(f"{len(LAYERS)} libraries, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
