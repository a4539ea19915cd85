#include "soil/BandMatrix.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {
constexpr double kNegligibleEntry = 1e-30;

// target[j] -= factor * source[j] for j < count. The two rows never overlap; saying so lets the
// compiler vectorize without a run-time overlap test on every row.
inline void subtractMultiple(double* __restrict target, const double* __restrict source,
                             double factor, int count) {
    for (int j = 0; j < count; ++j)
        target[j] -= factor * source[j];
}
} // namespace

void BandMatrix::resize(int rowCount, int columnCount) {
    rowCount_ = rowCount;
    columnCount_ = static_cast<std::size_t>(columnCount);
    entries_.assign(static_cast<std::size_t>(rowCount) * columnCount_, 0.0);
    equationValues_.assign(static_cast<std::size_t>(rowCount), 0.0);
}

void BandMatrix::clear(int rowCount, int columnCount) {
    for (int r = 0; r < rowCount; ++r) {
        std::fill_n(row(r), columnCount, 0.0);
    }
}

// Cloned as NonSymmetricBand::solve is (BandMatrix.hpp).
TAVO_BAND_SOLVER_CLONES
void BandMatrix::solveSymmetric(std::span<double> rightHandSide, int equationCount, int bandWidth) {
    const int n = equationCount;
    const int w = bandWidth;
    double* rhs = rightHandSide.data();
    // Forward elimination on the upper band.
    for (int a = 0; a < n; ++a) {
        double* rowA = row(a);
        const int length = std::min(w, n - a);
        for (int d = 1; d < length; ++d) {
            if (std::abs(rowA[d]) >= kNegligibleEntry) {
                const int b = a + d;
                const double f = rowA[d] / rowA[0];
                subtractMultiple(row(b), rowA + d, f, length - d);
                rowA[d] = f;
                rhs[b] -= f * rhs[a];
            }
        }
        rhs[a] /= rowA[0];
    }
    // Back substitution.
    for (int a = n - 1; a >= 0; --a) {
        const double* rowA = row(a);
        const int length = std::min(w, n - a);
        for (int d = 1; d < length; ++d) {
            rhs[a] -= rowA[d] * rhs[a + d];
        }
    }
}

} // namespace tavo
