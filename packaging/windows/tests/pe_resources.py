"""Reads the resources of a Windows program (PE file) straight from the
file: the icons, the version information and the manifest."""
import struct

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resources(path):
    """{type id: [bytes of each resource of that type]}."""
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(f"{path}: not a PE file")
    sections_count = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 8 * 2)
    if rsrc_rva == 0:
        return {}
    sections = []
    for i in range(sections_count):
        s = optional + optional_size + 40 * i
        size, rva, raw_size, raw = struct.unpack_from("<IIII", data, s + 8)
        sections.append((rva, max(size, raw_size), raw))

    def offset(rva):
        for start, size, raw in sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} outside every section")

    base = offset(rsrc_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, base + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + directory + 16 + 8 * i)
            yield name, target

    found = {}
    for type_id, t in entries(0):
        for _, n in entries(t & 0x7FFFFFFF):
            for _, leaf in entries(n & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                found.setdefault(type_id, []).append(data[offset(rva):offset(rva) + size])
    return found


def version_strings(blob):
    """The StringFileInfo values of a VS_VERSIONINFO resource, and the fixed
    file version (major, minor, patch, build)."""
    values = {}
    fixed = None
    signature = blob.find(struct.pack("<I", 0xFEEF04BD))
    if signature >= 0:
        ms, ls = struct.unpack_from("<II", blob, signature + 8)
        fixed = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    def walk(pos, end, depth):
        while pos + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", blob, pos)
            if length == 0:
                break
            key_end = pos + 6
            while blob[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = blob[pos + 6:key_end].decode("utf-16-le")
            value = (key_end + 2 + 3) & ~3
            if depth == 3 and kind == 1:
                text = blob[value:value + 2 * value_length].decode("utf-16-le").rstrip("\0")
                values[key] = text
            else:
                child = value + (2 * value_length if kind == 1 else value_length)
                child = (child + 3) & ~3
                if key in ("VS_VERSION_INFO", "StringFileInfo") or depth == 2:
                    walk(child, pos + length, depth + 1)
            pos = (pos + length + 3) & ~3

    walk(0, len(blob), 0)
    return values, fixed
