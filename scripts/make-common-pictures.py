#!/usr/bin/env python3
"""Writes the pictures of the Tools Panel's Common page, the pictures that the
buttons of several panels and dialogs share, and the panels' pick cursor into
data/res/ as XPM files: simple pictograms on the button face colour (red 214,
green 211, blue 206), which the buttons and the cursor draw transparent. Run
from the repository root; it rewrites every file it draws, byte for byte the
same each time."""
import math
import os

FACE = '.'
COLOURS = {'.': '#D6D3CE', 'k': '#202020', 'r': '#C03030', 'g': '#208020', 'b': '#3050C0',
           'w': '#FFFFFF', 'y': '#E0B020', 'd': '#707070'}


class Picture:
    def __init__(self, width, height, hotspot=None):
        self.w, self.h = width, height
        self.hotspot = hotspot
        self.px = [[FACE] * width for _ in range(height)]

    def dot(self, x, y, c='k'):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c='k', dashed=False):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            if dashed and (i // 2) % 2 == 1:
                continue
            t = i / n
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def poly(self, points, c='k', closed=True, dashed=False):
        ends = points + [points[0]] if closed else points
        for (x0, y0), (x1, y1) in zip(ends, ends[1:]):
            self.line(x0, y0, x1, y1, c, dashed)

    def rect(self, x0, y0, x1, y1, c='k', dashed=False):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c, True, dashed)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def fill_triangle(self, a, b, c, colour):
        for y in range(self.h):
            for x in range(self.w):
                def side(p, q):
                    return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
                s = [side(a, b), side(b, c), side(c, a)]
                if all(v >= 0 for v in s) or all(v <= 0 for v in s):
                    self.dot(x, y, colour)

    def arc(self, cx, cy, r, a0, a1, c='k'):
        steps = int(abs(a1 - a0) * r) + 8
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            self.dot(cx + r * math.cos(a), cy - r * math.sin(a), c)

    def arrow(self, x0, y0, x1, y1, c='k', head=3):
        self.line(x0, y0, x1, y1, c)
        a = math.atan2(y1 - y0, x1 - x0)
        for da in (2.5, -2.5):
            self.line(x1, y1, x1 + head * math.cos(a + da), y1 + head * math.sin(a + da), c)

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row}, key=lambda c: (c != FACE, c))
        header = '%d %d %d 1' % (self.w, self.h, len(used))
        if self.hotspot is not None:
            header += ' %d %d' % self.hotspot
        lines = ['/* XPM */', 'static const char* %s[] = {' % name, '"%s",' % header]
        lines += ['"%s c %s",' % (c, COLOURS[c]) for c in used]
        rows = ['"%s"' % ''.join(row) for row in self.px]
        lines.append(',\n'.join(rows))
        lines.append('};')
        return '\n'.join(lines) + '\n'


def select_object():
    p = Picture(20, 20)
    outline = [(5, 2), (5, 16), (8, 13), (11, 19), (13, 18), (10, 12), (15, 12)]
    p.poly(outline)
    for y in range(4, 15):
        for x in range(6, 14):
            inside = 0
            for (x0, y0), (x1, y1) in zip(outline, outline[1:] + outline[:1]):
                if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                    inside ^= 1
            if inside and p.px[y][x] == FACE:
                p.dot(x, y, 'w')
    return p


def square_region():
    p = Picture(20, 10)
    p.rect(2, 1, 17, 8, 'k', dashed=True)
    return p


def polygonal_region():
    p = Picture(20, 10)
    p.poly([(2, 5), (7, 1), (17, 2), (14, 8), (5, 8)], 'k', dashed=True)
    return p


def move_object():
    p = Picture(20, 20)
    p.arrow(10, 10, 10, 2)
    p.arrow(10, 10, 10, 18)
    p.arrow(10, 10, 2, 10)
    p.arrow(10, 10, 18, 10)
    return p


def rotate_object():
    p = Picture(20, 20)
    p.arc(10, 10, 7, 60, 330)
    # The head at the end, pointing along the turn.
    end, before = math.radians(330), math.radians(310)
    p.arrow(10 + 7 * math.cos(before), 10 - 7 * math.sin(before), 10 + 7 * math.cos(end),
            10 - 7 * math.sin(end), head=4)
    p.fill(9, 9, 11, 11, 'k')
    return p


def scale_object():
    p = Picture(20, 20)
    p.rect(2, 10, 8, 16)
    p.rect(2, 3, 16, 16, 'd')
    p.arrow(7, 11, 15, 4)
    return p


def object_mode():
    p = Picture(20, 20)
    p.poly([(3, 7), (11, 7), (11, 17), (3, 17)])
    p.poly([(3, 7), (8, 2), (16, 2), (11, 7)])
    p.poly([(11, 17), (16, 12), (16, 2), (11, 7)])
    return p


