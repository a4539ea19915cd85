#pragma once

#include "soil/SoilContext.hpp"

#include <filesystem>

namespace tavo {

class SoilGrid;

// The mesh listing "gridbldr.txt": the grid file's values, the column and row coordinates, the
// boundary nodes and the node and element numbers of the lattice.
class SoilGridListing {
public:
    // Writes the listing of a built mesh. Throws InputError when the file cannot be created.
    static void write(const std::filesystem::path& path, const SoilContext& context,
                      const SoilGrid& grid);
};

} // namespace tavo
