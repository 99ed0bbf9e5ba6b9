#!/usr/bin/env python3
"""Draws the small tree-menu images of the "general" report template as GIF files.

Usage: make_tree_images.py OUTPUT_FOLDER

The pictures are drawn by the small functions below on a palette of eight colours, of which
colour 0 is transparent. Tree joints are 22 pixels high, the height the report's menu gives them.
"""
import struct
import sys
from pathlib import Path

PALETTE = [
    (0xFF, 0xFF, 0xFF),  # 0 transparent
    (0x9A, 0xA5, 0xB1),  # 1 tree line
    (0x48, 0x65, 0x81),  # 2 outline
    (0xFF, 0xFF, 0xFF),  # 3 paper
    (0xF7, 0xC9, 0x48),  # 4 folder
    (0xDE, 0x91, 0x1D),  # 5 folder shade
    (0xBC, 0xCC, 0xDC),  # 6 text lines
    (0x33, 0x4E, 0x68),  # 7 dark
]

def canvas(width, height):
    return [[0] * width for _ in range(height)]


def blank():
    return canvas(16, 22)


def node(last):
    """A tree joint: the line down the left (only to the middle for the last entry) and the
    branch to the entry."""
    img = canvas(16, 22)
    for y in range(12 if last else 22):
        img[y][6] = 1
    for x in range(6, 16):
        img[11][x] = 1
    return img


def doc():
    """A page with a folded corner and a few lines of text."""
    img = canvas(16, 16)
    left, top, right, bottom, fold = 3, 1, 14, 14, 3
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x - (right - fold) > y - top:
                continue  # cut corner
            edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
            img[y][x] = 2 if edge else 3
    for x in range(right - fold, right + 1):
        img[top + fold][x] = 2  # the fold's lower edge
    for y in range(top, top + fold + 1):
        img[y][right - fold] = 2  # the fold's left edge
    for y, end in ((6, 12), (8, 12), (10, 12), (12, 9)):
        for x in range(left + 2, end + 1):
            img[y][x] = 6
    return img


def folder_open():
    """An open folder: the back with its tab, and the front tilted towards the viewer."""
    img = canvas(16, 16)
    for x in range(1, 6):
        img[2][x] = 2
    for y in range(3, 14):
        for x in range(1, 12):
            edge = x in (1, 11) or y == 13 or (y == 3 and x >= 5)
            img[y][x] = 2 if edge else 5
    img[3][1] = 2
    for y in range(6, 14):
        shift = (y - 6) // 2
        lo, hi = 4 - shift, 15 - shift
        for x in range(lo, hi + 1):
            edge = x in (lo, hi) or y in (6, 13)
            img[y][x] = 2 if edge else 4
    return img


def lzw(indices, min_code_size):
    """LZW for GIF. The table is cleared before it could need wider codes, so every code has
    min_code_size + 1 bits and no decoder can disagree about when the width grows."""
    clear = 1 << min_code_size
    end = clear + 1
    width = min_code_size + 1
    limit = (1 << width) - 2
    out = bytearray()
    acc = 0
    nbits = 0

    def emit(code):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    def reset():
        emit(clear)
        return {(i,): i for i in range(clear)}, end + 1

    table, next_code = reset()
    w = ()
    for k in indices:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w])
        table[wk] = next_code
        next_code += 1
        w = (k,)
        if next_code >= limit:
            emit(table[w])
            w = ()
            table, next_code = reset()
    if w:
        emit(table[w])
    emit(end)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif(img):
    height = len(img)
    width = len(img[0])
    pixels = [p for row in img for p in row]
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0xF2, 0, 0)  # global table of 8 colours
    for r, g, b in PALETTE:
        data += bytes((r, g, b))
    data += bytes((0x21, 0xF9, 4, 0x01, 0, 0, 0, 0))  # colour 0 is transparent
    data += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    data.append(3)
    body = lzw(pixels, 3)
    for i in range(0, len(body), 255):
        chunk = body[i:i + 255]
        data.append(len(chunk))
        data += chunk
    data += b"\x00\x3B"
    return bytes(data)


def main():
    out = Path(sys.argv[1])
    images = {
        "ftv2blank.gif": blank(),
        "ftv2node.gif": node(False),
        "ftv2lastnode.gif": node(True),
        "ftv2doc.gif": doc(),
        "ftv2folderopen.gif": folder_open(),
    }
    for name, rows in images.items():
        (out / name).write_bytes(gif(rows))


if __name__ == "__main__":
    main()
