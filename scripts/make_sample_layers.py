#!/usr/bin/env python3
"""Writes the street and zone background layers of the Brindlemoor sample feed.

Two ESRI shapefiles go into samples/layers/ (or the folder given as the first argument):
  streets.shp/.shx/.dbf  polylines (shape type 3), attributes NAME and CLASS
  zones.shp/.shx/.dbf    polygons (shape type 5), attributes NAME and ZONE_NO
plus a .prj file each (plain WGS 84 longitude/latitude, which is how the map reads them).

Standard library only. Coordinates are laid out in kilometres around the town centre and turned
into degrees at the end, with the same centre and scale as the stops of the sample feed. The
output is byte-for-byte reproducible: the dBASE header carries a fixed date.
"""
import os
import struct
import sys

LAT0, LON0 = 45.5000, -122.6000          # town centre (Main St & Market St)
KX, KY = 0.012820, 0.008993              # degrees per km east and north at this latitude

SHP_POLYLINE, SHP_POLYGON = 3, 5
DBF_DATE = (126, 1, 5)                   # 2026-01-05, years counted from 1900


def lonlat(x, y):
    return round(LON0 + x * KX, 6), round(LAT0 + y * KY, 6)


# ---------------------------------------------------------------------------------------------
# The town's streets, in km. Straight streets are split at every crossing with another street so
# that each record is one block-to-block link; the curved ones list their own points.
# CLASS: A1x limited access, A2x major arterial, A3x minor arterial, A4x local street.

HORIZONTAL = [  # name, class, y, x from, x to
    ("Market St", "A21", 0.0, -4.2, 4.2),
    ("Mill St", "A41", -0.6, -1.4, 1.4),
    ("Church St", "A41", 0.6, -1.4, 1.4),
    ("Foundry Rd", "A41", -1.4, -1.0, 1.0),
    ("Cannery Ln", "A41", -2.0, -1.0, 1.2),
    ("Shore Dr", "A41", -2.5, -1.6, 1.6),
    ("Orchard Ave", "A41", 2.5, -2.1, 1.4),
    ("Larkspur Rd", "A41", 3.1, -1.2, 1.2),
    ("Northgate Blvd", "A31", 3.8, -1.0, 1.6),
]
VERTICAL = [  # name, class, x, y from, y to
    ("Main St", "A21", 0.0, -3.0, 3.8),
    ("Elm St", "A41", -0.6, -1.4, 1.4),
    ("Bridge St", "A31", 0.6, -2.5, 1.4),
    ("College Rd", "A31", -2.1, 0.0, 2.5),
    ("Ashgrove Rd", "A41", -3.4, -0.8, 0.8),
    ("Potter St", "A41", -2.8, -0.8, 0.6),
    ("Tanner St", "A41", -1.4, -0.8, 0.6),
    ("Meadow Ln", "A41", 1.9, -0.8, 0.8),
    ("Kiln Rd", "A41", 2.6, -0.8, 0.8),
    ("Quayside Ave", "A41", 3.3, -1.0, 0.6),
]
CURVED = [  # name, class, points (every shared end point must also be a point of the other street)
    ("Harbor Way", "A31", [(-3.0, -2.7), (-2.2, -2.9), (-1.2, -3.0), (0.0, -3.0), (1.0, -2.95),
                           (2.2, -2.7), (3.2, -2.2), (4.0, -1.5)]),
    ("Westfield Rd", "A31", [(-4.2, 0.0), (-4.35, 0.5), (-4.4, 1.2)]),
    ("Airfield Hwy", "A11", [(4.2, 0.0), (4.9, -0.3), (5.5, -0.7), (6.0, -1.0), (6.6, -1.3),
                             (7.2, -1.5)]),
    ("Terminal Loop", "A41", [(6.0, -1.0), (6.1, -1.2), (6.3, -1.25), (6.4, -1.1), (6.0, -1.0)]),
]


def street_links():
    """Returns (name, class, [points]) links, split where streets meet."""
    lines = []
    for name, cls, y, x0, x1 in HORIZONTAL:
        pts = {x0, x1}
        for _, _, x, y0, y1 in VERTICAL:
            if x0 < x < x1 and y0 <= y <= y1:
                pts.add(x)
        lines.append((name, cls, [(x, y) for x in sorted(pts)]))
    for name, cls, x, y0, y1 in VERTICAL:
        pts = {y0, y1}
        for _, _, y, x0, x1 in HORIZONTAL:
            if y0 < y < y1 and x0 <= x <= x1:
                pts.add(y)
        lines.append((name, cls, [(x, y) for y in sorted(pts)]))
    lines.extend(CURVED)

    # A point is a node when it ends a street or lies on more than one street.
    seen = {}
    for i, (_, _, pts) in enumerate(lines):
        for p in pts:
            seen.setdefault(p, set()).add(i)
    links = []
    for name, cls, pts in lines:
        cur = [pts[0]]
        for k, p in enumerate(pts[1:], 1):
            cur.append(p)
            if k == len(pts) - 1 or len(seen[p]) > 1:
                links.append((name, cls, cur))
                cur = [p]
    return links


# ---------------------------------------------------------------------------------------------
# Planning zones, in km: one ring each, except Harborside, which also holds Gull Island.