def polygon_mode():
    p = Picture(20, 20)
    tri = ((3, 16), (10, 3), (17, 16))
    p.fill_triangle(*tri, 'b')
    p.poly(list(tri))
    return p


def vertex_mode():
    p = Picture(20, 20)
    tri = [(3, 16), (10, 3), (17, 16)]
    p.poly(tri, 'd')
    for x, y in tri:
        p.fill(x - 1, y - 1, x + 1, y + 1, 'r')
    return p


def letter(ch, colour):
    p = Picture(20, 20)
    if ch == 'X':
        p.line(4, 4, 15, 15, colour)
        p.line(5, 4, 16, 15, colour)
        p.line(15, 4, 4, 15, colour)
        p.line(16, 4, 5, 15, colour)
    elif ch == 'Y':
        p.line(5, 4, 10, 10, colour)
        p.line(6, 4, 11, 10, colour)
        p.line(15, 4, 10, 10, colour)
        p.line(14, 4, 9, 10, colour)
        p.line(10, 10, 10, 15, colour)
        p.line(11, 10, 11, 15, colour)
    else:
        p.line(5, 4, 15, 4, colour)
        p.line(5, 5, 15, 5, colour)
        p.line(14, 5, 5, 14, colour)
        p.line(15, 5, 6, 14, colour)
        p.line(5, 15, 15, 15, colour)
        p.line(5, 14, 15, 14, colour)
    return p


def vector_axis():
    p = Picture(20, 20)
    p.line(3, 17, 3, 9, 'd')
    p.line(3, 17, 11, 17, 'd')
    p.arrow(3, 17, 16, 4, 'y', head=4)
    p.arrow(4, 17, 17, 4, 'y', head=4)
    return p


def move_eye():
    p = Picture(20, 20)
    p.arc(10, 17, 10, 40, 140)
    p.arc(10, 3, 10, 220, 320)
    p.arc(10, 10, 3, 0, 360, 'b')
    p.fill(9, 9, 11, 11, 'k')
    return p


def magnifier(plus):
    p = Picture(20, 20)
    p.arc(8, 8, 6, 0, 360)
    p.line(12, 12, 17, 17)
    p.line(13, 12, 18, 17)
    p.line(5, 8, 11, 8)
    if plus:
        p.line(8, 5, 8, 11)
    return p


def poly_line():
    p = Picture(20, 20)
    points = [(2, 15), (7, 5), (12, 13), (17, 4)]
    p.poly(points, 'k', closed=False)
    for x, y in points:
        p.fill(x - 1, y - 1, x + 1, y + 1, 'r')
    return p


def pre_world():
    p = Picture(20, 20)
    prev = None
    for i in range(41):
        t = i / 40
        pt = (2 + 15 * t, 14 - 7 * math.sin(t * math.pi * 1.5))
        if prev:
            p.line(prev[0], prev[1], pt[0], pt[1], 'g')
        prev = pt
    p.line(15, 1, 15, 7, 'k')
    p.line(12, 4, 18, 4, 'k')
    return p


# ---- Pictures that the buttons of several panels and dialogs show (16 x 16) ----

def start():  # start or create; the latching buttons
    p = Picture(16, 16)
    p.fill_triangle((4, 2), (4, 13), (13, 7.5), 'g')
    p.poly([(4, 2), (4, 13), (13, 7.5)])
    return p


def apply():
    p = Picture(16, 16)
    for dy in (0, 1):
        p.line(2, 8 + dy, 6, 12 + dy, 'g')
        p.line(6, 12 + dy, 13, 3 + dy, 'g')
    return p


def cancel():
    p = Picture(16, 16)
    for d in (0, 1):
        p.line(3 + d, 3, 12 + d, 12, 'r')
        p.line(12 + d, 3, 3 + d, 12, 'r')
    return p


def delete():  # a waste bin
    p = Picture(16, 16)
    p.line(2, 3, 13, 3)
    p.rect(6, 1, 9, 3)
    p.poly([(3, 4), (12, 4), (11, 14), (4, 14)])
    p.fill(5, 5, 10, 13, 'w')
    for x in (6, 8, 10):
        p.line(x - 0.5, 6, x - 0.5, 12, 'd')
    return p


def plus(p, x, y, c='g'):
    p.fill(x - 3, y, x + 3, y + 1, c)
    p.fill(x, y - 3, x + 1, y + 4, c)


def new_contour():
    p = Picture(16, 16)
    p.poly([(1, 7), (4, 1), (10, 2), (10, 7), (5, 11)])
    plus(p, 12, 12)
    return p


