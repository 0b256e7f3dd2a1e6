#!/usr/bin/env python3
"""Writes the pictures of the 2D modeller's tool bar, tools panel, polygon
editor palette and projection dialog into data/res/ as XPM files, drawn with
the pictograms of make-common-pictures.py: bitmap259 to bitmap282, bitmap301,
bitmap302, bitmap314, bitmap315 and bitmap316. Run from the repository root;
byte for byte the same each time."""
import os
import runpy
import types

# The drawing helpers of the common pictures' script, loaded as a namespace.
common = types.SimpleNamespace(
    **runpy.run_path(os.path.join(os.path.dirname(__file__), 'make-common-pictures.py')))
Picture = common.Picture


def framed(picture):
    """A 20 x 10 pictogram centred in a 20 x 20 picture."""
    p = Picture(20, 20)
    for y in range(picture.h):
        for x in range(picture.w):
            p.px[y + 5][x] = picture.px[y][x]
    return p


def corners(p, points, c='r'):
    for x, y in points:
        p.fill(x - 1, y - 1, x + 1, y + 1, c)


def add_vertex():
    p = Picture(20, 20)
    corners(p, [(8, 12)])
    p.line(13, 3, 13, 9, 'g')
    p.line(10, 6, 16, 6, 'g')
    return p


def by_vertexes(points):
    p = Picture(20, 20)
    p.poly(points, 'd', dashed=True)
    corners(p, points)
    return p


def polyline():
    return common.poly_line()


def rectangle():
    p = Picture(20, 20)
    p.rect(3, 5, 16, 14, 'b')
    corners(p, [(3, 5), (16, 14)])
    return p


def ellipse():
    p = Picture(20, 20)
    for i in range(64):
        a = i * 6.283185307 / 64
        p.dot(10 + 7 * common.math.cos(a), 10 + 5 * common.math.sin(a), 'b')
    return p


def filled(points):
    p = Picture(20, 20)
    if len(points) == 3:
        p.fill_triangle(*points, 'b')
    else:
        p.fill_triangle(points[0], points[1], points[2], 'b')
        p.fill_triangle(points[0], points[2], points[3], 'b')
    p.poly(points)
    return p


def create_item():
    p = Picture(20, 20)
    p.rect(3, 3, 14, 14)
    p.line(10, 7, 10, 17, 'g')
    p.line(5, 12, 15, 12, 'g')
    return p


def delete_item():
    p = Picture(20, 20)
    p.rect(3, 3, 14, 14)
    p.line(5, 5, 15, 15, 'r')
    p.line(15, 5, 5, 15, 'r')
    return p


def list_items():
    p = Picture(20, 20)
    for y in (4, 9, 14):
        p.fill(3, y, 4, y + 1, 'k')
        p.line(7, y, 16, y, 'd')
    return p


def snap_grid():
    p = Picture(20, 20)
    for v in (3, 9, 15):
        p.line(v, 2, v, 17, 'd')
        p.line(2, v, 17, v, 'd')
    corners(p, [(9, 9)])
    return p


def snap_vertex():
    p = Picture(20, 20)
    p.poly([(3, 16), (10, 3), (17, 16)], 'd')
    p.arc(10, 3, 3, 0, 360, 'r')
    p.arrow(16, 8, 12, 4, 'k', head=2)
    return p


def grid_mode():
    p = Picture(20, 20)
    p.rect(2, 2, 17, 17)
    p.line(2, 9, 17, 9)
    p.line(9, 2, 9, 17)
    p.line(2, 2, 17, 17, 'd')
    return p


def uv_mode():
    p = Picture(20, 20)
    p.rect(2, 2, 17, 17, 'b')
    p.line(4, 5, 4, 11)
    p.line(4, 11, 7, 11)
    p.line(7, 5, 7, 11)
    p.line(11, 5, 13, 11)
    p.line(13, 11, 15, 5)
    return p


def divide():
    p = Picture(20, 20)
    p.poly([(2, 16), (10, 2), (18, 16)])
    p.line(2, 9, 18, 9, 'r')
    return p


def extrude():
    p = Picture(20, 20)
    p.poly([(2, 16), (10, 16), (10, 8), (2, 8)], 'b')
    p.poly([(2, 8), (7, 3), (15, 3), (10, 8)])
    p.poly([(10, 16), (15, 11), (15, 3)], 'k', False)
    return p


def projections():
    p = Picture(48, 48)
    # A box with its three projection planes shaded.
    p.rect(4, 20, 28, 44, 'd')
    p.poly([(4, 20), (20, 4), (44, 4), (28, 20)], 'd')
    p.poly([(28, 44), (44, 28), (44, 4)], 'd', False)
    p.arrow(4, 44, 4, 12, 'g')
    p.arrow(4, 44, 36, 44, 'r')
    p.arrow(4, 44, 16, 32, 'b')
    return p


def pictures():
    triangle = [(3, 16), (10, 3), (17, 16)]
    quad = [(3, 4), (16, 3), (17, 16), (4, 15)]
    return (
        ('bitmap259', framed(common.square_region())),
        ('bitmap260', framed(common.polygonal_region())),
        ('bitmap261', common.move_object()),
        ('bitmap262', common.rotate_object()),
        ('bitmap263', common.scale_object()),
        ('bitmap264', common.move_eye()),
        ('bitmap265', common.magnifier(False)),
        ('bitmap266', common.magnifier(True)),
        ('bitmap267', add_vertex()),
        ('bitmap268', by_vertexes(triangle)),
        ('bitmap269', by_vertexes(quad)),
        ('bitmap270', polyline()),
        ('bitmap271', rectangle()),
        ('bitmap272', ellipse()),
        ('bitmap273', list_items()),
        ('bitmap274', create_item()),
        ('bitmap275', delete_item()),
        ('bitmap276', snap_grid()),
        ('bitmap277', snap_vertex()),
        ('bitmap278', common.object_mode()),
        ('bitmap279', common.polygon_mode()),
        ('bitmap280', common.vertex_mode()),
        ('bitmap281', grid_mode()),
        ('bitmap282', uv_mode()),
        ('bitmap301', divide()),
        ('bitmap302', extrude()),
        ('bitmap314', filled(quad)),
        ('bitmap315', filled(triangle)),
        ('bitmap316', projections()),
    )


def main():
    out = os.path.join('data', 'res')
    for name, picture in pictures():
        with open(os.path.join(out, name + '.xpm'), 'w', newline='\n') as f:
            f.write(picture.xpm(name))


if __name__ == '__main__':
    main()
