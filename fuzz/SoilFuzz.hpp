#pragma once

#include "FuzzRun.hpp"
#include "soil/SoilContext.hpp"
#include "soil/SoilGrid.hpp"

#include <memory>

namespace tavo::fuzz {

// The example's row spacing (40 inches) and irrigation values per record.
constexpr double kRowSpacing = 40 * 2.54; // cm
constexpr int kIrrigationValues = 2;

// Builds the soil mesh from the run directory's grid and layers files.
inline void buildGrid(SoilGrid& grid) {
    const auto& run = ExampleRun::instance();
    grid.initialise({SoilGridFile::read(run.file("maricopa.grd"), "maricopa.grd"),
                     SoilLayersFile::read(run.file("loam.lyr"), "loam.lyr"),
                     run.file("gridbldr.txt")},
                    kRowSpacing, kIrrigationValues);
}

// The example's mesh, built once, for the readers that work on a finished mesh.
struct ExampleMesh {
    std::unique_ptr<SoilContext> context = std::make_unique<SoilContext>();
    std::unique_ptr<SoilGrid> grid = std::make_unique<SoilGrid>(*context);

    static ExampleMesh& instance() {
        static ExampleMesh mesh;
        return mesh;
    }

private:
    ExampleMesh() { buildGrid(*grid); }
};

} // namespace tavo::fuzz
