#pragma once

#include "soil/BandMatrix.hpp"

#include <span>

namespace tavo {

// A view of the shared band matrix in the non-symmetric layout used by the heat, gas and
// nitrate solvers. The system is addressed by node; node n is equation e(n) of the band solve,
// e given by the order (none: e(n) = n). Entry (n, m) lives in row e(n) at column
// bandWidth - 1 + e(m) - e(n), so the diagonal is column bandWidth - 1 and each row uses
// 2 x bandWidth - 1 columns.
class NonSymmetricBand {
public:
    NonSymmetricBand(BandMatrix& matrix, int bandWidth, std::span<const int> order = {})
        : matrix_(matrix), entries_(matrix.row(0)),
          stride_(static_cast<std::size_t>(matrix.columnCount())), bandWidth_(bandWidth),
          order_(order) {}

    // Inline, with the matrix's storage in the view: every assembly goes through it.
    double& operator()(int row, int column) { return entries_[index(row, column)]; }
    double operator()(int row, int column) const { return entries_[index(row, column)]; }

    // Sets the 2 x bandWidth - 1 stored entries of one node's row to zero.
    void clearRow(int row);

    // Gaussian elimination without pivoting over the first count equations; the solution
    // replaces rightHandSide[0..count-1], both by node. A zero pivot is not guarded. The loops
    // run over the filledBandWidth - 1 diagonals on each side that the assembly fills (at most
    // bandWidth - 1): the entries beyond are zero and stay zero.
    void solve(std::span<double> rightHandSide, int count, int filledBandWidth);

    int bandWidth() const { return bandWidth_; }

private:
    int equation(int node) const { return order_.empty() ? node : order_[node]; }
    std::size_t index(int row, int column) const {
        const int r = equation(row);
        return static_cast<std::size_t>(r) * stride_ +
               static_cast<std::size_t>(bandWidth_ - 1 + equation(column) - r);
    }
    // The elimination on right-hand side values in equation order.
    void solveInEquationOrder(double* rightHandSide, int count, int filledBandWidth);

    BandMatrix& matrix_;
    double* entries_;
    std::size_t stride_;
    int bandWidth_;
    std::span<const int> order_;
};

} // namespace tavo
