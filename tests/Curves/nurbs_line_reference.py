#!/usr/bin/env python3
"""Reference samples of the 6-point NURBS line of CLineEvaluationTest.

An independent computation: de Boor's algorithm in double precision over the
clamped cubic knot vector 0 0 0 0 1/3 2/3 1 1 1 1, at t = i / 40 for
i = 0 .. 39 (sample 40 is the last control point). Prints the rows of the
test's table.
"""

POINTS = [(0.0, 0.0, 0.0), (10.0, 5.0, 0.0), (20.0, -5.0, 3.0),
          (30.0, 10.0, -2.0), (40.0, 0.0, 4.0), (50.0, 5.0, 1.0)]
DEGREE = 3
KNOTS = [0.0, 0.0, 0.0, 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0, 1.0, 1.0, 1.0]


def de_boor(t):
    p = DEGREE
    span = p
    while span + 1 < len(POINTS) and KNOTS[span + 1] <= t:
        span += 1
    d = [list(POINTS[j + span - p]) for j in range(p + 1)]
    for r in range(1, p + 1):
        for j in range(p, r - 1, -1):
            left = KNOTS[j + span - p]
            right = KNOTS[j + 1 + span - r]
            alpha = (t - left) / (right - left)
            d[j] = [(1.0 - alpha) * a + alpha * b for a, b in zip(d[j - 1], d[j])]
    return d[p]


for i in range(40):
    x, y, z = de_boor(i / 40.0)
    print("    {%.7gf, %.7gf, %.7gf}," % (x, y, z))
