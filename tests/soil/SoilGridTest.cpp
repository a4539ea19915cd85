#include "soil/SoilGrid.hpp"

#include "foundation/InputError.hpp"

#include "soil/SoilFixtures.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

namespace tavo {
namespace {

using test::GridFixture;
using test::gridText;
using test::layerLine;

// Grid texts take inches, so tests that think in centimetres multiply by this; layer depths are
// given in cm and stay as they are.
constexpr double kCm = 1.0 / 2.54; // inches per cm

// Area enclosed by the surface nodes (left to right) and the bottom nodes (right to left).
double outlineArea(const SoilContext& s, const SoilGrid& grid) {
    // Shoelace sum: it collects twice the signed area of the closed polygon.
    double twice = 0.0;
    const int count = s.boundaryNodeCount;
    auto point = [&](int k) {
        // The boundary list holds surface nodes first and then bottom nodes, both left to right.
        // The bottom half is read backwards so that the polygon does not cross itself: with 6
        // columns and 12 nodes, k = 6 gives entry 11 and k = 11 gives entry 6.
        const int node = k < s.columnCount ? s.boundaryNodes[k]
                                           : s.boundaryNodes[count - 1 - (k - s.columnCount)];
        return std::pair{grid.nodeX(node), grid.nodeZ(node)};
    };
    for (int k = 0; k < count; ++k) {
        const auto [x1, z1] = point(k);
        // The modulo joins the last bottom node back to the first surface node and closes the
        // outline.
        const auto [x2, z2] = point((k + 1) % count);
        twice += x1 * z2 - x2 * z1;
    }
    // Running along the surface to the right and back along the bottom is clockwise with z
    // upwards, so the sum is negative before abs.
    return std::abs(twice) / 2;
}

// Sums the element areas; a gap or overlap in the mesh would generally make this differ from
// outlineArea.
double elementArea(const SoilContext& s) {
    double total = 0.0;
    for (int e = 0; e < s.elementCount; ++e)
        total += s.elements[e].area;
    return total;
}

TEST(SoilGrid, FlatGroundGivesOneSurfaceRowOfQuadrilaterals) {
    GridFixture f;
    f.build(gridText(1, 0, 0, 0, 0, 1, 4), "1 layer\n" + layerLine(100));
    const SoilContext& s = *f.context;
    // Slab of 50.8 cm in coarse cells of 10.16 cm: floor(5 + 0.5) = 5 cells.
    EXPECT_EQ(s.halfColumnCount, 6);
    EXPECT_EQ(s.columnCount, 6);
    EXPECT_DOUBLE_EQ(f.grid->columnX(0), -50.8);
    EXPECT_NEAR(f.grid->columnX(5), 0.0, 1e-12);
    // q = 19.69: five increments, each used for two rows.
    EXPECT_EQ(s.rowCount, 11);
    EXPECT_EQ(f.grid->rowZ(0), 0.0);
    EXPECT_EQ(f.grid->rowZ(10), -100.0);
    // Steps over odd rows so that each comparison stays inside one pair of equal increments: r = 1
    // compares rows 0-1 with rows 1-2. The last r is 7, so the pair ending at the bottom row is
    // not compared.
    for (int r = 1; r + 1 < 10; r += 2)
        EXPECT_NEAR(f.grid->rowZ(r) - f.grid->rowZ(r + 1), f.grid->rowZ(r - 1) - f.grid->rowZ(r),
                    1e-12);
    // Flat ground leaves no gaps: 11 rows of 6 nodes make 66, and 10 by 5 cells make 50.
    EXPECT_EQ(s.nodeCount, 66);
    EXPECT_EQ(s.elementCount, 50);
    for (int e = 0; e < s.elementCount; ++e)
        EXPECT_EQ(s.elements[e].triangleCount, 2);
    // Nodes are numbered along the rows, so the far corners of a cell differ by at most 6 + 1 = 7;
    // the diagonal adds one.
    EXPECT_EQ(s.bandWidth, 1 + 7);
    EXPECT_NEAR(elementArea(s), 50.8 * 100.0, 1e-9);
    // Codes, counts and the time-step record.
    EXPECT_EQ(s.boundaryNodeCount, 12);
    EXPECT_EQ(s.atmosphericNodeCount, 6);
    EXPECT_EQ(s.seepageNodeCount[0], 6);
    // Entry 0 is the leftmost surface node and entry 6, after the six surface nodes, the leftmost
    // bottom node.
    EXPECT_EQ(s.waterCode[s.boundaryNodes[0]], WaterCode::SurfaceFlux);
    EXPECT_EQ(s.waterCode[s.boundaryNodes[6]], WaterCode::FreeDrainage);
    EXPECT_EQ(s.heatCode[s.boundaryNodes[6]], HeatCode::DeepTemperature);
    EXPECT_EQ(s.nitrateCode[s.boundaryNodes[6]], NitrateCode::Outflow);
    EXPECT_EQ(s.soluteCount, 1);
    EXPECT_EQ(s.timeStep.stepLength, 0.0001);
    EXPECT_EQ(s.timeStep.maxStepByProcess[3], 1e30);
    EXPECT_EQ(s.materialCount, 1);
    EXPECT_EQ(f.grid->layerCount(), 1);
    EXPECT_EQ(f.grid->layerBottom(0), 100.0);
    EXPECT_EQ(f.grid->layerBulkDensity(0), 1.4);
    EXPECT_EQ(f.grid->layerFractionA(0), 40 / 100.0);
    EXPECT_EQ(f.grid->layerFractionB(0), 20 / 100.0);
    EXPECT_EQ(s.layerHydraulics[0][kThetaS], 0.45);
    EXPECT_EQ(s.layerHydraulics[0][kThetaMatch], 0.45);
    // Surface widths add up to the slab width; the bottom repeats them.
    double width = 0.0;
    // The bottom node under surface column c sits at columnCount + c in the boundary order.
    for (int c = 0; c < s.columnCount; ++c) {
        width += f.grid->boundaryWidth(c);
        EXPECT_EQ(f.grid->boundaryWidth(c), f.grid->boundaryWidth(s.columnCount + c));
    }
    EXPECT_NEAR(width, 50.8, 1e-12);
}

TEST(SoilGrid, ShortMiddleStretchStillGetsOneCell) {
    GridFixture f;
    // Slab of 50.8 cm: the furrow runs from 2 to 8 cm right of the edge and the bed slope
    // starts 3.5 cm further, less than half the coarse spacing of 10 cm. The left stretch of
    // 2 cm also rounds to zero cells.
    f.build(gridText(1, 6 * kCm, 5 * kCm, 7 * kCm, 35.8 * kCm, 3 * kCm, 10 * kCm),
            "1\n" + layerLine(60));
    const SoilGrid& g = *f.grid;
    // 2 / 10 + 0.5 = 0.7 rounds down to 0 cells, and 3.5 / 10 + 0.5 = 0.85 does too; both
    // stretches must still get one cell of their full width.
    EXPECT_NEAR(g.columnX(1) - g.columnX(0), 2.0, 1e-9);
    const int furrowEnd = 0 + 1 + 2; // left cell, two furrow cells
    EXPECT_NEAR(g.columnX(furrowEnd + 1) - g.columnX(furrowEnd), 3.5, 1e-9);
    // One more node than cells: 1 on the left, 2 in the furrow, 1 in the middle, 7 / 3 rounded to
    // 2 on the bed slope and 32.3 / 10 rounded to 3 on the right.
    EXPECT_EQ(f.context->halfColumnCount, 1 + 1 + 2 + 1 + 2 + 3);
    EXPECT_NEAR(g.columnX(f.context->halfColumnCount - 1), 0.0, 1e-9);
}

TEST(SoilGrid, BedOfTenCmWithFineSpacingOfTwoAndAHalf) {
    GridFixture f;
    f.build(gridText(1, 0, 0, 10 * kCm, 15 * kCm, 2.5 * kCm, 4), "1\n" + layerLine(100));
    const SoilContext& s = *f.context;
    const SoilGrid& g = *f.grid;
    // The bed of 10 cm takes 10 / 2.5 = 4 fine rows of cells, so row 4 lies at ground level.
    EXPECT_NEAR(g.rowZ(0), 10.0, 1e-12);
    EXPECT_NEAR(g.rowZ(4), 0.0, 1e-12);
    const int h = s.halfColumnCount;
    // Right stretch: 10 cm to the plant row -> one coarse cell.
    const int right = 1;
    for (int r = 0; r < 4; ++r) {
        int nodes = 0;
        int first = -1;
        for (int c = 0; c < s.columnCount; ++c) {
            // A negative node index marks a grid position above the soil surface.
            if (g.nodeAt(r, c) >= 0) {
                ++nodes;
                if (first < 0)
                    first = c;
            }
        }
        // The slope drops one fine cell per column, so each row down gains one node on the left:
        // row 0 has 2 nodes and row 3 has 5.
        EXPECT_EQ(nodes, right + r + 1);
        EXPECT_EQ(first, h - right - r - 1);
        // The leftmost cell of the row is a triangle under the slope.
        const int e = g.elementAt(r, first - 1);
        // Fatal on purpose, because a negative index must not reach the elements array below.
        ASSERT_GE(e, 0);
        EXPECT_TRUE(s.elements[e].isTriangle());
    }
    EXPECT_NEAR(elementArea(s), outlineArea(s, g), 1e-9);
}

TEST(SoilGrid, GeometricProgressionWithQOfSix) {
    GridFixture f;
    // Profile 12 fine spacings (2 cm) below a furrow of 4 cm: q = 6, N = 3.
    f.build(gridText(1, 4 * kCm, 10 * kCm, 0, 0, 2 * kCm, 10 * kCm), "1\n" + layerLine(28));
    const SoilGrid& g = *f.grid;
    const int bottom = 2; // furrow rows above: z = 0, -2, -4
    EXPECT_NEAR(g.rowZ(bottom), -4.0, 1e-12);
    // Three increments, each used twice, must fill 24 cm: 2 * 2 * (1 + r + r * r) = 24, so r * r +
    // r - 5 = 0 and r is about 1.791. The increments are then about 2, 3.583 and 6.417 cm, which
    // add up to 12.
    const double r = (-1 + std::sqrt(21.0)) / 2;
    const double increments[3] = {2.0, 2.0 * r, 2.0 * r * r};
    for (int i = 0; i < 3; ++i) {
        for (int twice = 0; twice < 2; ++twice) {
            // Increment i covers the cells below rows bottom + 2i and bottom + 2i + 1, so the last
            // one ends at row 8.
            const int row = bottom + 2 * i + twice;
            EXPECT_NEAR(g.rowZ(row) - g.rowZ(row + 1), increments[i], 1e-5) << row;
        }
    }
    EXPECT_EQ(f.context->rowCount, 9);
    EXPECT_EQ(g.rowZ(8), -28.0);
}

TEST(SoilGrid, MirroredMeshMirrorsTheLeftHalf) {
    GridFixture half;
    // The one-sided mesh of the same geometry serves as the reference for the counts and area of
    // the two-sided one.
    half.build(gridText(1, 3 * kCm, 8 * kCm, 4 * kCm, 12 * kCm, 1, 3), "1\n" + layerLine(80));
    GridFixture f;
    f.build(gridText(2, 3 * kCm, 8 * kCm, 4 * kCm, 12 * kCm, 1, 3), "1\n" + layerLine(80));
    const SoilContext& s = *f.context;
    const SoilGrid& g = *f.grid;
    EXPECT_EQ(s.mirrored, 1);
    EXPECT_EQ(s.halfColumnCount, half.context->columnCount);
    EXPECT_EQ(s.halfNodeCount, half.context->nodeCount);
    // Both halves share the centre column, so it is counted once. It has a node in every row,
    // which is why the node count below drops by rowCount.
    EXPECT_EQ(s.columnCount, 2 * s.halfColumnCount - 1);
    EXPECT_EQ(s.nodeCount, 2 * s.halfNodeCount - s.rowCount);
    for (int c = 0; c < s.columnCount; ++c) {
        const int m = s.columnCount - 1 - c;
        EXPECT_NEAR(g.columnX(c), -g.columnX(m), 1e-12);
        EXPECT_EQ(g.boundaryWidth(c), g.boundaryWidth(m));
        for (int r = 0; r < s.rowCount; ++r)
            EXPECT_EQ(g.nodeAt(r, c) < 0, g.nodeAt(r, m) < 0);
    }
    // Every sloping cell on the right is meshed as the mirror of its left partner.
    for (int r = 0; r + 1 < s.rowCount; ++r) {
        for (int c = 0; c + 1 < s.columnCount; ++c) {
            const int left = g.elementAt(r, c);
            // There is one cell column fewer than node columns, so the mirror of cell c is
            // columnCount - 2 - c, where for nodes it is columnCount - 1 - c.
            const int right = g.elementAt(r, s.columnCount - 2 - c);
            // Must hold before the elements are read: testing only the left index is enough once
            // both are known to be present or absent together.
            ASSERT_EQ(left < 0, right < 0);
            if (left >= 0) {
                EXPECT_EQ(s.elements[left].triangleCount, s.elements[right].triangleCount);
                EXPECT_NEAR(s.elements[left].area, s.elements[right].area, 1e-9);
            }
        }
    }
    EXPECT_NEAR(elementArea(s), 2 * elementArea(*half.context), 1e-9);
    EXPECT_NEAR(elementArea(s), outlineArea(s, g), 1e-9);
}

TEST(SoilGrid, LayerWalkComparesDepthsWithTheBedTop) {
    GridFixture f;
    // Bed top at +10 cm, first layer bottom at 5 cm: no row gets layer 0.
    f.build(gridText(1, 0, 0, 10 * kCm, 15 * kCm, 2.5 * kCm, 4),
            "2\n" + layerLine(5) + layerLine(60));
    const SoilGrid& g = *f.grid;
    // Layers count from 0, so 1 is the second layer, even for the top row of the bed. The first
    // layer still counts as a material below, though no row uses it.
    for (int r = 0; r < f.context->rowCount; ++r)
        EXPECT_EQ(g.rowLayer(r), 1) << r;
    EXPECT_EQ(f.context->materialCount, 2);
}

TEST(SoilGrid, WritesTheListingExactly) {
    GridFixture f;
    // Half of the 16 inch spacing is 20.32 cm, or two coarse cells and 3 columns. The depth gives
    // q = 10.16 / 2.54 / 2 = 2, hence two equal increments used twice and 5 rows. The listing
    // numbers columns and rows from 1 but nodes, elements and layers from 0.
    f.build(gridText(1, 0, 0, 0, 0, 1, 4), "1\n" + layerLine(10.16), 16 * 2.54);
    EXPECT_EQ(f.dir.read("gridbldr.txt"),
              "   20.3200    0.0000    0.0000    0.0000    0.0000    2.5400   10.1600\n\n"
              "    1   -20.3200\n    2   -10.1600\n    3     0.0000\n"
              "\nY\n"
              "    1    0.0000    0\n    2   -2.5400    0\n    3   -5.0800    0\n"
              "    4   -7.6200    0\n    5  -10.1600    0\n"
              "\n\n KXB\n   0   1   2\n  12  13  14\n"
              "\n\n  Grid\n     3     5\n   0   1   2\n   3   4   5\n   6   7   8\n"
              "   9  10  11\n  12  13  14\n"
              "\n\n  Neigh\n   0   1\n   2   3\n   4   5\n   6   7\n");
}

TEST(SoilGrid, ElementToNodeAverageKeepsAUniformField) {
    GridFixture f;
    // Furrow and bed slopes bring triangles into the mesh, so nodes with unlike neighbours are
    // averaged too.
    f.build(gridText(2, 3 * kCm, 8 * kCm, 4 * kCm, 12 * kCm, 1, 3), "1\n" + layerLine(80));
    std::array<double, kMaxElements> values;
    values.fill(2.5);
    // Starts at zero, so a node that the averaging leaves out shows up as 0 and not 2.5.
    std::array<double, kMaxNodes> nodes{};
    f.grid->elementToNodeAverage(values, nodes);
    for (int n = 0; n < f.context->nodeCount; ++n)
        EXPECT_NEAR(nodes[n], 2.5, 1e-12);
}

// Meshes at the limits of the builder: their counts are columns x rows of a flat lattice, and
// every array holds them.
struct LargeMeshCase {
    const char* name;
    std::string grid;
    double depth; // cm
    int columns;
    int rows;
};
class LargeMesh : public testing::TestWithParam<LargeMeshCase> {};
TEST_P(LargeMesh, IsBuiltWithEveryNodeAndElement) {
    const LargeMeshCase& c = GetParam();
    GridFixture f;
    f.build(c.grid, "1\n" + layerLine(c.depth));
    const SoilContext& s = *f.context;
    EXPECT_EQ(s.columnCount, c.columns);
    EXPECT_EQ(s.rowCount, c.rows);
    EXPECT_EQ(s.nodeCount, c.columns * c.rows);
    EXPECT_EQ(s.elementCount, (c.columns - 1) * (c.rows - 1));
    EXPECT_EQ(f.grid->nodeAt(c.rows - 1, c.columns - 1), s.nodeCount - 1);
    // The node areas add up to three times the slab's area (each triangle counted at its
    // three corners).
    double area = 0.0;
    for (int n = 0; n < s.nodeCount; ++n)
        area += f.grid->nodeArea(n);
    const double width =
        c.columns == 1 ? 0.0 : -f.grid->columnX(0) + f.grid->columnX(c.columns - 1);
    EXPECT_NEAR(area, 3.0 * width * c.depth, 1e-9 * area);
}
INSTANTIATE_TEST_SUITE_P(
    SoilGrid, LargeMesh,
    testing::Values(
        // 199 cells of 20/199 inch: 200 columns; q = 25 cm / 2.54 cm: 4 terms, 9 rows.
        LargeMeshCase{"TwoHundredColumns", gridText(1, 0, 0, 0, 0, 1, 20.0 / 199), 50, 200, 9},
        // q = 25 cm / 5.08e-29 cm: 99 terms, 199 rows; 5 cells of 4 inches: 6 columns.
        LargeMeshCase{"AlmostTwoHundredRows", gridText(1, 0, 0, 0, 0, 2e-29, 4), 50, 6, 199},
        // 101 columns by 99 rows (q = 25 cm / 6.35e-14 cm: 49 terms): 9,999 nodes.
        LargeMeshCase{"TenThousandNodes", gridText(1, 0, 0, 0, 0, 2.5e-14, 0.2), 50, 101, 99},
        // 89 columns (44 cells on each side) by 9 rows: 801 nodes.
        LargeMeshCase{"MirroredDripMesh", gridText(2, 0, 0, 0, 0, 1, 20.0 / 44), 50, 89, 9}),
    [](const testing::TestParamInfo<LargeMeshCase>& info) { return info.param.name; });

// The band solvers number the equations along the shorter side: by rows (the node numbers)
// where the mesh has fewer columns, by columns where it has fewer rows. A quadrilateral's
// corners then lie at most one line plus one node apart in the order: the band is 2 + the
// nodes of a line.
struct EquationOrderCase {
    const char* name;
    std::string grid;
    bool nodeOrder;
    int bandWidth;
};
class EquationOrder : public testing::TestWithParam<EquationOrderCase> {};
TEST_P(EquationOrder, FollowsTheShorterSide) {
    const EquationOrderCase& c = GetParam();
    GridFixture f;
    f.build(c.grid, "1\n" + layerLine(50));
    const SoilContext& s = *f.context;
    EXPECT_EQ(s.nodeOrder, c.nodeOrder);
    EXPECT_EQ(s.bandWidth, c.bandWidth);
    // Every node has one equation and the order walks lines of the lattice.
    std::vector<int> seen(static_cast<std::size_t>(s.nodeCount), 0);
    for (int n = 0; n < s.nodeCount; ++n) {
        ++seen[s.equationOf[n]];
        EXPECT_EQ(s.nodeOfEquation[s.equationOf[n]], n);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), s.nodeCount);
    // The last node of the first line: of the first row, or of the first column.
    if (c.nodeOrder)
        EXPECT_EQ(s.equationOf[f.grid->nodeAt(0, s.columnCount - 1)], s.columnCount - 1);
    else
        EXPECT_EQ(s.equationOf[f.grid->nodeAt(s.rowCount - 1, 0)], s.rowCount - 1);
}
INSTANTIATE_TEST_SUITE_P(
    SoilGrid, EquationOrder,
    testing::Values(
        // 6 columns by 9 rows: by rows, 2 + 6.
        EquationOrderCase{"NarrowByRows", gridText(1, 0, 0, 0, 0, 1, 4), true, 8},
        // 21 columns by 9 rows: by columns, 2 + 9.
        EquationOrderCase{"WideByColumns", gridText(2, 0, 0, 0, 0, 1, 2), false, 11}),
    [](const testing::TestParamInfo<EquationOrderCase>& info) { return info.param.name; });

struct BadGridCase {
    const char* name;
    std::string grid;
    std::string layers;
    const char* expected;
};
class BadGrid : public testing::TestWithParam<BadGridCase> {};
TEST_P(BadGrid, IsRejectedWithAClearMessage) {
    GridFixture f;
    try {
        f.build(GetParam().grid, GetParam().layers);
        FAIL() << "no error";
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().expected), std::string::npos)
            << error.what();
    }
}
INSTANTIATE_TEST_SUITE_P(
    SoilGrid, BadGrid,
    testing::Values(
        // 20 inches in 400 cells.
        BadGridCase{"TooManyColumns", gridText(1, 0, 0, 0, 0, 1, 0.05), "1\n" + layerLine(50),
                    "soil.grd: the geometry needs more than 200 node columns"},
        // 101 columns on each side, the middle one shared.
        BadGridCase{"TooManyMirroredColumns", gridText(2, 0, 0, 0, 0, 1, 0.2),
                    "1\n" + layerLine(50), "needs 201 node columns; at most 200 fit"},
        // q = 150 cm / 2.54e-30 cm: 106 terms, 213 rows.
        BadGridCase{"TooManyRows", gridText(1, 0, 0, 0, 0, 1e-30, 4), "1\n" + layerLine(300),
                    "needs 213 node rows; at most 200 fit"},
        // 134 columns (133 cells of 0.15 inch) by 75 rows (q = 25 cm / 2.54e-10 cm: 37 terms).
        BadGridCase{"TooManyNodes", gridText(1, 0, 0, 0, 0, 1e-10, 0.15), "1\n" + layerLine(50),
                    "soil.grd: the geometry needs 10050 nodes; at most 10000 fit"},
        BadGridCase{"OverlappingBedSlope", gridText(1, 0, 0, 4, 1, 1, 4), "1\n" + layerLine(50),
                    "zero or negative width"},
        BadGridCase{"FurrowBeyondLeftEdge", gridText(1, 4, 1, 0, 0, 1, 4), "1\n" + layerLine(50),
                    "beyond the left edge"},
        BadGridCase{"ShallowProfile", gridText(1, 0, 0, 0, 0, 1, 4), "1\n" + layerLine(2),
                    "does not lie below the one before"},
        BadGridCase{"NoSides", "", "1\n" + layerLine(50), "soil.grd, line 1: expected the number"},
        BadGridCase{"ThreeSides", gridText(3, 0, 0, 0, 0, 1, 4), "1\n" + layerLine(50), "1 or 2"},
        BadGridCase{"ZeroSpacing", gridText(1, 0, 0, 0, 0, 0, 4), "1\n" + layerLine(50),
                    "positive fine"},
        BadGridCase{"ElevenLayers", gridText(1, 0, 0, 0, 0, 1, 4), "11\n" + layerLine(50),
                    "soil.lyr, line 1: expected 1 to 10 soil layers"},
        BadGridCase{"ShortLayerLine", gridText(1, 0, 0, 0, 0, 1, 4),
                    "2\n50 1.4 40 20 0.05 0.45\n" + layerLine(80), "soil.lyr, line 2"},
        BadGridCase{"MissingLayer", gridText(1, 0, 0, 0, 0, 1, 4), "2\n" + layerLine(50),
                    "expected the values of soil layer 2"},
        BadGridCase{"LayersOutOfOrder", gridText(1, 0, 0, 0, 0, 1, 4),
                    "2\n" + layerLine(50) + layerLine(40), "soil.lyr, line 3: expected a bottom"},
        // Found by fuzzing whole runs: the season's output got NaN, or it did not end.
        BadGridCase{"NegativeBulkDensity", gridText(1, 0, 0, 0, 0, 1, 4),
                    "1\n50 -139 40 20 0.078 0.43 0.078 0.43 0.036 1.56 24.96 24.96 0.43\n",
                    "soil.lyr, line 2: expected a bulk density above 0 and below 2.65 g/cm3 for "
                    "soil layer 1, found -139"},
        BadGridCase{
            "ThetaMAboveOne", gridText(1, 0, 0, 0, 0, 1, 4),
            "1\n" + layerLine(90, "0.078 0.43 0.078 219 0.036 1.56 24.96 24.96 0.43"),
            "soil.lyr, line 2: expected thetaM above thetaA and at most 1 for soil layer 1"},
        BadGridCase{"NegativeThetaA", gridText(1, 0, 0, 0, 0, 1, 4),
                    "2\n" + layerLine(40) +
                        layerLine(90, "0.078 0.43 -266 0.43 0.036 1.56 24.96 24.96 0.43"),
                    "soil.lyr, line 3: expected thetaA from 0 to below thetaS for soil layer 2"},
        // Found by fuzzing: the middle stretch of minus 4e14 cm once reached a conversion to int.
        BadGridCase{"HugeBedHeight", "1 0 0 333333333333332 3 1  1 4\n", "1\n" + layerLine(50),
                    "expected the bed height (inches) from 0 to 100, found \"333333333333332\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoilGrid, MissingFileIsAnInputError) {
    GridFixture f;
    f.dir.write("soil.lyr", "1\n" + layerLine(50));
    EXPECT_THROW(f.initialise(100, 1), InputError);
}

} // namespace
} // namespace tavo
