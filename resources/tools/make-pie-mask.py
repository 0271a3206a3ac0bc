#!/usr/bin/env python3
# Writes resources/Normal/pie_mask.png and its double-resolution twin
# resources/@2x/pie_mask@2x.png (which every picture has; the chart itself takes
# the standard one, enlarged): the pie chart's mask, an opaque PNG whose grey level is the mask. Black keeps the slice picture, white hides it, grey lets the picture's
# background show in part (the soft rim).
#
# The chart draws the mask enlarged by the scale factor s at (-2s, -5s) while
# the pie's square sits at (10, 0) with 10 not scaled, so the pie's centre
# lands at x 80.5 of the mask at s = 1 and at x 75.5 at s = 2. The black area
# is the union of the two discs (4 pixels wider than the pie's radius, room
# for a highlighted slice's pull-out), so both scales are covered.
import math
import struct
import zlib

W, H = 170, 155
CY = 73.5
X1, X2 = 75.5, 80.5
INNER = 68.5 + 4.0
RIM = 2.5



def render(scale):
    rows = []
    for y in range(H * scale):
        row = bytearray([0])
        for x in range(W * scale):
            px, py = (x + 0.5) / scale, (y + 0.5) / scale
            nx = min(max(px, X1), X2)
            d = math.hypot(px - nx, py - CY)
            if d <= INNER:
                g = 0
            elif d >= INNER + RIM:
                g = 255
            else:
                g = int(round(64 + (d - INNER) / RIM * (255 - 64)))
            row += bytes((g, g, g, 255))
        rows.append(bytes(row))
    return b''.join(rows)


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)


for scale, path in ((1, 'Normal/pie_mask.png'), (2, '@2x/pie_mask@2x.png')):
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W * scale, H * scale, 8, 6, 0, 0, 0)) +
           chunk(b'IDAT', zlib.compress(render(scale), 9)) + chunk(b'IEND', b''))
    with open('resources/' + path, 'wb') as f:
        f.write(png)
