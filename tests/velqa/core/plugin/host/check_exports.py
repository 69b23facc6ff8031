#!/usr/bin/env python3
"""The outward face of LumapaneFull.so as another program sees it: the file's name, its
RUNPATH, the four C exports (and no other symbol of ours), and the version protocol through
ctypes. Usage: check_exports.py path/to/LumapaneFull.so"""

import ctypes
import os
import re
import subprocess
import sys

EXPORTS = {"initPluginInstance", "shutdownPlugin", "pluginVersion", "pluginVersioner"}

DESCRIPTOR = "".join([
    '<?xml version="1.0" encoding="UTF-8"?>', " " * 62,
    '<Plugin name="Lumapane"', " " * 89,
    'version="', "1.2.0", '"', " " * 66,
    'versionString="', "1.2.0 ", '"', " " * 61,
    'zindoVersion="2.5.1"', " " * 90,
    'productId="ZINDO_VIDEO"', " " * 87,
    "/>",
])

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def own_symbols(path):
    """Defined dynamic symbols that are not the C run-time's or the linker's own."""
    out = subprocess.run(["nm", "-D", "--defined-only", path], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 3:
            continue
        kind, name = parts[1], parts[2]
        if kind in "TtDdBbRrVvWwi" and name not in ("_init", "_fini", "_edata", "_end", "__bss_start"):
            names.add(name)
    return names


def main():
    path = sys.argv[1]
    check(os.path.basename(path) == "LumapaneFull.so", "the file is named LumapaneFull.so, without a lib prefix")

    symbols = own_symbols(path)
    check(symbols == EXPORTS, "exports exactly the four entries, undecorated: got %s" % sorted(symbols))

    dynamic = subprocess.run(["readelf", "-d", path], check=True, capture_output=True, text=True).stdout
    runpath = re.search(r"\(RUNPATH\)\s+Library runpath: \[(.*)\]", dynamic)
    check(runpath is not None and runpath.group(1) == "$ORIGIN", "RUNPATH is $ORIGIN: got %s" % (runpath and runpath.group(1)))
    check("(RPATH)" not in dynamic, "no old-style RPATH")

    library = ctypes.CDLL(path, mode=os.RTLD_NOW | os.RTLD_LOCAL)
    for name in ("pluginVersion", "pluginVersioner"):
        getattr(library, name).argtypes = [ctypes.c_char_p]
        getattr(library, name).restype = ctypes.c_int

    check(library.pluginVersion(None) == 6, "pluginVersion(null) is 6")
    # One byte more than the text and its zero: the byte after them must stay as it was.
    buffer = ctypes.create_string_buffer(b"\x7f" * 8, 8)
    check(library.pluginVersion(buffer) == 6, "pluginVersion(buffer) is 6")
    check(buffer.raw == b"1.2.0 \x00\x7f", "writes '1.2.0 ' and one zero byte: got %r" % buffer.raw)

    length = library.pluginVersioner(None)
    check(length == 598, "pluginVersioner(null) is 598: got %d" % length)
    text = ctypes.create_string_buffer(length + 1)
    check(library.pluginVersioner(text) == length, "pluginVersioner(buffer) answers the same length")
    check(text.raw == DESCRIPTOR.encode() + b"\x00", "the descriptor is the pieces joined")

    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
