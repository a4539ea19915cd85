#pragma once

#include "soil/BandMatrix.hpp"

#include <span>

namespace tavo {

// A view of the shared band matrix in the non-symmetric layout used by the heat, gas and
// nitrate solvers: entry (n, m) of the system lives in row n at column bandWidth - 1 + m - n,
// so the diagonal is column bandWidth - 1 and each row uses 2 x bandWidth - 1 columns.
class NonSymmetricBand {
public:
    NonSymmetricBand(BandMatrix& matrix, int bandWidth) : matrix_(matrix), bandWidth_(bandWidth) {}

    double& operator()(int row, int column) { return matrix_(row, bandWidth_ - 1 + column - row); }
    double operator()(int row, int column) const {
        return matrix_(row, bandWidth_ - 1 + column - row);
    }

    // Sets the 2 x bandWidth - 1 stored entries of one row to zero.
    void clearRow(int row);

    // Gaussian elimination without pivoting over the first count equations; the solution
    // replaces rightHandSide[0..count-1]. A zero pivot is not guarded. The loops run over the
    // filledBandWidth - 1 diagonals on each side that the assembly fills (at most
    // bandWidth - 1): the entries beyond are zero and stay zero.
    void solve(std::span<double> rightHandSide, int count, int filledBandWidth);

    int bandWidth() const { return bandWidth_; }

private:
    BandMatrix& matrix_;
    int bandWidth_;
};

} // namespace tavo
