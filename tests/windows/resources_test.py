#!/usr/bin/python3
# Reads Pelidrome.exe back: PE header and imports, the icon group and its images against
# program.ico, and the version record field by field. Needs Debian's python3-pefile.
#   resources_test.py --exe build-windows/Pelidrome.exe --ico assets/program.ico
#   resources_test.py --bits 64 --exe build-windows64/Pelidrome.exe --ico assets/program.ico
import argparse
import os
import struct
import sys

try:
    import pefile
except ImportError:
    sys.exit("resources_test: the pefile module is missing (Debian package python3-pefile, run with /usr/bin/python3)")

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
LANG_NEUTRAL, LANG_EN_US = 0, 1033
# Windows' own libraries; anything else (libstdc++, libgcc, winpthread) would have to ship beside the exe.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "comctl32.dll", "advapi32.dll"}
VERSION_STRINGS = [
    ("CompanyName", None),  # a maker's name and web address; checked below
    ("ProductName", "Pelidrome"),
    ("FileVersion", "1.01.0001"),
    ("ProductVersion", "1.01.0001"),
    ("InternalName", "Pelidrome"),
    ("OriginalFilename", "Pelidrome.exe"),
]


def ico_directory(data):
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind) != (0, 1):
        raise ValueError(f"program.ico: reserved {reserved}, type {kind}; not an icon")
    entries = []
    for i in range(count):
        w, h, colours, _res, planes, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        entries.append(dict(width=w, height=h, colours=colours, length=length,
                            image=data[offset:offset + length]))
    return entries


def resources(pe, type_id):
    """{resource id: {language: bytes}} for one resource type."""
    out = {}
    root = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for t in root.entries if root else []:
        if t.id != type_id:
            continue
        for name in t.directory.entries:
            key = name.id if name.id is not None else str(name.name)
            for lang in name.directory.entries:
                d = lang.data.struct
                out.setdefault(key, {})[lang.id] = pe.get_data(d.OffsetToData, d.Size)
    return out


