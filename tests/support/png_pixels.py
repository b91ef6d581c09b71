"""Reads the pixels of a PNG file with the standard library alone (zlib), for the chart tests.

Only the layouts rsvg-convert writes are read: 8 bits per channel, RGB or RGBA, not interlaced.
"""

import struct
import zlib


class PngError(Exception):
    pass


def png_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PngError("not a PNG file")
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind = data[at + 4 : at + 8]
        yield kind, data[at + 8 : at + 8 + length]
        at += 12 + length


def paeth(left, up, up_left):
    estimate = left + up - up_left
    distances = (abs(estimate - left), abs(estimate - up), abs(estimate - up_left))
    if distances[0] <= distances[1] and distances[0] <= distances[2]:
        return left
    return up if distances[1] <= distances[2] else up_left


def unfilter_row(kind, row, previous, step):
    out = bytearray(row)
    for i in range(len(out)):
        left = out[i - step] if i >= step else 0
        up = previous[i]
        up_left = previous[i - step] if i >= step else 0
        if kind == 1:
            out[i] = (out[i] + left) & 0xFF
        elif kind == 2:
            out[i] = (out[i] + up) & 0xFF
        elif kind == 3:
            out[i] = (out[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            out[i] = (out[i] + paeth(left, up, up_left)) & 0xFF
    return out


def decode_png(path):
    """Returns (width, height, rows), each row a list of (r, g, b) tuples."""
    header, compressed = None, b""
    for kind, body in png_chunks(path.read_bytes()):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise PngError(f"unexpected PNG layout: depth {depth}, colour type {colour}, "
                       f"interlace {interlace}")
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        previous = unfilter_row(raw[start], raw[start + 1 : start + 1 + stride], previous, channels)
        rows.append([tuple(previous[x : x + 3]) for x in range(0, stride, channels)])
    return width, height, rows
