/*
 * Checks the points a spline surface gives for two parameters, comparing the polyline, Bezier and
 * NURBS types with results worked out here by other means. The first parameter runs along v, the
 * columns, and the second along u, the rows. Bezier and NURBS surfaces read their basis values
 * from tables, at the row at or below the parameter, so expected values are rounded down to a row
 * in the same way. When the tables are absent or of another shape, GetSurfacePoint() leaves its
 * output untouched, which At() makes visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "WJEngine2/Curves/BSpline.h"
#include "WJEngine2/Curves/CSplineSurface.h"
#include "tests/Curves/CurvesTestSupport.h"

namespace {

// An uneven grid: rows and columns bent and of different spacing.
CSpaceVertex Hilly(int u, int v) {
    // Here x depends on the row as well and z on the column, so swapped indices give a different
    // point. For u = 1, v = 2: x = 20 + 1.5 = 21.5 and z = 8 + 14 % 3 = 10.
    const float x = 10.0f * static_cast<float>(v) + 1.5f * static_cast<float>(u * u);
    const float z = 8.0f * static_cast<float>(u) + static_cast<float>((v * 7) % 3);
    const float y = std::sin(0.7f * static_cast<float>(u)) * 3.0f + 0.4f * static_cast<float>(v * v);
    return V(x, y, z);
}

CSpaceVertex At(const CSplineSurface& surface, float a, float b) {
    // This marker is still there afterwards if the surface writes no point, and tests compare
    // against it to show that nothing was evaluated.
    CSpaceVertex p = V(-999, -999, -999);
    surface.GetSurfacePoint(a, b, &p);
    return p;
}

// Builds the binomial coefficient factor by factor. Each partial product is itself a binomial, so
// the divisions come out whole: for degree 3 and i = 2 it goes 1, 3, 3. At t = 0 and i = 0, pow(0,
// 0) is 1, which gives the end value 1.
double Bernstein(int degree, int i, double t) {
    double binomial = 1.0;
    for (int j = 0; j < i; ++j) binomial = binomial * (degree - j) / (j + 1);
    return binomial * std::pow(t, i) * std::pow(1.0 - t, degree - i);
}

const std::uint8_t kTypes[] = {CSplineSurface::kPolyline, CSplineSurface::kBezier, CSplineSurface::kNURBS};

}  // namespace

TEST(CSplineSurfaceEvaluation, BezierTablesAreTheCubicBernsteinPolynomials) {
    CSplineSurface surface;
    FillSurface(surface, CSplineSurface::kBezier, 3, 5, Hilly);
    EXPECT_EQ(surface.GetTableStrideV(), 4);
    EXPECT_EQ(surface.GetKnotCountV(), 12);
    const float knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int j = 0; j < 8; ++j) EXPECT_EQ(surface.GetKnotsU()[j], knots[j]);
    EXPECT_EQ(surface.GetKnotEndV(), 1.0f);
    EXPECT_EQ(surface.GetTableSamplesV(), 75);
    // One row and one column more than the samples and functions need: (75 + 1) * (4 + 1). The
    // highest entry read below is 4 + 4 * 74 = 300.
    EXPECT_EQ(surface.GetTableSizeV(), 76 * 5);
    // These counts follow the net, at 25 for each of the 4 cells along v and the 2 along u, while
    // the Bezier table keeps 75 samples on nets of other sizes too.
    EXPECT_EQ(surface.GetSurfaceSamplesV(), 100);
    EXPECT_EQ(surface.GetSurfaceSamplesU(), 50);
    const float* table = surface.GetBasisTableV();
    for (int j = 0; j < 75; ++j) {
        // Dividing by 74, one less than the sample count, puts row 0 at t = 0 and row 74 at t = 1.
        const double t = j / 74.0;
        // Functions are numbered from 1 within a row, so function i of row j sits at i + 4 * j and
        // matches Bernstein index i - 1.
        for (int i = 1; i <= 4; ++i) EXPECT_NEAR(table[i + 4 * j], Bernstein(3, i - 1, t), 1e-6) << j << " " << i;
    }
}

TEST(CSplineSurfaceEvaluation, NURBSTablesAreBernsteinPolynomialsOfAllPoints) {
    CSplineSurface surface;
    FillSurface(surface, CSplineSurface::kNURBS, 7, 5, Hilly);
    EXPECT_EQ(surface.GetTableStrideU(), 7);
    EXPECT_EQ(surface.GetKnotCountU(), 21);
    // Seven zeros followed by seven ones, with no knot between them. With 7 points and order 7,
    // this is what reduces the B-spline basis to the Bernstein polynomials of degree 6.
    for (int j = 0; j < 14; ++j) EXPECT_EQ(surface.GetKnotsU()[j], j < 7 ? 0.0f : 1.0f);
    EXPECT_EQ(surface.GetTableSamplesU(), 6 * 25);
    EXPECT_EQ(surface.GetTableSizeU(), 151 * 8);
    EXPECT_EQ(surface.GetTableSamplesV(), 4 * 25);
    const float* table = surface.GetBasisTableU();
    const int samples = surface.GetTableSamplesU();
    for (int j = 0; j < samples; ++j) {
        // Computed in float, because the exact comparison below needs the same parameter, to the
        // last bit, that the table was filled with.
        const float t = static_cast<float>(j) / static_cast<float>(samples - 1);
        for (int i = 1; i <= 7; ++i) {
            EXPECT_NEAR(table[i + 7 * j], Bernstein(6, i - 1, t), 1e-6);
            // The very values of the basis function.
            EXPECT_EQ(table[i + 7 * j], CalcBSplineBasis(t, i, 7, surface.GetKnotsU()));
        }
    }

    // Fewer than 2 points along a direction: no derived data, no point.
    CSplineSurface thin;
    FillSurface(thin, CSplineSurface::kNURBS, 1, 4, Hilly);
    EXPECT_EQ(thin.GetBasisTableU(), nullptr);
    EXPECT_EQ(thin.GetBasisTableV(), nullptr);
    EXPECT_TRUE(Same(At(thin, 0.5f, 0.5f), V(-999, -999, -999)));
}

TEST(CSplineSurfaceEvaluation, CornersAreExact) {
    for (std::uint8_t type : kTypes) {
        CSplineSurface surface;
        FillSurface(surface, type, 5, 6, Hilly);
        EXPECT_TRUE(Same(At(surface, 0, 0), Hilly(0, 0))) << "type " << int(type);
        EXPECT_TRUE(Same(At(surface, 1, 1), Hilly(4, 5))) << "type " << int(type);
        EXPECT_TRUE(Same(At(surface, 1, 0), Hilly(0, 5))) << "type " << int(type);
        EXPECT_TRUE(Same(At(surface, 0, 1), Hilly(4, 0))) << "type " << int(type);
    }
    // A Bezier surface passes through every control point.
    CSplineSurface bezier;
    FillSurface(bezier, CSplineSurface::kBezier, 5, 6, Hilly);
    // Six columns make 5 cells and five rows make 4, so 2/5 falls on column 2 and 3/4 on row 3.
    EXPECT_TRUE(Near(At(bezier, 2.0f / 5.0f, 3.0f / 4.0f), Hilly(3, 2), 1e-4f));
}

TEST(CSplineSurfaceEvaluation, PlanarGridsStayInTheirPlane) {
    // y = 0.5 x - 0.25 z + 3 on an uneven 4 x 4 grid.
    auto planar = [](int u, int v) {
        // Height is derived from the shifted x and z, so each control point lies on the plane.
        // Blended points stay on it only if their weights sum to 1: a sum of 0.9 would put them
        // 0.3 off, through the constant 3.
        const float x = 10.0f * static_cast<float>(v) + static_cast<float>((u * 5 + v * 3) % 4);
        const float z = 7.0f * static_cast<float>(u) + static_cast<float>((u + 2 * v) % 3);
        return V(x, 0.5f * x - 0.25f * z + 3.0f, z);
    };
    for (std::uint8_t type : kTypes) {
        CSplineSurface surface;
        FillSurface(surface, type, 4, 4, planar);
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const CSpaceVertex p = At(surface, static_cast<float>(i) / 10.0f, static_cast<float>(j) / 10.0f);
                EXPECT_NEAR(p.y, 0.5f * p.x - 0.25f * p.z + 3.0f, 1e-4f) << "type " << int(type);
            }
        }
    }
}

TEST(CSplineSurfaceEvaluation, BezierOfTwoByTwoIsTheEasedBilinearPatch) {
    const CSpaceVertex c00 = V(0, 0, 0), c01 = V(10, 2, 0), c10 = V(1, -1, 8), c11 = V(12, 5, 9);
    CSplineSurface surface;
    FillSurface(surface, CSplineSurface::kBezier, 2, 2, [&](int u, int v) {
        return u == 0 ? (v == 0 ? c00 : c01) : (v == 0 ? c10 : c11);
    });
    auto eased = [](float f) {
        // For f = 0.13, 0.13 * 74 = 9.62 falls to row 9, so t = 9 / 74, about 0.122.
        const float t = static_cast<float>(static_cast<int>(f * 74.0f)) / 74.0f;  // the lower table sample
        // The sum of the last two cubic Bernstein polynomials, 3t^2(1 - t) + t^3. It is the share
        // of the far corner when the two inner Bezier points of a cell coincide with its ends.
        return 3.0f * t * t - 2.0f * t * t * t;
    };
    for (float a : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f}) {
        for (float b : {0.0f, 0.31f, 0.5f, 0.9f, 1.0f}) {
            const float ea = eased(a);
            const float eb = eased(b);
            // Blends along the columns with the first parameter on both rows, then between the
            // rows with the second.
            const CSpaceVertex e = c00 + ea * (c01 - c00);
            const CSpaceVertex g = c10 + ea * (c11 - c10);
            EXPECT_TRUE(Near(At(surface, a, b), e + eb * (g - e), 1e-4f)) << a << " " << b;
        }
    }
}

TEST(CSplineSurfaceEvaluation, TransposingTheGridSwapsTheParameters) {
    for (std::uint8_t type : kTypes) {
        CSplineSurface surface;
        CSplineSurface transposed;
        FillSurface(surface, type, 5, 4, Hilly);
        // Rows and columns trade places in the net, so the sizes and the parameters must be
        // swapped as well. The match is within a tolerance, since summing in the other order may
        // round differently.
        FillSurface(transposed, type, 4, 5, [](int u, int v) { return Hilly(v, u); });
        for (float a : {0.0f, 0.1f, 0.37f, 0.5f, 0.66f, 0.9f, 1.0f}) {
            for (float b : {0.0f, 0.2f, 0.45f, 0.8f, 1.0f}) {
                EXPECT_TRUE(Near(At(surface, a, b), At(transposed, b, a), 1e-4f))
                    << "type " << int(type) << " a " << a << " b " << b;
            }
        }
    }
}

TEST(CSplineSurfaceEvaluation, SamplingIntoAGridOfRowsAndColumns) {
    // An even, flat grid: every type maps the parameters linearly (at the
    // table samples for Bezier and NURBS), so each grid vertex is known.
    const int nu = 4;
    const int nv = 6;
    // Spacing is 10 both ways, so x covers 0 to 50 over 6 columns and z covers 0 to 30 over 4
    // rows.
    auto even = [](int u, int v) { return V(10.0f * static_cast<float>(v), 2.0f, 10.0f * static_cast<float>(u)); };
    const int rows = 7;
    const int columns = 5;
    for (std::uint8_t type : kTypes) {
        CSplineSurface surface;
        FillSurface(surface, type, nu, nv, even);
        // As a patch samples its grid: vertex (row i, column j) at u = j / (columns - 1), v = i / (rows - 1).
        std::vector<CSpaceVertex> grid;
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                grid.push_back(At(surface, static_cast<float>(j) / (columns - 1), static_cast<float>(i) / (rows - 1)));
            }
        }
        ASSERT_EQ(grid.size(), static_cast<std::size_t>(rows * columns));
        EXPECT_TRUE(Same(grid.front(), even(0, 0)));
        EXPECT_TRUE(Same(grid.back(), even(nu - 1, nv - 1)));
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const CSpaceVertex& p = grid[static_cast<std::size_t>(i * columns + j)];
                const float a = static_cast<float>(j) / (columns - 1);
                const float b = static_cast<float>(i) / (rows - 1);
                // The straight linear position, which stands as the expected value for the
                // polyline type; the other two types replace it below.
                float x = 50.0f * a;
                float z = 30.0f * b;
                if (type == CSplineSurface::kBezier) {
                    // Within its cell, at the lower of 75 samples.
                    auto quantised = [](float f, int cells) {
                        // For f = 0.75 and 5 cells: along is 3.75, the cell is 3, and 0.75 * 74 =
                        // 55.5 falls to 55. The result is 3 + 55 / 74, about 3.743, and x is about
                        // 37.43.
                        const float along = f * static_cast<float>(cells);
                        int cell = static_cast<int>(along);
                        float fraction = along - static_cast<float>(cell);
                        // At f = 1 the cell index lands one past the last cell, so the end is
                        // expressed as the last cell with fraction 1.
                        if (cell == cells) {
                            --cell;
                            fraction = 1.0f;
                        }
                        return static_cast<float>(cell) +
                               static_cast<float>(static_cast<int>(fraction * 74.0f)) / 74.0f;
                    };
                    x = 10.0f * quantised(a, nv - 1);
                    z = 10.0f * quantised(b, nu - 1);
                } else if (type == CSplineSurface::kNURBS) {
                    // Evenly spaced control points make a Bernstein sum linear in its parameter,
                    // so only the rounding to a table row is left. For b = 1/6 and 75 samples, 74
                    // / 6 = 12.3 falls to row 12 and z = 30 * 12 / 74, about 4.86.
                    const int samplesV = (nv - 1) * 25;
                    const int samplesU = (nu - 1) * 25;
                    x = 50.0f * static_cast<float>(static_cast<int>(a * (samplesV - 1))) / (samplesV - 1);
                    z = 30.0f * static_cast<float>(static_cast<int>(b * (samplesU - 1))) / (samplesU - 1);
                }
                EXPECT_TRUE(Near(p, V(x, 2.0f, z), 1e-3f)) << "type " << int(type) << " row " << i << " col " << j;
            }
        }
    }
}

TEST(CSplineSurfaceEvaluation, NothingWithoutPreparedTables) {
    CSplineSurface surface;
    surface.nu = 4;
    surface.nv = 4;
    ASSERT_EQ(surface.AllocateMemForControlPoints(16), 1);
    EXPECT_TRUE(Same(At(surface, 0.5f, 0.5f), V(-999, -999, -999)));  // Bezier, not prepared
    surface.surfaceType = CSplineSurface::kNURBS;
    EXPECT_TRUE(Same(At(surface, 0.5f, 0.5f), V(-999, -999, -999)));
    surface.surfaceType = 9;
    // Preparation succeeds even for a type that is none of the three, so the evaluation itself has
    // to turn the type down.
    EXPECT_TRUE(surface.PrepeareSplineSurfaceData_NURBS());
    EXPECT_TRUE(Same(At(surface, 0.5f, 0.5f), V(-999, -999, -999)));

    // Tables of another shape are never read: a NURBS surface grown without
    // a new preparation, a Bezier type over NURBS tables.
    CSplineSurface grown;
    FillSurface(grown, CSplineSurface::kNURBS, 3, 3, Hilly);
    // The tables still have rows of 3 values from the preparation, while the net now has 6 points
    // a side. Read with the new width, each index would hit the wrong value or run past the end.
    grown.nu = 6;
    grown.nv = 6;
    ASSERT_EQ(grown.AllocateMemForControlPoints(36), 1);
    EXPECT_TRUE(Same(At(grown, 0.5f, 0.5f), V(-999, -999, -999)));
    grown.surfaceType = CSplineSurface::kBezier;
    EXPECT_TRUE(Same(At(grown, 0.5f, 0.5f), V(-999, -999, -999)));

    // Parameters outside 0..1 and odd sample counts stay on the tables.
    for (std::uint8_t type : kTypes) {
        for (int samples : {0, 1, 2, 25}) {
            CSplineSurface odd;
            // Set before FillSurface(), as the tables are sized from these counts when the surface
            // is prepared.
            odd.samplesPerCellU = samples;
            odd.samplesPerCellV = samples;
            FillSurface(odd, type, 3, 4, Hilly);
            for (float f : {-3.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f, 40.0f}) {
                CSpaceVertex p;
                // Using 1 - f sends the two parameters out of range on opposite sides: f = -3
                // pairs with 4, and f = 40 with -39.
                odd.GetSurfacePoint(f, 1.0f - f, &p);
                EXPECT_TRUE(IsFinite(p)) << "type " << int(type) << " samples " << samples << " f " << f;
            }
        }
    }
}

TEST_F(LoggedTest, FailedPreparationKeepsAPreparedDirection) {
    CSplineSurface surface;
    surface.nu = 4;
    surface.nv = 4;
    ASSERT_EQ(surface.AllocateMemForControlPoints(16), 1);
    InjectAllocationFailure(3);  // v: knots and table; u: knots, then its table fails
    EXPECT_FALSE(surface.PrepeareSplineSurfaceData_NURBS());
    EXPECT_TRUE(Logged("Error: CSplineSurface :: PrepeareSplineSurfaceData_NURBS() = NULL"));
    EXPECT_NE(surface.GetBasisTableV(), nullptr);
    EXPECT_EQ(surface.GetBasisTableU(), nullptr);
    // The knots of u had been allocated when its table failed, and they are released again: a
    // direction is either complete or empty.
    EXPECT_EQ(surface.GetKnotsU(), nullptr);
    // A table for v alone is not enough to evaluate a point.
    EXPECT_TRUE(Same(At(surface, 0.5f, 0.5f), V(-999, -999, -999)));
}

namespace {

// The point as the tensor-product sum over every control point, each weight
// the product of the two basis values computed alone by the recursion at the
// parameter of the table row the surface reads (the lower row of 1/samples
// steps): the surface's definition, evaluated the slow way.
CSpaceVertex SlowNURBSPoint(const CSplineSurface& s, float a, float b) {
    auto rowParameter = [](float fraction, int samples) {
        // With 100 samples, 0.25 * 99 = 24.75 falls to row 24, so the basis is evaluated at 24 /
        // 99 and not at 0.25.
        const int row = static_cast<int>(fraction * static_cast<float>(samples - 1));
        return static_cast<float>(row) / static_cast<float>(samples - 1);
    };
    const float tv = rowParameter(a, s.GetTableSamplesV());
    const float tu = rowParameter(b, s.GetTableSamplesU());
    // The sum relies on a new vertex starting at zero.
    CSpaceVertex result;
    for (int i = 1; i <= s.nu; ++i) {
        for (int j = 1; j <= s.nv; ++j) {
            // Basis functions count from 1 and control points from 0, hence i - 1 and j - 1 in the
            // lookup below.
            const float weight = CalcBSplineBasis(tu, i, s.nu, s.GetKnotsU()) * CalcBSplineBasis(tv, j, s.nv, s.GetKnotsV());
            result += weight * *s.GetControlPoint(i - 1, j - 1);
        }
    }
    return result;
}

::testing::AssertionResult WithinRelative(const CSpaceVertex& p, const CSpaceVertex& q, float relative) {
    // The tolerance grows with the largest coordinate of q: at 400, a relative 1e-5 allows 0.004.
    // The floor of 1e-6 keeps it above zero for a point at the origin.
    const float scale = std::max({std::fabs(q.x), std::fabs(q.y), std::fabs(q.z), 1e-6f});
    return Near(p, q, relative * scale);
}

}  // namespace

// The basis rows a NURBS surface fills as it samples give every point of the
// slow sum, on small and large nets, regular and random, at the corners, the
// edges and inside; a table read after sampling holds every row in full.
TEST(CSplineSurfaceEvaluation, NURBSPointsAreTheSlowTensorProductSum) {
    // The fixed seed repeats the same sequence on each run. The unsigned multiplication wraps by
    // design.
    std::uint32_t seed = 99;
    auto random = [&seed](float range) {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits and divides the other 24, which a float holds exactly, by 2^24.
        // That gives 0 up to but not including 1, which is then spread over -range to range.
        return (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 2.0f * range;
    };
    const struct {
        int nu;
        int nv;
        bool noisy;
    } nets[] = {{2, 2, false}, {3, 5, false}, {7, 4, true}, {12, 12, true}, {40, 40, true}, {40, 9, false}};
    for (const auto& net : nets) {
        CSplineSurface surface;
        FillSurface(surface, CSplineSurface::kNURBS, net.nu, net.nv, [&](int u, int v) {
            CSpaceVertex p = Hilly(u, v);
            if (net.noisy) p = V(p.x + random(5.0f), random(200.0f), p.z + random(5.0f));
            return p;
        });
        // The corners, the middle and values just inside both edges; the 12 random ones added
        // below fall within 0 to 1. All pairs of the 17 make 289 points per net.
        std::vector<float> parameters = {0.0f, 1.0f, 0.5f, 1.0f / 64.0f, 63.0f / 64.0f};
        for (int k = 0; k < 12; ++k) parameters.push_back(std::fabs(random(0.5f)) * 2.0f);
        for (float a : parameters) {
            for (float b : parameters) {
                ASSERT_TRUE(WithinRelative(At(surface, a, b), SlowNURBSPoint(surface, a, b), 1e-5f))
                    << net.nu << " x " << net.nv << " at " << a << ", " << b;
            }
        }
        const float* table = surface.GetBasisTableU();
        const int samples = surface.GetTableSamplesU();
        // The step keeps this to at most 7 rows, as the basis is recomputed by recursion for each
        // entry. For 40 points there are 975 samples and the step is 975 / 7 + 1 = 140.
        for (int j = 0; j < samples; j += samples / 7 + 1) {
            const float t = static_cast<float>(j) / static_cast<float>(samples - 1);
            for (int i = 1; i <= net.nu; ++i) {
                ASSERT_EQ(table[i + net.nu * j], CalcBSplineBasis(t, i, net.nu, surface.GetKnotsU())) << j << " " << i;
            }
        }
    }
}

// A table copied for editing while only some of its rows were filled, and
// put back on cancel, still samples and reads in full.
TEST(CSplineSurfaceEvaluation, ANURBSTablePartlyFilledSurvivesEditingAndItsCancel) {
    CSplineSurface surface;
    FillSurface(surface, CSplineSurface::kNURBS, 6, 5, Hilly);
    // One evaluation needs one row per direction, so the tables are still mostly unfilled when the
    // backup is taken.
    const CSpaceVertex early = At(surface, 0.25f, 0.75f);
    surface.SwitchToMode(2, 0);
    ASSERT_EQ(surface.GetMode(), 2);
    EXPECT_TRUE(Same(At(surface, 0.25f, 0.75f), early));
    const CSpaceVertex inEdit = At(surface, 0.6f, 0.1f);
    surface.SwitchToMode(1, 0);
    // The rows for this point were first needed during the edit, after the backup had been copied.
    // Once the backup is back they may have to be filled again, and must then give the identical
    // point.
    EXPECT_TRUE(Same(At(surface, 0.6f, 0.1f), inEdit));
    EXPECT_TRUE(WithinRelative(At(surface, 0.9f, 0.3f), SlowNURBSPoint(surface, 0.9f, 0.3f), 1e-5f));
    // Fetched after the cancel: each row must now read in full, including rows that no evaluation
    // above has used.
    const float* table = surface.GetBasisTableV();
    const int samples = surface.GetTableSamplesV();
    for (int j = 0; j < samples; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(samples - 1);
        for (int i = 1; i <= 5; ++i) ASSERT_EQ(table[i + 5 * j], CalcBSplineBasis(t, i, 5, surface.GetKnotsV())) << j;
    }
}
