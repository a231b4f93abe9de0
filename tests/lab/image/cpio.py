"""Writes the folder given as a newc cpio archive (the initramfs format) to standard output."""
import os
import stat
import sys

root = sys.argv[1]
out = sys.stdout.buffer
ino = 0


def entry(name, st, data=b""):
    global ino
    ino += 1
    header = "070701" + "".join(f"{v:08X}" for v in (
        ino, st.st_mode, 0, 0, 1, int(st.st_mtime), len(data), 0, 0, 0, 0, len(name) + 1, 0))
    out.write(header.encode() + name.encode() + b"\0")
    out.write(b"\0" * ((4 - (110 + len(name) + 1) % 4) % 4))
    out.write(data)
    out.write(b"\0" * ((4 - len(data) % 4) % 4))


for folder, dirs, files in os.walk(root):
    dirs.sort()
    for name in [folder] + [os.path.join(folder, f) for f in sorted(files)]:
        rel = os.path.relpath(name, root)
        if rel == ".":
            continue
        st = os.lstat(name)
        data = b""
        if stat.S_ISREG(st.st_mode):
            with open(name, "rb") as f:
                data = f.read()
        elif stat.S_ISLNK(st.st_mode):
            data = os.readlink(name).encode()
        entry(rel, st, data)


class Trailer:
    st_mode = 0
    st_mtime = 0


entry("TRAILER!!!", Trailer())