def create_new():  # a new texture pack or object set: a blank page with a star
    p = Picture(16, 16)
    p.fill(3, 1, 12, 14, 'w')
    for y in range(1, 4):
        p.fill(9 + y, y, 12, y, FACE)
    p.poly([(3, 1), (9, 1), (12, 4), (12, 14), (3, 14)])
    p.poly([(9, 1), (9, 4), (12, 4)], 'd', closed=False)
    for a in range(0, 360, 45):
        p.line(6, 9, 6 + 2.5 * math.cos(math.radians(a)), 9 + 2.5 * math.sin(math.radians(a)), 'y')
    return p


def close():  # a window whose close box is pressed
    p = Picture(16, 16)
    p.fill(1, 2, 14, 13, 'w')
    p.fill(1, 2, 14, 5, 'b')
    p.rect(1, 2, 14, 13)
    p.line(10, 3, 12, 5, 'w')
    p.line(12, 3, 10, 5, 'w')
    return p


def insert():  # insert, add
    p = Picture(16, 16)
    p.fill(1, 7, 14, 8, 'g')
    p.fill(7, 1, 8, 14, 'g')
    return p


SMALL_ARROW = ['X', 'XX', 'X.X', 'X..X', 'X...X', 'X....X', 'X..XXX', 'XX.X', 'X X.X', '   XX']
ARROW = ['X', 'XX', 'X.X', 'X..X', 'X...X', 'X....X', 'X.....X', 'X......X', 'X.......X', 'X........X',
         'X.....XXXXX', 'X..X..X', 'X.X X..X', 'XX  X..X', 'X    X..X', '     X..X', '      X..X', '      X..X',
         '       XX']


def stamp(p, mask, x, y):
    """The mask's X black and . white at (x, y); blanks leave the picture."""
    for dy, row in enumerate(mask):
        for dx, ch in enumerate(row):
            if ch != ' ':
                p.dot(x + dx, y + dy, 'k' if ch == 'X' else 'w')


def arrow_cursor(p, x, y):
    stamp(p, SMALL_ARROW, x, y)


def pick_polygon():  # pick by polygon picking
    p = Picture(16, 16)
    tri = ((1, 13), (7, 1), (13, 11))
    p.fill_triangle(*tri, 'b')
    p.poly(list(tri))
    arrow_cursor(p, 7, 6)
    return p


def image_file():  # select an image file: height map, colour map
    p = Picture(16, 16)
    p.fill(1, 2, 14, 13, 'w')
    p.fill_triangle((2, 12), (6, 6), (10, 12), 'g')
    p.fill_triangle((7, 12), (10, 8), (13, 12), 'd')
    p.fill(10, 4, 12, 5, 'y')
    p.fill(11, 3, 11, 6, 'y')
    p.rect(1, 2, 14, 13)
    return p


def select_line():
    p = Picture(16, 16)
    points = [(1, 12), (5, 4), (9, 9), (14, 2)]
    p.poly(points, 'k', closed=False)
    for x, y in points:
        p.fill(x - 1, y - 1, x + 1, y + 1, 'r')
    arrow_cursor(p, 8, 6)
    return p


def pick_cursor():  # the panels' pick cursor: an arrow with a small diamond
    p = Picture(32, 32, hotspot=(0, 0))
    stamp(p, ARROW, 0, 0)
    diamond = [(16, 14), (20, 18), (16, 22), (12, 18)]
    p.fill_triangle(diamond[0], diamond[1], diamond[3], 'b')
    p.fill_triangle(diamond[2], diamond[1], diamond[3], 'b')
    p.poly(diamond)
    return p


SHARED = {
    201: start, 202: apply, 203: cancel, 204: delete, 206: new_contour, 231: create_new, 233: close,
    234: insert, 258: pick_polygon, 283: image_file, 286: select_line,
}
CURSORS = {105: pick_cursor}

PICTURES = {
    148: select_object, 149: square_region, 200: polygonal_region, 150: move_object, 151: rotate_object,
    152: scale_object, 153: object_mode, 154: polygon_mode, 155: vertex_mode,
    156: lambda: letter('X', 'r'), 157: lambda: letter('Y', 'g'), 158: lambda: letter('Z', 'b'),
    159: vector_axis, 197: move_eye, 198: lambda: magnifier(False), 199: lambda: magnifier(True),
    160: poly_line, 161: pre_world,
}


def main():
    folder = os.path.join('data', 'res')
    for kind, table in (('bitmap', PICTURES), ('bitmap', SHARED), ('cursor', CURSORS)):
        for number, make in table.items():
            name = '%s%d' % (kind, number)
            with open(os.path.join(folder, name + '.xpm'), 'w') as out:
                out.write(make().xpm(name))


if __name__ == '__main__':
    main()
