#include "soil/NonSymmetricBand.hpp"

#include <algorithm>

namespace tavo {

void NonSymmetricBand::clearRow(int row) { std::fill_n(matrix_.row(row), 2 * bandWidth_ - 1, 0.0); }

// Cloned for processors with AVX2 (wider vectors for the row updates) and without: the clones
// run the same operations in the same order, and neither uses fused multiply-add.
TAVO_BAND_SOLVER_CLONES
void NonSymmetricBand::solve(std::span<double> rightHandSide, int count, int filledBandWidth) {
    const int n = count;
    const int b = std::min(filledBandWidth, bandWidth_);
    const int layoutWidth = bandWidth_;
    double* r = rightHandSide.data();
    if (n <= 0)
        return;
    // Row n shifted so that entry (n, m) is at index m.
    auto shiftedRow = [&](int row) { return matrix_.row(row) + (layoutWidth - 1 - row); };

    // Elimination: the multiplier of row i for pivot row k replaces entry (i, k).
    for (int k = 0; k < n - 1; ++k) {
        const double* pivotRow = shiftedRow(k);
        const double pivot = pivotRow[k];
        const int lastColumn = std::min(k + b - 1, n - 1);
        for (int i = k + 1; i < n && i - k <= b - 1; ++i) {
            double* rowI = shiftedRow(i);
            const double f = -rowI[k] / pivot;
            rowI[k] = f;
            for (int m = k + 1; m <= lastColumn; ++m)
                rowI[m] += f * pivotRow[m];
        }
    }
    // Forward substitution with the stored multipliers.
    for (int i = 1; i < n; ++i) {
        const double* rowI = shiftedRow(i);
        double sum = 0.0;
        for (int k = std::max(0, i - b + 1); k < i; ++k)
            sum += rowI[k] * r[k];
        r[i] += sum;
    }
    // Back substitution.
    r[n - 1] /= shiftedRow(n - 1)[n - 1];
    for (int i = n - 2; i >= 0; --i) {
        const double* rowI = shiftedRow(i);
        double sum = 0.0;
        const int lastColumn = std::min(n - 1, i + b - 1);
        for (int m = i + 1; m <= lastColumn; ++m)
            sum += rowI[m] * r[m];
        r[i] = (r[i] - sum) / rowI[i];
    }
}

} // namespace tavo
