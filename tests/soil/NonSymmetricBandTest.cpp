#include "soil/NonSymmetricBand.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace tavo {
namespace {

struct BandCase {
    int count;
    int bandWidth;
    int storedWidth; // the view's band width: the system fills bandWidth of it
};
class NonSymmetricBandSolve : public testing::TestWithParam<BandCase> {};

// Fills the band of width b of an n-equation system with value(i, j) and returns the same
// system as a dense matrix.
template <typename Value>
std::vector<std::vector<double>> fillBand(NonSymmetricBand& band, int n, int b, Value value) {
    std::vector<std::vector<double>> dense(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        band.clearRow(i);
        for (int j = std::max(0, i - b + 1); j <= std::min(n - 1, i + b - 1); ++j) {
            band(i, j) = value(i, j);
            dense[i][j] = band(i, j);
        }
    }
    return dense;
}

// A non-symmetric, diagonally dominant band system solved and checked against its residual.
TEST_P(NonSymmetricBandSolve, SolutionSatisfiesTheSystem) {
    const auto [n, b, stored] = GetParam();
    auto matrix = std::make_unique<BandMatrix>(n, 2 * stored - 1);
    NonSymmetricBand band(*matrix, stored);
    const auto dense = fillBand(
        band, n, b, [](int i, int j) { return i == j ? -(10.0 + i) : 0.5 + 0.1 * i - 0.3 * j; });
    std::vector<double> rhs(n);
    for (int i = 0; i < n; ++i)
        rhs[i] = 1.0 + 0.25 * i * i - 2.0 * (i % 3);
    const std::vector<double> original = rhs;
    band.solve(rhs, n, b);
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += dense[i][j] * rhs[j];
        EXPECT_NEAR(sum, original[i], 1e-12) << "row " << i;
    }
}
INSTANTIATE_TEST_SUITE_P(Soil, NonSymmetricBandSolve,
                         testing::Values(BandCase{1, 1, 1}, BandCase{5, 1, 1}, BandCase{7, 3, 3},
                                         BandCase{12, 5, 5}, BandCase{4, 4, 4}, BandCase{12, 4, 6},
                                         BandCase{9, 2, 3}));

// The solve takes pivots in pairs and runs substitution rows side by side; one pivot and one
// row at a time, as written here, must give the same bits, whatever the parity of the count
// and the band.
TEST(NonSymmetricBand, PairedEliminationGivesTheBitsOfOnePivotAtATime) {
    for (const auto [n, b, stored] :
         {std::array{1, 1, 1}, std::array{2, 2, 2}, std::array{3, 3, 3}, std::array{10, 3, 5},
          std::array{11, 4, 4}, std::array{40, 7, 9}, std::array{41, 22, 22}}) {
        auto matrix = std::make_unique<BandMatrix>(n, 2 * stored - 1);
        NonSymmetricBand band(*matrix, stored);
        auto dense = fillBand(band, n, b, [](int i, int j) {
            if (i == j)
                return 3.0 + 0.37 * i;
            return (i + j) % 5 == 0 ? 0.0 : (0.1 + (i * 7 + j * 3) % 11) / 13.0;
        });
        std::vector<double> rhs(n);
        for (int i = 0; i < n; ++i)
            rhs[i] = 1.0 / (1.0 + i) - 0.3 * (i % 4);
        std::vector<double> expected = rhs;
        for (int k = 0; k < n - 1; ++k) {
            for (int i = k + 1; i < n && i - k <= b - 1; ++i) {
                const double f = -dense[i][k] / dense[k][k];
                dense[i][k] = f;
                for (int m = k + 1; m <= std::min(k + b - 1, n - 1); ++m)
                    dense[i][m] += f * dense[k][m];
            }
        }
        for (int i = 1; i < n; ++i) {
            double sum = 0.0;
            for (int k = std::max(0, i - b + 1); k < i; ++k)
                sum += dense[i][k] * expected[k];
            expected[i] += sum;
        }
        expected[n - 1] /= dense[n - 1][n - 1];
        for (int i = n - 2; i >= 0; --i) {
            double sum = 0.0;
            for (int m = i + 1; m <= std::min(n - 1, i + b - 1); ++m)
                sum += dense[i][m] * expected[m];
            expected[i] = (expected[i] - sum) / dense[i][i];
        }
        band.solve(rhs, n, b);
        EXPECT_EQ(std::memcmp(rhs.data(), expected.data(), sizeof(double) * n), 0)
            << n << " equations, band " << b;
    }
}

// Addressed by node with an equation order, the view solves the system of the nodes: the
// solution satisfies the dense system of the nodes, and the right-hand side stays by node.
TEST(NonSymmetricBand, SolvesByNodeInTheEquationOrder) {
    // 6 nodes; equation e(n) = 5 - n puts the system's band back to front.
    const std::vector<int> order{5, 4, 3, 2, 1, 0};
    const int n = 6;
    const int b = 2;
    auto matrix = std::make_unique<BandMatrix>(n, 2 * b - 1);
    NonSymmetricBand band(*matrix, b, order);
    std::vector<std::vector<double>> dense(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        band.clearRow(i);
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - 1); j <= std::min(n - 1, i + 1); ++j)
            dense[i][j] = band(i, j) = i == j ? 4.0 + i : -1.0 - 0.1 * j;
    std::vector<double> rhs{1.0, -2.0, 0.5, 3.0, 0.0, 1.5};
    const std::vector<double> original = rhs;
    band.solve(rhs, n, b);
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += dense[i][j] * rhs[j];
        EXPECT_NEAR(sum, original[i], 1e-13) << "node " << i;
    }
}

TEST(NonSymmetricBand, StoresTheDiagonalAtColumnBandWidthMinusOne) {
    auto matrix = std::make_unique<BandMatrix>(6, 7);
    NonSymmetricBand band(*matrix, 4);
    band(5, 5) = 2.0;
    band(5, 3) = 7.0;
    band(5, 8) = 9.0;
    EXPECT_EQ((*matrix)(5, 3), 2.0);
    EXPECT_EQ((*matrix)(5, 1), 7.0);
    EXPECT_EQ((*matrix)(5, 6), 9.0);
    band.clearRow(5);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ((*matrix)(5, c), 0.0);
}

} // namespace
} // namespace tavo
