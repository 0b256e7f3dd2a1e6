#!/usr/bin/env python3
"""Writes the pictures of the object-building panels' picking buttons into
data/res/ as XPM files, drawn with the pictograms of make-common-pictures.py:
get the first contour (285), get the second contour (287), the path geometry
(288) and get the contour of a body of rotation (300). Run from the
repository root; byte for byte the same each time."""
import os
import runpy
import types

common = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(__file__), 'make-common-pictures.py')))
Picture = common.Picture


def contour_with_arrow(number_colour, second):
    """A closed contour with the pick arrow; a second contour stands behind a first."""
    p = Picture(16, 16)
    if second:
        p.poly([(6, 1), (14, 1), (14, 8), (6, 8)], 'd')
    p.poly([(1, 5), (9, 5), (11, 9), (9, 13), (1, 13)], number_colour)
    p.fill(0, 4, 2, 6, 'r')
    common.arrow_cursor(p, 10, 7)
    return p


def path_geometry():  # a path bending up and down under a tunnel ring
    p = Picture(16, 16)
    p.poly([(1, 12), (5, 9), (10, 11), (14, 6)], 'b', closed=False)
    p.arc(8, 6, 4, 0, 180, 'k')
    p.line(4, 6, 12, 6, 'k')
    return p


def lathe_contour():  # a profile beside its axis, with the turn arrow
    p = Picture(16, 16)
    p.line(3, 1, 3, 14, 'd', dashed=True)
    p.poly([(3, 2), (8, 4), (6, 8), (9, 13), (3, 13)], 'b', closed=False)
    p.arc(3, 8, 3, 200, 340, 'r')
    common.arrow_cursor(p, 9, 6)
    return p


def main():
    out = os.path.join('data', 'res')
    for name, picture in (('bitmap285', contour_with_arrow('b', False)),
                          ('bitmap287', contour_with_arrow('g', True)),
                          ('bitmap288', path_geometry()), ('bitmap300', lathe_contour())):
        with open(os.path.join(out, name + '.xpm'), 'w', newline='\n') as f:
            f.write(picture.xpm(name))


if __name__ == '__main__':
    main()