ZONES = [  # name, zone number, rings
    ("Downtown", 1, [[(-1.0, -1.0), (-1.0, 1.6), (1.0, 1.6), (1.0, -1.0)]]),
    ("Westfield", 2, [[(-4.8, -1.0), (-4.8, 1.6), (-1.0, 1.6), (-1.0, -1.0)]]),
    ("College Hill", 3, [[(-4.8, 1.6), (-4.8, 4.4), (-1.0, 4.4), (-1.0, 1.6)]]),
    ("Northgate", 4, [[(-1.0, 1.6), (-1.0, 4.4), (2.5, 4.4), (2.5, 1.6)]]),
    ("East Hills", 5, [[(2.5, 1.6), (2.5, 4.4), (7.4, 4.4), (7.4, 1.6)]]),
    ("Eastbank", 6, [[(1.0, -1.0), (1.0, 1.6), (4.6, 1.6), (4.6, -1.0)]]),
    ("Airfield", 7, [[(4.6, -1.0), (4.6, 1.6), (7.4, 1.6), (7.4, -2.4), (4.6, -2.4)]]),
    ("Harborside", 8, [[(-4.8, -3.2), (-4.8, -1.0), (4.6, -1.0), (4.6, -2.4), (3.6, -2.6),
                        (2.4, -3.0), (1.0, -3.2)],
                       [(1.3, -3.6), (1.4, -3.4), (1.9, -3.35), (2.2, -3.5), (1.8, -3.65)]]),
]


def clockwise_closed(ring):
    """Shapefile polygon rings run clockwise (outer) and end on their first point."""
    area2 = sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]))
    if area2 > 0:
        ring = list(reversed(ring))
    return ring + [ring[0]]


# ---------------------------------------------------------------------------------------------
# Writers


def bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def shp_header(shape_type, length_bytes, box):
    return (struct.pack(">7i", 9994, 0, 0, 0, 0, 0, length_bytes // 2)
            + struct.pack("<2i", 1000, shape_type)
            + struct.pack("<8d", box[0], box[1], box[2], box[3], 0.0, 0.0, 0.0, 0.0))


def write_shapefile(base, shape_type, records, fields, attrs):
    """records: list of parts (lists of lon/lat points); fields: (name, type, width, decimals);
    attrs: one tuple of values per record."""
    contents = []
    for parts in records:
        pts = [p for part in parts for p in part]
        starts, n = [], 0
        for part in parts:
            starts.append(n)
            n += len(part)
        body = struct.pack("<i4d2i", shape_type, *bbox(pts), len(parts), len(pts))
        body += struct.pack("<%di" % len(starts), *starts)
        body += b"".join(struct.pack("<2d", x, y) for x, y in pts)
        contents.append(body)

    box = bbox([p for parts in records for part in parts for p in part])
    shp_len = 100 + sum(8 + len(c) for c in contents)
    shx_len = 100 + 8 * len(contents)
    with open(base + ".shp", "wb") as shp, open(base + ".shx", "wb") as shx:
        shp.write(shp_header(shape_type, shp_len, box))
        shx.write(shp_header(shape_type, shx_len, box))
        offset = 100
        for number, body in enumerate(contents, 1):
            shp.write(struct.pack(">2i", number, len(body) // 2) + body)
            shx.write(struct.pack(">2i", offset // 2, len(body) // 2))
            offset += 8 + len(body)

    record_len = 1 + sum(f[2] for f in fields)
    header_len = 32 + 32 * len(fields) + 1
    with open(base + ".dbf", "wb") as dbf:
        dbf.write(struct.pack("<4BIHH20x", 3, *DBF_DATE, len(attrs), header_len, record_len))
        for name, ftype, width, decimals in fields:
            dbf.write(struct.pack("<11sc4xBB14x", name.encode("ascii"), ftype.encode("ascii"),
                                  width, decimals))
        dbf.write(b"\x0d")
        for values in attrs:
            row = b" "
            for (name, ftype, width, decimals), value in zip(fields, values):
                text = str(value)
                if ftype == "N":
                    text = text.rjust(width)      # numbers are right-aligned
                else:
                    text = text.ljust(width)      # text is blank-filled on the right
                data = text.encode("ascii")
                assert len(data) == width, (name, value)
                row += data
            dbf.write(row)
        dbf.write(b"\x1a")

    with open(base + ".prj", "w", newline="") as prj:
        prj.write('GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,'
                  '298.257223563]],PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "samples", "layers")
    os.makedirs(out, exist_ok=True)

    links = street_links()
    write_shapefile(os.path.join(out, "streets"), SHP_POLYLINE,
                    [[[lonlat(x, y) for x, y in pts]] for _, _, pts in links],
                    [("NAME", "C", 30, 0), ("CLASS", "C", 3, 0)],
                    [(name, cls) for name, cls, _ in links])

    write_shapefile(os.path.join(out, "zones"), SHP_POLYGON,
                    [[clockwise_closed([lonlat(x, y) for x, y in ring]) for ring in rings]
                     for _, _, rings in ZONES],
                    [("NAME", "C", 20, 0), ("ZONE_NO", "N", 4, 0)],
                    [(name, number) for name, number, _ in ZONES])
    print("%d street links, %d zones written to %s" % (len(links), len(ZONES), os.path.normpath(out)))


if __name__ == "__main__":
    main()