def version_nodes(blob, offset=0, end=None):
    """The VS_VERSIONINFO tree as (key, type, value bytes, children) tuples, in file order."""
    end = len(blob) if end is None else end
    nodes = []
    while offset + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", blob, offset)
        if length == 0:
            break
        node_end = offset + length
        p = offset + 6
        key_end = p
        while blob[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = blob[p:key_end].decode("utf-16-le")
        p = (key_end + 2 + 3) & ~3
        size = value_length * 2 if kind == 1 else value_length
        value = blob[p:p + size]
        p = (p + size + 3) & ~3
        children = version_nodes(blob, p, node_end) if p < node_end else []
        nodes.append((key, kind, value, children))
        offset = (node_end + 3) & ~3
    return nodes


def text(value):
    s = value.decode("utf-16-le")
    return s[:-1] if s.endswith("\0") else s


class Checks:
    def __init__(self):
        self.failed = 0

    def row(self, name, got, want):
        ok = got == want
        self.failed += not ok
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {got!r}" + ("" if ok else f", want {want!r}"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bits", type=int, choices=(32, 64), default=32,
                    help="32: the shipped program; 64: the build for tests under 64-bit wine")
    ap.add_argument("--exe", required=True)
    ap.add_argument("--ico", required=True)
    args = ap.parse_args()
    try:
        pe = pefile.PE(args.exe)
    except FileNotFoundError:
        preset = "windows" if args.bits == 32 else "windows64"
        sys.exit(f"resources_test: {args.exe} does not exist; build it first: "
                 f"cmake --preset {preset} && cmake --build --preset {preset}")
    ico = ico_directory(open(args.ico, "rb").read())
    c = Checks()

    # --- the file itself
    if args.bits == 32:
        c.row("PE32 optional header", hex(pe.OPTIONAL_HEADER.Magic), hex(0x10B))
        c.row("machine i386", hex(pe.FILE_HEADER.Machine), hex(0x14C))
    else:
        c.row("PE32+ optional header", hex(pe.OPTIONAL_HEADER.Magic), hex(0x20B))
        c.row("machine x86-64", hex(pe.FILE_HEADER.Machine), hex(0x8664))
    c.row("GUI subsystem", pe.OPTIONAL_HEADER.Subsystem, 2)
    dlls = sorted(e.dll.decode().lower() for e in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []))
    c.row("imports only system DLLs", [d for d in dlls if d not in SYSTEM_DLLS], [])
    c.row("imports user32 and gdi32", {"user32.dll", "gdi32.dll"} <= set(dlls), True)

    # --- icon group 1, language neutral, one entry per image of program.ico
    groups = resources(pe, RT_GROUP_ICON)
    c.row("icon groups", sorted(groups), [1])
    c.row("icon group 1 languages", sorted(groups.get(1, {})), [LANG_NEUTRAL])
    group = groups.get(1, {}).get(LANG_NEUTRAL, b"\0" * 6)
    c.row("group header (reserved, type, count)", struct.unpack_from("<HHH", group, 0), (0, 1, len(ico)))
    c.row("group length", len(group), 6 + 14 * len(ico))
    icons = resources(pe, RT_ICON)
    c.row("icon resources", sorted(icons), [30001 + i for i in range(len(ico))])
    for i, img in enumerate(ico):
        name = f"group entry {i + 1}"
        if len(group) < 6 + 14 * (i + 1):
            c.row(name, "missing", "present")
            continue
        w, h, colours, res, planes, bits, length, rid = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        c.row(f"{name} size and colours", (w, h, colours, res), (img["width"], img["height"], img["colours"], 0))
        c.row(f"{name} planes, bit count", (planes, bits), (1, 8 if img["colours"] == 0 else 4))
        c.row(f"{name} length", length, img["length"])
        c.row(f"{name} id", rid, 30001 + i)
        data = icons.get(30001 + i, {})
        c.row(f"icon {30001 + i} languages", sorted(data), [LANG_NEUTRAL])
        c.row(f"icon {30001 + i} is image {i + 1} of program.ico byte for byte",
              data.get(LANG_NEUTRAL) == img["image"], True)

    # --- version record 1, US English
    versions = resources(pe, RT_VERSION)
    c.row("version records", sorted(versions), [1])
    c.row("version record languages", sorted(versions.get(1, {})), [LANG_EN_US])
    blob = versions.get(1, {}).get(LANG_EN_US)
    if blob is None:
        print("FAIL version record missing; its fields are not checked")
        return 1
    (root_key, _k, fixed, children), = version_nodes(blob)
    c.row("version root key", root_key, "VS_VERSION_INFO")
    fields = struct.unpack_from("<13I", fixed) if len(fixed) == 52 else (0,) * 13
    (sig, struc, fv_ms, fv_ls, pv_ms, pv_ls, mask, flags, os_, ftype, subtype, date_ms, date_ls) = fields
    c.row("fixed signature", hex(sig), hex(0xFEEF04BD))
    c.row("structure version 1.0", hex(struc), hex(0x00010000))
    c.row("file version 1.1.0.1", (fv_ms >> 16, fv_ms & 0xFFFF, fv_ls >> 16, fv_ls & 0xFFFF), (1, 1, 0, 1))
    c.row("product version 1.1.0.1", (pv_ms >> 16, pv_ms & 0xFFFF, pv_ls >> 16, pv_ls & 0xFFFF), (1, 1, 0, 1))
    c.row("flags mask, flags", (mask, flags), (0, 0))
    c.row("operating system 32-bit Windows", os_, 4)
    c.row("file type application, subtype 0", (ftype, subtype), (1, 0))
    c.row("file date", (date_ms, date_ls), (0, 0))

    blocks = {key: kids for key, _t, _v, kids in children}
    c.row("version blocks", [key for key, *_ in children], ["StringFileInfo", "VarFileInfo"])
    tables = blocks.get("StringFileInfo", [])
    c.row("string tables", [key for key, *_ in tables], ["040904B0"])
    strings = [(key, text(v)) for key, _t, v, _c in (tables[0][3] if tables else [])]
    c.row("string keys in order, no others", [k for k, _ in strings], [k for k, _ in VERSION_STRINGS])
    for (key, value), (want_key, want) in zip(strings, VERSION_STRINGS):
        if want is not None:
            c.row(f"string {key}", value, want)
    company = dict(strings).get("CompanyName", "")
    c.row("CompanyName names a maker and a web address",
          bool(company.split(",")[0].strip()) and (".org" in company or "http" in company), True)
    var = blocks.get("VarFileInfo", [])
    c.row("translation entries", [key for key, *_ in var], ["Translation"])
    c.row("translation 0x0409, code page 1200", struct.unpack("<HH", var[0][2]) if var else None, (0x0409, 1200))

    if c.failed and os.path.getmtime(args.exe) < os.path.getmtime(args.ico):
        print("resources_test: program.ico is newer than the exe: rebuild it")
    print(f"resources_test: {c.failed} failed")
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
