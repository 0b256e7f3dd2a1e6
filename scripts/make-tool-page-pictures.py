#!/usr/bin/env python3
"""Draws the button pictures of the Patch, Fast Edit Patch, Additional Fast
Edit Patch, Standart Object, Additional Object and Additional Edit pages of the
Tools Panel as 32 x 32 XPM files into data/res (or the folder given). The
background colour red 214, green 211, blue 206 is the buttons' transparent
colour. Run it again after changing a picture; the output is deterministic."""

import math
import os
import sys

SIZE = 32
PALETTE = {
    ".": "#D6D3CE",  # transparent background
    "k": "#202020",  # outline
    "g": "#808080",  # grey
    "l": "#B8B8B8",  # light grey
    "w": "#FFFFFF",
    "r": "#D02020",
    "b": "#2850C8",
    "c": "#78B4F0",  # light blue
    "G": "#2E8B2E",  # green
    "L": "#7CC850",  # light green
    "n": "#8B5A2B",  # brown
    "s": "#C8A070",  # sand
    "y": "#F0D020",
    "o": "#E08020",
    "p": "#F0A0C0",  # pink
    "d": "#404040",  # dark grey
}


class Canvas:
    def __init__(self):
        self.rows = [["."] * SIZE for _ in range(SIZE)]

    def px(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.rows[y][x] = c

    def line(self, x0, y0, x1, y1, c, w=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(w):
                for dy in range(w):
                    self.px(x + dx - (w - 1) / 2, y + dy - (w - 1) / 2, c)

    def dashed(self, x0, y0, x1, y1, c, on=2, off=2):
        length = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(int(length) + 1):
            if i % (on + off) < on:
                t = i / length if length else 0
                self.px(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def polyline(self, points, c, w=1):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.line(x0, y0, x1, y1, c, w)

    def rect(self, x0, y0, x1, y1, c=None, fill=None):
        x0, y0, x1, y1 = (int(round(v)) for v in (x0, y0, x1, y1))
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge and c:
                    self.px(x, y, c)
                elif fill:
                    self.px(x, y, fill)

    def ellipse(self, cx, cy, rx, ry, c=None, fill=None, half=None):
        def inside(x, y):
            return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0

        for y in range(SIZE):
            for x in range(SIZE):
                if half == "top" and y > cy + 0.01:
                    continue
                if half == "bottom" and y < cy - 0.01:
                    continue
                if not inside(x, y):
                    continue
                edge = not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if edge and c:
                    self.px(x, y, c)
                elif fill:
                    self.px(x, y, fill)

    def polygon(self, points, c=None, fill=None):
        if fill:
            for y in range(SIZE):
                for x in range(SIZE):
                    if point_in_polygon(x, y, points):
                        self.px(x, y, fill)
        if c:
            self.polyline(points + [points[0]], c)

    def arrow(self, x0, y0, x1, y1, c, w=1, head=4):
        self.line(x0, y0, x1, y1, c, w)
        a = math.atan2(y1 - y0, x1 - x0)
        for s in (-1, 1):
            self.line(x1, y1, x1 - head * math.cos(a + s * 0.5), y1 - head * math.sin(a + s * 0.5), c, w)

    def dot(self, x, y, c, r=1):
        self.rect(x - r, y - r, x + r, y + r, fill=c)

    def xpm(self, name):
        used = sorted({ch for row in self.rows for ch in row} - {"."})
        keys = ["."] + used
        lines = ["/* XPM */", "static const char* %s[] = {" % name,
                 '"%d %d %d 1",' % (SIZE, SIZE, len(keys))]
        lines += ['"%s c %s",' % (k, PALETTE[k]) for k in keys]
        body = ['"%s"' % "".join(row) for row in self.rows]
        lines.append(",\n".join(body))
        lines.append("};")
        return "\n".join(lines) + "\n"


def point_in_polygon(x, y, points):
    inside = False
    n = len(points)
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        if (y0 > y) != (y1 > y):
            xi = x0 + (y - y0) * (x1 - x0) / (y1 - y0)
            if x < xi:
                inside = not inside
    return inside


def sampled(f, x0, x1, step=1.0):
    points = []
    x = x0
    while x <= x1 + 1e-6:
        points.append((x, f(x)))
        x += step
    return points


def ground(cv, y=27, c="n"):
    cv.line(1, y, 30, y, c, 2)


def curved_grid(cv, warp, color="k", dots=True):
    # A 4 x 4 lattice over a warped square: a spline surface and its knots.
    def at(u, v):
        x = 5 + u * 22 + 3 * v
        y = 9 + v * 16 - warp * math.sin(u * math.pi) * (1 - 0.3 * v)
        return x, y

    for i in range(4):
        t = i / 3
        cv.polyline([at(t, k / 12) for k in range(13)], "g")
        cv.polyline([at(k / 12, t) for k in range(13)], color)
    if dots:
        for i in range(4):
            for j in range(4):
                x, y = at(i / 3, j / 3)
                cv.dot(x, y, "r", 1 if (i in (0, 3) or j in (0, 3)) else 0)


# ---- page 1 "Patch" ----
def bitmap162(cv):  # spline surface (creating, editing)
    curved_grid(cv, 6)


def bitmap163(cv):  # closed spline surface (creating, editing)
    cv.ellipse(16, 16, 13, 10, "k", "c")
    for y in (10, 16, 22):
        half = math.sqrt(max(0.0, 1 - ((y - 16) / 10) ** 2)) * 13
        cv.line(16 - half + 1, y, 16 + half - 1, y, "g")
    for x in (9, 16, 23):
        half = math.sqrt(max(0.0, 1 - ((x - 16) / 13) ** 2)) * 10
        cv.line(x, 16 - half + 1, x, 16 + half - 1, "g")
    for k in range(8):
        a = k * math.pi / 4
        cv.dot(16 + 13 * math.cos(a), 16 + 10 * math.sin(a), "r")


def bitmap164(cv):  # fragmentation spline surface
    pieces = [[(3, 5), (15, 5), (13, 15), (3, 15)],
              [(17, 4), (29, 4), (29, 13), (15, 14)],
              [(3, 18), (12, 18), (14, 28), (3, 28)],
              [(15, 17), (29, 16), (29, 28), (17, 28)]]
    for points in pieces:
        cv.polygon(points, "k", "L")
    for x0, y0, x1, y1 in ((8, 6, 8, 14), (22, 5, 22, 13), (8, 19, 8, 27), (23, 17, 23, 27)):
        cv.line(x0, y0, x1, y1, "G")


def bitmap165(cv):  # deleting selected polygons on spline surface
    curved_grid(cv, 4, dots=False)
    cv.polygon([(12, 14), (19, 13), (20, 19), (13, 20)], "k", "y")
    cv.line(18, 17, 29, 28, "r", 2)
    cv.line(29, 17, 18, 28, "r", 2)


def bitmap226(cv):  # manual alignment of vertex
    cv.line(2, 22, 29, 22, "b", 2)
    for x, y in ((7, 10), (16, 28), (25, 13)):
        cv.dot(x, y, "r", 1)
        cv.arrow(x, y + (2 if y < 22 else -2), x, 20 if y < 22 else 24, "k")
    cv.dot(16, 22, "k", 1)


# ---- page 2 "Fast Edit Patch" ----
def bitmap166(cv):  # fast create and edit hills
    cv.polygon([(1, 27)] + sampled(lambda x: 27 - 14 * math.exp(-((x - 11) / 6) ** 2)
                                   - 9 * math.exp(-((x - 23) / 4.5) ** 2), 1, 30) + [(30, 27)], "G", "L")
    ground(cv)


def bitmap311(cv):  # fast apply height map
    shades = ["d", "g", "l", "w"]
    for i in range(4):
        for j in range(4):
            cv.rect(3 + i * 4, 3 + j * 4, 6 + i * 4, 6 + j * 4, fill=shades[(i + j) % 4 if (i * j) % 3 else min(3, i)])
    cv.rect(2, 2, 19, 19, "k")
    cv.arrow(22, 10, 22, 20, "r", 2)
    cv.polygon([(1, 29)] + sampled(lambda x: 27 - 4 * math.sin(x / 3.0), 1, 30) + [(30, 29)], "n", "s")


def bitmap327(cv):  # noise
    heights = [5, 11, 3, 9, 14, 6, 12, 2, 10, 7, 13, 4, 8, 15, 5, 10]
    points = [(1 + i * 2, 24 - h) for i, h in enumerate(heights)]
    cv.polygon([(1, 29)] + points + [(31, 29)], None, "l")
    cv.polyline(points, "k")
    for x, y in ((4, 4), (11, 2), (19, 5), (26, 3), (8, 7), (23, 8)):
        cv.px(x, y, "d")


def bitmap169(cv):  # fast create and edit height
    cv.polygon([(1, 28)] + sampled(lambda x: 27 - 10 * math.exp(-((x - 16) / 5) ** 2), 1, 30) + [(30, 28)], "n", "s")
    cv.arrow(16, 15, 16, 2, "r", 2, 5)


def bitmap170(cv):  # fast create and edit water
    cv.rect(1, 14, 30, 29, fill="c")
    for y in (13, 19, 25):
        cv.polyline(sampled(lambda x, y=y: y + 1.5 * math.sin(x / 2.0), 1, 30, 0.5), "b", 2)


def bitmap171(cv):  # fast create and edit mountains
    cv.polygon([(1, 28), (11, 6), (17, 16), (22, 9), (31, 28)], "k", "g")
    cv.polygon([(8, 12), (11, 6), (14, 12), (12, 11), (10, 13)], None, "w")
    cv.polygon([(20, 12), (22, 9), (25, 14), (22, 13)], None, "w")
    ground(cv, 28)


def bitmap172(cv):  # fast create and edit tunnel
    cv.polygon([(1, 28)] + sampled(lambda x: 28 - 18 * math.sin(math.pi * (x - 1) / 29), 1, 30) + [(30, 28)], "G", "L")
    cv.ellipse(16, 28, 7, 9, "k", "d", half="top")
    cv.line(16, 22, 16, 28, "y")


def bitmap173(cv):  # fast leveling of height
    cv.polyline(sampled(lambda x: 12 + 4 * math.sin(x / 2.2), 1, 30, 0.5), "g")
    cv.rect(1, 21, 30, 28, "k", "s")
    cv.line(1, 20, 30, 20, "b", 2)
    for x in (8, 16, 24):
        cv.arrow(x, 10, x, 18, "r")


def bitmap330(cv):  # creating panel
    cv.polygon([(6, 6), (29, 4), (26, 18), (3, 20)], "k", "c")
    cv.line(8, 19, 8, 29, "d", 2)
    cv.line(24, 17, 24, 29, "d", 2)
    cv.line(2, 29, 30, 29, "n")


def bitmap176(cv):  # fast erase region from the all objects
    cv.dashed(2, 4, 26, 4, "k")
    cv.dashed(26, 4, 26, 22, "k")
    cv.dashed(26, 22, 2, 22, "k")
    cv.dashed(2, 22, 2, 4, "k")
    cv.polygon([(12, 20), (22, 10), (30, 18), (20, 28)], "k", "p")
    cv.polygon([(12, 20), (16, 16), (24, 24), (20, 28)], "k", "w")
    cv.line(4, 28, 14, 28, "k")


def bitmap304(cv):  # fast road creating
    cv.polygon([(12, 2), (20, 2), (30, 30), (2, 30)], "k", "d")
    for y in range(3, 30, 6):
        cv.line(16, y, 16, y + 2, "w", 1 + (y > 15))
    cv.line(12, 2, 2, 30, "w")
    cv.line(20, 2, 30, 30, "w")


# ---- page 3 "Additional Fast Edit Patch" ----
def bitmap177(cv):  # create and edit puddles
    cv.rect(1, 16, 30, 29, fill="s")
    cv.ellipse(11, 21, 8, 3.5, "b", "c")
    cv.ellipse(24, 25, 5, 2.5, "b", "c")
    cv.line(1, 16, 30, 16, "n")


def bitmap178(cv):  # create and edit pits
    cv.rect(1, 14, 30, 29, fill="s")
    cv.line(1, 14, 30, 14, "n")
    cv.ellipse(16, 20, 10, 5, "k", "d")
    cv.ellipse(16, 20, 10, 5, "k", "n", half="top")
    cv.ellipse(16, 21, 6, 3, None, "d")


def bitmap179(cv):  # create and edit hummock
    cv.rect(1, 24, 30, 29, fill="s")
    cv.ellipse(16, 24, 10, 8, "n", "s", half="top")
    for x in (9, 13, 17, 21, 24):
        cv.line(x, 18 - (x % 3), x + 1, 14 - (x % 3), "G")
    cv.line(1, 24, 30, 24, "n")


def bitmap180(cv):  # create and edit split on the patch
    cv.polygon([(2, 8), (30, 8), (30, 28), (2, 28)], "k", "L")
    cv.polyline([(15, 8), (18, 12), (13, 16), (19, 21), (14, 25), (16, 28)], "k", 2)
    cv.polyline([(4, 18), (8, 17), (13, 16)], "k")


# ---- page 4 "Standart Object" ----
def bitmap181(cv):  # create and modify box
    cv.polygon([(4, 11), (20, 11), (20, 28), (4, 28)], "k", "c")
    cv.polygon([(4, 11), (11, 4), (27, 4), (20, 11)], "k", "w")
    cv.polygon([(20, 11), (27, 4), (27, 21), (20, 28)], "k", "b")


def bitmap182(cv):  # create and modify sphere
    cv.ellipse(16, 16, 13, 13, "k", "c")
    cv.ellipse(11, 11, 4, 3, None, "w")
    cv.ellipse(16, 16, 13, 5, "b")
    cv.ellipse(16, 16, 5, 13, "b")


def bitmap183(cv):  # create and modify cylinder
    cv.rect(6, 7, 26, 25, fill="c")
    cv.ellipse(16, 25, 10, 4, "k", "c", half="bottom")
    cv.line(6, 7, 6, 25, "k")
    cv.line(26, 7, 26, 25, "k")
    cv.ellipse(16, 7, 10, 4, "k", "w")


def bitmap184(cv):  # create and modify cone
    cv.polygon([(16, 2), (27, 25), (5, 25)], None, "c")
    cv.ellipse(16, 25, 11, 4, "k", "c", half="bottom")
    cv.line(16, 2, 5, 25, "k")
    cv.line(16, 2, 27, 25, "k")
    cv.dashed(5, 25, 27, 25, "g")


def bitmap185(cv):  # create and modify plane
    corners = [(8, 8), (30, 8), (24, 24), (2, 24)]
    cv.polygon(corners, "k", "c")
    for t in (1 / 3, 2 / 3):
        cv.line(8 + 22 * t, 8, 2 + 22 * t, 24, "b")
        cv.line(8 - 6 * t, 8 + 16 * t, 30 - 6 * t, 8 + 16 * t, "b")


def bitmap186(cv):  # create body of rotating
    cv.dashed(16, 1, 16, 30, "k", 3, 2)
    profile = [(16, 4), (22, 6), (20, 12), (25, 20), (22, 27), (16, 27)]
    cv.polyline(profile, "r", 2)
    cv.polyline([(32 - x, y) for x, y in profile], "g")
    cv.ellipse(16, 20, 10, 3, "b", half="bottom")
    cv.arrow(8, 22, 6, 20, "b", 1, 3)


def bitmap187(cv):  # create shift body
    front = [(3, 14), (10, 9), (15, 14), (12, 23), (5, 23)]
    back = [(x + 13, y - 7) for x, y in front]
    cv.polygon(back, "g")
    for (x0, y0), (x1, y1) in zip(front, back):
        cv.dashed(x0, y0, x1, y1, "g")
    cv.polygon(front, "k", "c")
    cv.arrow(14, 26, 27, 19, "r", 1, 4)


def bitmap188(cv):  # select vertex set
    cv.polyline([(2, 26), (9, 19), (17, 23), (24, 12), (30, 16)], "g")
    cv.polyline([(4, 10), (11, 6), (18, 11), (26, 4)], "g")
    for x, y in ((2, 26), (30, 16), (4, 10), (26, 4)):
        cv.dot(x, y, "k")
    for x, y in ((9, 19), (17, 23), (24, 12), (11, 6), (18, 11)):
        cv.dot(x, y, "r")
    cv.dashed(7, 4, 27, 4, "b")
    cv.dashed(27, 4, 27, 26, "b")
    cv.dashed(27, 26, 7, 26, "b")
    cv.dashed(7, 26, 7, 4, "b")


# ---- page 5 "Additional Object" ----
def bitmap189(cv):  # adding stones on the scene
    ground(cv, 28)
    cv.polygon([(2, 27), (4, 18), (10, 14), (16, 17), (17, 27)], "k", "g")
    cv.polygon([(15, 27), (18, 21), (24, 19), (29, 22), (30, 27)], "k", "l")
    cv.line(6, 19, 9, 17, "l")


def bitmap190(cv):  # adding trees on the scene
    ground(cv, 29)
    cv.rect(14, 23, 17, 28, fill="n")
    cv.polygon([(16, 2), (22, 11), (19, 11), (25, 18), (21, 18), (28, 24), (3, 24), (10, 18), (6, 18), (12, 11),
                (9, 11)], "k", "G")


def bitmap191(cv):  # adding grass on the scene
    ground(cv, 29)
    for x in range(3, 30, 3):
        h = 10 + 8 * ((x * 7) % 5) / 4
        lean = 3 if x % 2 else -3
        cv.polyline([(x, 28), (x + lean / 2, 28 - h / 2), (x + lean, 28 - h)], "G" if x % 2 else "L")


def bitmap192(cv):  # adding bordurs and fence on the scene
    ground(cv, 29)
    for x in (4, 13, 22):
        cv.polygon([(x, 8), (x + 2, 6), (x + 4, 8), (x + 4, 26), (x, 26)], "k", "s")
    cv.rect(1, 11, 30, 13, "k", "n")
    cv.rect(1, 19, 30, 21, "k", "n")
    cv.rect(1, 26, 30, 28, "k", "l")


# ---- page 6 "Additional Edit" ----
def bitmap193(cv):  # split the polygon
    cv.polygon([(4, 6), (27, 3), (29, 26), (3, 28)], "k", "c")
    cv.line(9, 2, 22, 30, "r", 2)


def bitmap194(cv):  # convert the polygon to the patch
    cv.polygon([(1, 8), (11, 5), (13, 17), (2, 19)], "k", "c")
    cv.arrow(8, 23, 18, 23, "r", 1, 3)
    cv.rect(17, 3, 30, 16, "k", "L")
    for v in (21, 25):
        cv.line(v, 3, v, 16, "G")
        cv.line(17, v - 14, 30, v - 14, "G")
    for x in (17, 21, 25, 30):
        cv.px(x, 3, "r")
        cv.px(x, 16, "r")


def bitmap195(cv):  # subtraction part of the polygon by selected contour
    cv.polygon([(2, 6), (26, 3), (28, 24), (3, 27)], "k", "c")
    cv.polygon([(10, 10), (20, 9), (21, 19), (12, 20)], "r", "y")
    cv.polygon([(11, 11), (19, 10), (20, 18), (13, 19)], None, ".")
    cv.rect(20, 26, 30, 28, fill="r")


def bitmap196(cv):  # addition new polygons set on the polygon by selected contour
    cv.polygon([(2, 6), (26, 3), (28, 24), (3, 27)], "k", "c")
    cv.polygon([(9, 10), (20, 9), (21, 19), (11, 20)], "r", "L")
    cv.line(9, 10, 21, 19, "G")
    cv.line(20, 9, 11, 20, "G")
    cv.rect(21, 26, 31, 28, fill="G")
    cv.rect(25, 22, 27, 31, fill="G")


def brush(cv):
    cv.polygon([(27, 2), (30, 5), (18, 17), (15, 14)], "k", "n")
    cv.polygon([(14, 15), (17, 18), (11, 26), (5, 28), (8, 20)], "k", "l")


def bitmap297(cv):  # texture brush for polygons
    for i in range(4):
        for j in range(4):
            cv.rect(1 + i * 4, 14 + j * 4, 4 + i * 4, 17 + j * 4, fill="o" if (i + j) % 2 else "y")
    brush(cv)
    cv.polygon([(11, 26), (5, 28), (8, 20)], None, "o")


def bitmap298(cv):  # selection brush for fast selection vertices and polygons
    for i in range(4):
        for j in range(4):
            cv.dot(3 + i * 6, 9 + j * 6, "r" if i + j <= 3 else "k", 1 if i + j <= 3 else 0)
    brush(cv)
    cv.polygon([(11, 26), (5, 28), (8, 20)], None, "r")


def bitmap338(cv):  # editing normals for shadowing effect on polygons
    surface = [(2, 24), (10, 20), (20, 20), (29, 26)]
    cv.polygon(surface + [(29, 30), (2, 30)], None, "g")
    cv.polyline(surface, "k", 2)
    cv.arrow(6, 21, 2, 10, "b")
    cv.arrow(15, 19, 15, 6, "b")
    cv.arrow(25, 22, 30, 12, "b")
    cv.ellipse(24, 5, 4, 4, "o", "y")


PICTURES = {name: fn for name, fn in globals().items() if name.startswith("bitmap") and callable(fn)}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "res")
    for name, draw in sorted(PICTURES.items()):
        cv = Canvas()
        draw(cv)
        with open(os.path.join(folder, name + ".xpm"), "w", encoding="ascii") as out:
            out.write(cv.xpm(name))


if __name__ == "__main__":
    main()
