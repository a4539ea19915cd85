/*
 * Pins down where the band accessors store an entry, then solves a symmetric band system whose
 * solution is known, which relies on that same layout.
 */
#include "soil/BandMatrix.hpp"

#include "foundation/Capacities.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace tavo {
namespace {

TEST(BandMatrix, LayoutsPlaceTheDiagonalWhereTheSolversExpectIt) {
    auto matrix = std::make_unique<BandMatrix>(8, 5);
    matrix->upper(4, 6) = 1.5;
    EXPECT_EQ((*matrix)(4, 2), 1.5);
    // The column is 5 - 7 + (3 - 1) = 0; the diagonal of the same row lands in column 2.
    matrix->entry(7, 5, 3) = 2.5; // below the diagonal
    EXPECT_EQ((*matrix)(7, 0), 2.5);
    matrix->entry(7, 7, 3) = 3.5;
    EXPECT_EQ((*matrix)(7, 2), 3.5);
}

TEST(BandMatrix, SymmetricSolveMatchesTheFullSystem) {
    // Tridiagonal 2 -1 system with a third band: x = 1 everywhere solves it.
    constexpr int n = 8;
    constexpr int w = 3;
    auto matrix = std::make_unique<BandMatrix>(8, 5);
    matrix->clear(n, w);
    std::array<double, kMaxNodes> rhs{};
    for (int a = 0; a < n; ++a) {
        matrix->upper(a, a) = 6.0;
        if (a + 1 < n)
            matrix->upper(a, a + 1) = -1.0;
        if (a + 2 < n)
            matrix->upper(a, a + 2) = -0.5;
    }
    // With x = 1 the right-hand side is the row sum: 6 - 1 - 0.5 = 4.5 in row 0, and 6 - 2 - 1 = 3
    // in an inner row.
    for (int a = 0; a < n; ++a) {
        rhs[a] = 6.0;
        for (int b = a - 2; b <= a + 2; ++b) {
            if (b == a || b < 0 || b >= n)
                continue;
            rhs[a] += std::abs(a - b) == 1 ? -1.0 : -0.5;
        }
    }
    matrix->solveSymmetric(rhs, n, w);
    for (int a = 0; a < n; ++a)
        EXPECT_NEAR(rhs[a], 1.0, 1e-14) << a;
}

} // namespace
} // namespace tavo
