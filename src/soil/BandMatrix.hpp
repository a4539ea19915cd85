#pragma once

#include <span>
#include <vector>

// The band solves are cloned per processor (GCC's target_clones): an AVX2 clone, whose wider
// vectors update four entries of a row at a time, and the default. AVX2 brings no fused
// multiply-add, so each entry sees the same operations in the same order: the results are the
// same to the bit.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) &&                             \
    !defined(__SANITIZE_ADDRESS__)
#define TAVO_BAND_SOLVER_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TAVO_BAND_SOLVER_CLONES
#endif

namespace tavo {

// The global coefficient matrix shared by the soil solvers, allocated once for the mesh: a row
// per node and the columns the mesh's band needs. Row n belongs to equation n. The water solver
// stores the upper band of a symmetric matrix (entry (n, m), m >= n, at column m - n); the other
// solvers store a non-symmetric band with the diagonal at column bandWidth - 1.
class BandMatrix {
public:
    BandMatrix() = default;
    BandMatrix(int rowCount, int columnCount) { resize(rowCount, columnCount); }

    // Holds rowCount rows of columnCount entries, all zero.
    void resize(int rowCount, int columnCount);
    int rowCount() const { return rowCount_; }
    int columnCount() const { return columnCount_; }
    // Work storage of the solvers: one value per row, for a right-hand side in equation order.
    double* equationValues() { return equationValues_.data(); }

    double& operator()(int row, int column) { return entries_[index(row, column)]; }
    double operator()(int row, int column) const { return entries_[index(row, column)]; }
    double* row(int r) { return entries_.data() + index(r, 0); }
    const double* row(int r) const { return entries_.data() + index(r, 0); }

    // Entry (n, m), m >= n, of a symmetric matrix stored as its upper band.
    double& upper(int n, int m) { return (*this)(n, m - n); }
    // Entry (n, m) of a non-symmetric band matrix of the given band width.
    double& entry(int n, int m, int bandWidth) { return (*this)(n, bandWidth - 1 + m - n); }

    // Sets columns 0..columnCount-1 of rows 0..rowCount-1 to zero.
    void clear(int rowCount, int columnCount);

    // Solves the symmetric system held as its upper band (no pivoting; elimination entries
    // below 1e-30 in magnitude are skipped). The solution replaces rightHandSide[0..n-1].
    // bandWidth need only cover the diagonals the assembly fills; the loops stop at the last
    // equation.
    void solveSymmetric(std::span<double> rightHandSide, int equationCount, int bandWidth);

private:
    // Inline: every assembly and solve goes through it.
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row) * columnCount_ + static_cast<std::size_t>(column);
    }

    std::size_t columnCount_ = 0;
    int rowCount_ = 0;
    std::vector<double> entries_;
    std::vector<double> equationValues_;
};

} // namespace tavo
