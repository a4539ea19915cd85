#include "soil/NonSymmetricBand.hpp"

#include <algorithm>

namespace tavo {

void NonSymmetricBand::clearRow(int row) {
    std::fill_n(matrix_.row(row), 2 * bandWidth_ - 1, 0.0);
}

void NonSymmetricBand::solve(std::span<double> rightHandSide, int count) {
    const int n = count;
    const int b = bandWidth_;
    double* r = rightHandSide.data();
    NonSymmetricBand& a = *this;
    if (n <= 0)
        return;

    // Elimination: the multiplier of row i for pivot row k replaces entry (i, k).
    for (int k = 0; k < n - 1; ++k) {
        const double pivot = a(k, k);
        const int lastColumn = std::min(k + b - 1, n - 1);
        for (int i = k + 1; i < n && i - k <= b - 1; ++i) {
            const double f = -a(i, k) / pivot;
            a(i, k) = f;
            for (int m = k + 1; m <= lastColumn; ++m)
                a(i, m) += f * a(k, m);
        }
    }
    // Forward substitution with the stored multipliers.
    for (int i = 1; i < n; ++i) {
        double sum = 0.0;
        for (int k = std::max(0, i - b + 1); k < i; ++k)
            sum += a(i, k) * r[k];
        r[i] += sum;
    }
    // Back substitution.
    r[n - 1] /= a(n - 1, n - 1);
    for (int i = n - 2; i >= 0; --i) {
        double sum = 0.0;
        const int lastColumn = std::min(n - 1, i + b - 1);
        for (int m = i + 1; m <= lastColumn; ++m)
            sum += a(i, m) * r[m];
        r[i] = (r[i] - sum) / a(i, i);
    }
}

} // namespace tavo
