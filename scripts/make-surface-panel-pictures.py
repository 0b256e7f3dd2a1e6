#!/usr/bin/env python3
"""Writes the pictures of the surface panels' own buttons into data/res/ as
XPM files, drawn with the pictograms of make-common-pictures.py: create by
lofting (220), select square polygons (225) and the fractal mountain (284).
Run from the repository root; byte for byte the same each time."""
import os
import runpy
import types

# The drawing helpers of the common pictures' script, loaded as a namespace.
common = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(__file__), 'make-common-pictures.py')))
Picture = common.Picture


def lofting():  # three outlines stacked upwards, joined at their sides
    p = Picture(16, 16)
    for y, half in ((13, 6), (8, 4), (3, 2)):
        p.poly([(8 - half, y), (8, y - 2), (8 + half, y), (8, y + 2)], 'b')
    p.line(2, 13, 6, 3, 'd')
    p.line(14, 13, 10, 3, 'd')
    return p


def square_polygons():  # a grid with a square picked out of it
    p = Picture(16, 16)
    for v in (1, 5, 10, 14):
        p.line(v, 1, v, 14, 'd')
        p.line(1, v, 14, v, 'd')
    p.rect(5, 5, 10, 10, 'r')
    return p


def fractal_mountain():  # jagged peaks over the ground
    p = Picture(16, 16)
    p.line(0, 14, 15, 14, 'k')
    p.poly([(1, 14), (4, 7), (6, 9), (9, 2), (11, 6), (12, 5), (15, 14)], 'g', False)
    return p


def main():
    out = os.path.join('data', 'res')
    for name, picture in (('bitmap220', lofting()), ('bitmap225', square_polygons()),
                          ('bitmap284', fractal_mountain())):
        with open(os.path.join(out, name + '.xpm'), 'w', newline='\n') as f:
            f.write(picture.xpm(name))


if __name__ == '__main__':
    main()
