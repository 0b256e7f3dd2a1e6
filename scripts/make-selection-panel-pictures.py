#!/usr/bin/env python3
"""Writes the pictures of the selection, polygon, transform and manual
alignment panels' own buttons into data/res/ as XPM files, drawn with the
pictograms of make-common-pictures.py: advanced polygon operation (219),
pick a vertex (227), pick a polygon (228), slide a vertex over a polygon
(229), typed transform (308) and clear the selection (309). Run from the
repository root; byte for byte the same each time."""
import os
import runpy
import types

common = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(__file__), 'make-common-pictures.py')))
Picture = common.Picture


def advanced_polygon():  # a polygon with a gear-like star beside it
    p = Picture(16, 16)
    p.poly([(1, 13), (6, 3), (11, 11)], 'b')
    p.fill(11, 3, 14, 6, 'y')
    p.rect(11, 3, 14, 6)
    p.line(12, 1, 12, 8)
    p.line(9, 4, 15, 4)
    return p


def pick_vertex():  # a mesh corner with its vertex marked
    p = Picture(16, 16)
    p.line(1, 14, 8, 7, 'd')
    p.line(8, 7, 14, 12, 'd')
    p.line(8, 7, 9, 1, 'd')
    p.fill(6, 5, 10, 9, 'r')
    p.rect(6, 5, 10, 9)
    return p


def pick_polygon():  # a filled triangle with an arrow onto it
    p = Picture(16, 16)
    p.fill_triangle((2, 13), (8, 3), (14, 13), 'g')
    p.poly([(2, 13), (8, 3), (14, 13)])
    p.arrow(14, 1, 9, 8, 'k', 2)
    return p


def slide_vertex():  # a vertex with arrows over a polygon
    p = Picture(16, 16)
    p.poly([(1, 14), (8, 9), (15, 14)], 'd')
    p.fill(7, 4, 9, 6, 'r')
    p.arrow(6, 5, 1, 5, 'b', 2)
    p.arrow(10, 5, 15, 5, 'b', 2)
    return p


def typed_transform():  # a field with digits and a cursor
    p = Picture(16, 16)
    p.fill(1, 4, 14, 11, 'w')
    p.rect(1, 4, 14, 11)
    for x in (3, 6, 9):
        p.line(x, 6, x + 1, 9, 'b')
    p.line(12, 5, 12, 10)
    return p


def clear_selection():  # a dashed selection rectangle crossed out
    p = Picture(16, 16)
    p.rect(1, 2, 13, 13, 'b', True)
    for d in (0, 1):
        p.line(4 + d, 5, 11 + d, 12, 'r')
        p.line(11 + d, 5, 4 + d, 12, 'r')
    return p


PICTURES = {219: advanced_polygon, 227: pick_vertex, 228: pick_polygon, 229: slide_vertex,
            308: typed_transform, 309: clear_selection}


def main():
    out = os.path.join('data', 'res')
    for number, make in PICTURES.items():
        name = 'bitmap%d' % number
        with open(os.path.join(out, name + '.xpm'), 'w', newline='\n') as f:
            f.write(make().xpm(name))


if __name__ == '__main__':
    main()
