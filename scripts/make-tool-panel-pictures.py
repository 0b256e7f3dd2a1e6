#!/usr/bin/env python3
"""Writes the pictures of the tool panels' own buttons and the grab cursor
into data/res/ as XPM files, drawn with the pictograms of
make-common-pictures.py: quick help (252), tool configurations set (253),
show the 2D modeller (313) and the closed hand shown while a panel is
dragged (cursor104). Run from the repository root; byte for byte the same
each time."""
import os
import runpy
import types

# The drawing helpers of the common pictures' script, loaded as a namespace.
common = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(__file__), 'make-common-pictures.py')))
Picture = common.Picture


def quick_help():  # a question mark
    p = Picture(16, 16)
    p.arc(8, 5, 3, -60, 180, 'b')
    p.line(9, 7, 8, 10, 'b')
    p.fill(7, 12, 8, 13, 'b')
    return p


def configurations():  # a sheet with settings lines and a slider knob
    p = Picture(16, 16)
    p.rect(2, 2, 13, 13)
    for y in (5, 8, 11):
        p.line(4, y, 11, y, 'd')
    p.fill(6, 4, 7, 6, 'b')
    p.fill(9, 7, 10, 9, 'b')
    p.fill(5, 10, 6, 12, 'b')
    return p


def show_modeller():  # a window with a 2D shape inside
    p = Picture(16, 16)
    p.rect(1, 1, 14, 14)
    p.fill(2, 2, 13, 3, 'b')
    p.poly([(4, 12), (7, 6), (12, 9), (10, 12)], 'g')
    return p


def grab_cursor():  # a closed hand
    p = Picture(32, 32, (12, 12))
    p.fill(6, 8, 18, 18, 'w')
    for x in (6, 9, 12, 15):
        p.rect(x, 6, x + 3, 10)
    p.poly([(6, 10), (6, 17), (9, 20), (17, 20), (19, 17), (19, 10)], 'k', False)
    p.line(3, 12, 6, 12)
    p.line(3, 12, 3, 14)
    p.line(3, 14, 6, 17)
    return p


def main():
    out = os.path.join('data', 'res')
    for name, picture in (('bitmap252', quick_help()), ('bitmap253', configurations()),
                          ('bitmap313', show_modeller()), ('cursor104', grab_cursor())):
        with open(os.path.join(out, name + '.xpm'), 'w', newline='\n') as f:
            f.write(picture.xpm(name))


if __name__ == '__main__':
    main()
