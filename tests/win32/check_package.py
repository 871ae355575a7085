#!/usr/bin/env python3
"""Checks of the Windows packages that need no Windows: what a file is and what it carries.

  check_package.py pe64 FILE...             each FILE is a 64-bit (x86-64) Windows executable
  check_package.py icon ICO FILE...         each FILE holds every image of the icon file ICO
  check_package.py zip ZIP ENTRY...         the zip holds exactly these entries (files only)
  check_package.py level FILE LEVEL         FILE's manifest asks Windows for this execution level
"""
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zipfile


def pe_machine(path):
    with open(path, "rb") as f:
        data = f.read(4096)
    if data[:2] != b"MZ":
        return None
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe:pe + 4] != b"PE\0\0":
        return None
    (machine,) = struct.unpack_from("<H", data, pe + 4)
    return machine


def icon_images(path):
    with open(path, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != 1 or count == 0:
        sys.exit(f"{path} is not an icon file")
    images = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        images.append(data[offset:offset + size])
    return images


def execution_levels(path):
    """The requestedExecutionLevel of each manifest the file carries (resources are stored as they are)."""
    with open(path, "rb") as f:
        data = f.read()
    levels = []
    for manifest in re.findall(rb"<assembly\b.*?</assembly>", data, re.S):
        for element in ElementTree.fromstring(manifest).iter():
            if element.tag.endswith("}requestedExecutionLevel") or element.tag == "requestedExecutionLevel":
                levels.append(element.get("level"))
    return levels


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    what, args = argv[1], argv[2:]
    failed = False
    if what == "pe64":
        for path in args:
            machine = pe_machine(path)
            if machine != 0x8664:
                print(f"{path}: not a 64-bit Windows executable (machine {machine})", file=sys.stderr)
                failed = True
    elif what == "icon":
        images = icon_images(args[0])
        for path in args[1:]:
            with open(path, "rb") as f:
                data = f.read()
            # Resource compilers copy each image as it is; NSIS packs its installer's data, not its resources.
            missing = [i for i, image in enumerate(images) if image not in data]
            if missing:
                print(f"{path}: lacks images {missing} of the {len(images)} in {args[0]}", file=sys.stderr)
                failed = True
    elif what == "zip":
        with zipfile.ZipFile(args[0]) as z:
            bad = z.testzip()
            names = sorted(n for n in z.namelist() if not n.endswith("/"))
        if bad:
            print(f"{args[0]}: {bad} is damaged", file=sys.stderr)
            failed = True
        if names != sorted(args[1:]):
            print(f"{args[0]} holds {names}, expected {sorted(args[1:])}", file=sys.stderr)
            failed = True
    elif what == "level":
        levels = execution_levels(args[0])
        if levels != [args[1]]:
            print(f"{args[0]}: its manifest asks for execution level {levels}, expected {args[1]}", file=sys.stderr)
            failed = True
    else:
        sys.exit(__doc__)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
