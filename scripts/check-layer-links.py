#!/usr/bin/env python3
"""Refuses a call that runs upward between the desktop program's layer libraries.

   scripts/check-layer-links.py BUILD_DIR

Each layer is one static library (libbellwick_<layer>.a in BUILD_DIR) that
links only the layers below it. A static library may still hold a reference
that only a higher library resolves: the program links, because it links every
layer. This reads the libraries' symbol tables (nm) and prints each symbol a
library uses that only a higher one defines, naming the object and source file.

Nothing is excepted: a lower layer reaches a higher one only through an
interface it owns and the higher one fills (the application's registry App
in core, whose virtual members the shell in app/ answers, among them). Exits 1
on any upward reference, 2 when a library or nm is missing.
"""

import os
import subprocess
import sys

# Kept in the order of BW_LAYERS in CMakeLists.txt.
LAYERS = ["platform", "core", "settings", "model", "storage", "sync", "integrations", "ui", "app"]
# nm's kinds of a definition other objects can link to (upper case: global;
# V, W: weak; u: unique global; i: indirect function).
DEFINED = set("ABCDGIRSTVWui")


def nm(archive, *flags):
    out = subprocess.run(["nm", "-A", "-P", *flags, archive], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        # "lib.a[member.o]: symbol TYPE [value size]"
        head, _, rest = line.partition(": ")
        fields = rest.split()
        if len(fields) < 2:
            continue
        member = head[head.find("[") + 1 : -1] if head.endswith("]") else head
        yield member, fields[0], fields[1]


def demangle(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True).stdout
    return dict(zip(names, out.split("\n")))


def sources_of(build, layer):
    """Object file name -> the sources it may be built from (archives keep names only)."""
    found = {}
    top = os.path.join(build, "CMakeFiles", "bellwick_%s.dir" % layer)
    for folder, _, files in os.walk(top):
        for name in files:
            if name.endswith(".o"):
                rel = os.path.relpath(os.path.join(folder, name), top)
                found.setdefault(name, []).append(rel[: -len(".o")])
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    build = sys.argv[1]
    archives = [os.path.join(build, "libbellwick_%s.a" % layer) for layer in LAYERS]
    missing = [a for a in archives if not os.path.isfile(a)]
    if missing:
        print("check-layer-links: not built: " + ", ".join(missing), file=sys.stderr)
        return 2

    lowest_definition = {}
    for index, archive in enumerate(archives):
        for _, symbol, kind in nm(archive, "--defined-only"):
            if kind in DEFINED:
                lowest_definition.setdefault(symbol, index)

    upward = []  # (layer index, member, symbol, defining layer index)
    for index, archive in enumerate(archives):
        for member, symbol, kind in nm(archive, "--undefined-only"):
            definer = lowest_definition.get(symbol)
            if definer is not None and definer > index:
                upward.append((index, member, symbol, definer))

    names = demangle(sorted({symbol for _, _, symbol, _ in upward}))
    offending = sorted({(i, member, names[symbol], d) for i, member, symbol, d in upward})
    if not offending:
        print("check-layer-links: no layer library calls a higher one")
        return 0
    sources = {}
    for index, member, symbol, definer in offending:
        if index not in sources:
            sources[index] = sources_of(build, LAYERS[index])
        where = " or ".join(sources[index].get(member, [member]))
        print("%s: %s (only in libbellwick_%s.a)" % (where, symbol, LAYERS[definer]))
    print(
        "check-layer-links: %d reference(s) from a layer library to a higher one (see LAYERS in %s)"
        % (len(offending), os.path.relpath(__file__)),
        file=sys.stderr,
    )
    return 1


if __name__ == "__main__":
    sys.exit(main())
