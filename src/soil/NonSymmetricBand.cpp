#include "soil/NonSymmetricBand.hpp"

#include "foundation/Capacities.hpp"

#include <algorithm>
#include <array>

namespace tavo {

namespace {
// The row updates of the elimination. Rows never overlap; saying so lets the compiler vectorize
// without a run-time overlap test on every row.
inline void addMultiple(double* __restrict target, const double* __restrict source, double factor,
                        int count) {
    for (int j = 0; j < count; ++j)
        target[j] += factor * source[j];
}
// target[j] + f * first[j] + g * second[j], added in that order: the two updates one after the
// other.
inline void addTwoMultiples(double* __restrict target, const double* __restrict first, double f,
                            const double* __restrict second, double g, int count) {
    for (int j = 0; j < count; ++j)
        target[j] = target[j] + f * first[j] + g * second[j];
}
} // namespace

void NonSymmetricBand::clearRow(int row) {
    std::fill_n(matrix_.row(equation(row)), 2 * bandWidth_ - 1, 0.0);
}

void NonSymmetricBand::solve(std::span<double> rightHandSide, int count, int filledBandWidth) {
    if (order_.empty()) {
        solveInEquationOrder(rightHandSide.data(), count, filledBandWidth);
        return;
    }
    double* values = matrix_.equationValues();
    for (int n = 0; n < count; ++n)
        values[order_[n]] = rightHandSide[n];
    solveInEquationOrder(values, count, filledBandWidth);
    for (int n = 0; n < count; ++n)
        rightHandSide[n] = values[order_[n]];
}

// Gaussian elimination taken two pivots at a time: each row below both pivots is updated by
// the first pivot and then by the second in one pass over its entries, and the multipliers of
// a pivot pair are all divided out before the row updates, so that the divisions overlap. Every
// entry still sees the same operations in the same order as with one pivot at a time, so the
// results are the same to the bit. The forward substitution likewise runs two rows side by
// side, each sum keeping its own order of terms.
//
// Cloned for processors with AVX2 (wider vectors for the row updates) and without: the clones
// run the same operations in the same order, and neither uses fused multiply-add.
TAVO_BAND_SOLVER_CLONES
void NonSymmetricBand::solveInEquationOrder(double* rightHandSide, int count, int filledBandWidth) {
    const int n = count;
    const int b = std::min(filledBandWidth, bandWidth_);
    const int layoutWidth = bandWidth_;
    double* r = rightHandSide;
    if (n <= 0)
        return;
    // Row n shifted so that entry (n, m) is at index m.
    auto shiftedRow = [&](int row) { return matrix_.row(row) + (layoutWidth - 1 - row); };

    // Row i eliminated by pivot row k alone: the multiplier replaces entry (i, k).
    auto eliminateRow = [&](int i, int k) {
        const double* pivotRow = shiftedRow(k);
        double* rowI = shiftedRow(i);
        const int lastColumn = std::min(k + b - 1, n - 1);
        const double f = -rowI[k] / pivotRow[k];
        rowI[k] = f;
        addMultiple(rowI + k + 1, pivotRow + k + 1, f, lastColumn - k);
    };

    // The multipliers of a pivot pair, by row offset from the first pivot (at most b - 1).
    std::array<double, kMaxBandWidth> first; // written before it is read
    std::array<double, kMaxBandWidth> second;
    int k = 0;
    for (; k + 2 < n && b >= 3; k += 2) {
        // Pivots k and k + 1. Row k + 1 is the second pivot row: the first pivot updates it alone.
        const double* rowK = shiftedRow(k);
        double* rowK1 = shiftedRow(k + 1);
        const double pivotK = rowK[k];
        const int lastK = std::min(k + b - 1, n - 1); // the last column and row of pivot k
        const int lastK1 = std::min(k + b, n - 1);    // the same of pivot k + 1
        eliminateRow(k + 1, k);
        const double pivotK1 = rowK1[k + 1];
        // Rows k + 2 .. lastK meet both pivots; row lastK1 > lastK meets only the second.
        for (int i = k + 2; i <= lastK; ++i) {
            double* rowI = shiftedRow(i);
            const double f = -rowI[k] / pivotK;
            first[i - k] = f;
            rowI[k] = f;
        }
        for (int i = k + 2; i <= lastK; ++i) {
            double* rowI = shiftedRow(i);
            rowI[k + 1] += first[i - k] * rowK[k + 1];
            const double g = -rowI[k + 1] / pivotK1;
            second[i - k] = g;
            rowI[k + 1] = g;
        }
        for (int i = k + 2; i <= lastK; ++i) {
            double* rowI = shiftedRow(i);
            const double f = first[i - k];
            const double g = second[i - k];
            addTwoMultiples(rowI + k + 2, rowK + k + 2, f, rowK1 + k + 2, g, lastK - k - 1);
            if (lastK1 > lastK)
                rowI[lastK1] += g * rowK1[lastK1];
        }
        if (lastK1 > lastK)
            eliminateRow(lastK1, k + 1);
    }
    for (; k < n - 1; ++k)
        for (int i = k + 1; i < n && i - k <= b - 1; ++i)
            eliminateRow(i, k);

    // Forward substitution with the stored multipliers. Row i + 1 sums the same terms as row i
    // up to column i - 1 and then the term of column i, whose value row i has just finished.
    auto forwardRow = [&](int i) {
        const double* rowI = shiftedRow(i);
        double sum = 0.0;
        for (int c = std::max(0, i - b + 1); c < i; ++c)
            sum += rowI[c] * r[c];
        r[i] += sum;
    };
    int i = 1;
    if (b >= 3) {
        for (; i + 1 < n; i += 2) {
            const double* rowI = shiftedRow(i);
            const double* rowJ = shiftedRow(i + 1);
            const int firstI = std::max(0, i - b + 1);
            const int firstJ = std::max(0, i + 2 - b);
            double sumI = 0.0;
            double sumJ = 0.0;
            int c = firstI;
            for (; c < firstJ; ++c)
                sumI += rowI[c] * r[c];
            for (; c < i; ++c) {
                sumI += rowI[c] * r[c];
                sumJ += rowJ[c] * r[c];
            }
            r[i] += sumI;
            sumJ += rowJ[i] * r[i];
            r[i + 1] += sumJ;
        }
    }
    for (; i < n; ++i)
        forwardRow(i);

    // Back substitution.
    r[n - 1] /= shiftedRow(n - 1)[n - 1];
    for (int row = n - 2; row >= 0; --row) {
        const double* rowI = shiftedRow(row);
        double sum = 0.0;
        const int lastColumn = std::min(n - 1, row + b - 1);
        for (int m = row + 1; m <= lastColumn; ++m)
            sum += rowI[m] * r[m];
        r[row] = (r[row] - sum) / rowI[row];
    }
}

} // namespace tavo
