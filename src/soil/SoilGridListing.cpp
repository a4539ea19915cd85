/*
 * Prints a finished mesh as fixed-width text, from the coordinates down to the node and element
 * lattices. Sizes and boundary nodes come from the shared context, the rest from the grid. It
 * changes neither, so both must already hold the built mesh.
 */
#include "soil/SoilGridListing.hpp"

#include "foundation/OutputFile.hpp"
#include "soil/SoilGrid.hpp"

#include <cstdio>
#include <memory>

namespace tavo {

void SoilGridListing::write(const std::filesystem::path& path, const SoilContext& s,
                            const SoilGrid& grid) {
    const SoilGrid::Geometry& g = grid.geometry();
    OutputFile file = OutputFile::open(path, "gridbldr.txt");
    std::FILE* out = file.get();
    std::fprintf(out, "%10.4f%10.4f%10.4f%10.4f%10.4f%10.4f%10.4f\n\n", s.slabWidth, g.furrowDepth,
                 g.furrowSidePosition, g.bedHeight, g.bedSidePosition, g.fineSpacing,
                 g.coarseSpacing);
    // Columns and rows are listed from 1, whereas node and element numbers are printed as stored,
    // counted from 0 with -1 where the lattice is empty.
    for (int c = 0; c < s.columnCount; ++c)
        std::fprintf(out, "%5d%11.4f\n", c + 1, grid.columnX(c));
    std::fprintf(out, "\nY\n");
    for (int r = 0; r < s.rowCount; ++r)
        std::fprintf(out, "%5d%10.4f%5d\n", r + 1, grid.rowZ(r), grid.rowLayer(r));
    std::fprintf(out, "\n\n KXB\n");
    for (int c = 0; c < s.columnCount; ++c)
        std::fprintf(out, "%4d", s.boundaryNodes[c]);
    std::fprintf(out, "\n");
    for (int c = 0; c < s.columnCount; ++c)
        std::fprintf(out, "%4d", s.boundaryNodes[s.columnCount + c]);
    std::fprintf(out, "\n");
    std::fprintf(out, "\n\n  Grid\n");
    std::fprintf(out, "%6d%6d\n", s.columnCount, s.rowCount);
    for (int r = 0; r < s.rowCount; ++r) {
        for (int c = 0; c < s.columnCount; ++c)
            std::fprintf(out, "%4d", grid.nodeAt(r, c));
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n\n  Neigh\n");
    // Cells lie between lattice points, so 5 columns give 4 entries per line here.
    for (int r = 0; r + 1 < s.rowCount; ++r) {
        for (int c = 0; c + 1 < s.columnCount; ++c)
            std::fprintf(out, "%4d", grid.elementAt(r, c));
        std::fprintf(out, "\n");
    }
    file.close();
}

} // namespace tavo
