#!/usr/bin/env python3
"""Packs a glTF text file (without buffers of its own) into a binary glTF file: a fuzzing seed."""
import struct
import sys

with open(sys.argv[1], "rb") as f:
    text = f.read()
text += b" " * ((4 - len(text) % 4) % 4)
with open(sys.argv[2], "wb") as f:
    f.write(struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text)))
    f.write(struct.pack("<II", len(text), 0x4E4F534A))
    f.write(text)
