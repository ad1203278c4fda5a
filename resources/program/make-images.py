#!/usr/bin/env python3
"""Renders the program's pictures from their SVG sources (needs rsvg-convert, Debian librsvg2-bin).

The toolbar images become 22-by-22 PNGs with transparency. The icon becomes tesktr.png and
tesktr.ico, one image of 32 by 32 pixels in the 16 standard colours (4 bits per pixel, one
plane) with a one-bit transparency mask; the PNG carries the same pixels.

Run it from anywhere after changing an SVG; the rendered files are kept in the repository.
"""
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The 16 standard colours, in their usual order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]


def render(svg, png, size):
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png, svg], check=True)


def read_rgba(png):
    """The pixels of an 8-bit RGBA PNG as rows of (r, g, b, a)."""
    data = open(png, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0), "expected 8-bit RGBA, not interlaced"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        prev = line
    return rows


def nearest(rgb):
    return min(range(16), key=lambda i: sum((p - q) ** 2 for p, q in zip(PALETTE[i], rgb)))


def write_png(path, rows):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    head = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_ico(path, indices, transparent):
    size = len(indices)
    xor = b""
    for y in reversed(range(size)):  # bottom-up
        xor += bytes((indices[y][x] << 4) | indices[y][x + 1] for x in range(0, size, 2))
    mask = b""
    for y in reversed(range(size)):
        bits = 0
        for x in range(size):
            bits = (bits << 1) | (1 if transparent[y][x] else 0)
        mask += bits.to_bytes(size // 8, "big")  # rows of 32 bits need no padding
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    image = header + palette + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 22)
    with open(path, "wb") as out:
        out.write(directory + image)


def main():
    for name in ("imprimir", "limpar", "fechar"):
        render(os.path.join(HERE, name + ".svg"), os.path.join(HERE, name + ".png"), 22)

    rendered = os.path.join(HERE, "tesktr-rendered.png")
    render(os.path.join(HERE, "tesktr.svg"), rendered, 32)
    rows = read_rgba(rendered)
    os.remove(rendered)
    transparent = [[px[3] < 128 for px in row] for row in rows]
    indices = [[0 if t else nearest(px[:3]) for px, t in zip(row, trow)] for row, trow in zip(rows, transparent)]
    write_ico(os.path.join(HERE, "tesktr.ico"), indices, transparent)
    write_png(os.path.join(HERE, "tesktr.png"),
              [[(0, 0, 0, 0) if t else PALETTE[i] + (255,) for i, t in zip(irow, trow)]
               for irow, trow in zip(indices, transparent)])


if __name__ == "__main__":
    main()
