"""Packs PNG pictures into one Windows icon file, each kept as PNG (Windows Vista and later read
them at every size): make_ico.py OUT.ico IN.png...; the pictures' sizes come from their headers."""
import struct
import sys


def main(out, pictures):
    images = []
    for path in pictures:
        with open(path, "rb") as f:
            data = f.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
            sys.exit(f"{path}: not a PNG file")
        width, height = struct.unpack(">II", data[16:24])
        if not (0 < width <= 256 and 0 < height <= 256):
            sys.exit(f"{path}: an icon is at most 256 pixels a side")
        images.append((width, height, data))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for width, height, data in images:
        # 0 stands for 256; 32 bits per pixel, one plane.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + blobs)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: make_ico.py OUT.ico IN.png...")
    main(sys.argv[1], sys.argv[2:])
