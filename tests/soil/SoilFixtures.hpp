#pragma once

#include "soil/SoilContext.hpp"
#include "soil/SoilGrid.hpp"

#include "support/RunDirectory.hpp"

#include <cstdio>
#include <memory>
#include <string>

namespace tavo::test {

// A loam-like layer line: bottom depth (cm), bulk density, fractions A and B (percent), then
// thetaR thetaS thetaA thetaM alpha n kSat kMatch thetaMatch.
inline std::string layerLine(double bottom,
                             const char* hydraulics = "0.05 0.45 0.05 0.45 0.02 1.5 20 20 0.45") {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g 1.4 40 20 ", bottom);
    return std::string(buffer) + hydraulics + "\n";
}

// A soil grid file: sides, furrow depth, furrow side position, bed height, bed side
// position, fine and coarse spacing (inches).
inline std::string gridText(int sides, double furrowDepth, double furrowSide, double bedHeight,
                            double bedSide, double fine, double coarse) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%d %.17g %.17g %.17g %.17g %.17g %.17g\n", sides,
                  furrowDepth, furrowSide, bedHeight, bedSide, fine, coarse);
    return buffer;
}

// Builds a mesh from grid and layers texts in a temporary directory.
struct GridFixture {
    RunDirectory dir;
    std::unique_ptr<SoilContext> context = std::make_unique<SoilContext>();
    std::unique_ptr<SoilGrid> grid = std::make_unique<SoilGrid>(*context);

    // Reads the two files as the season does and builds the mesh from them.
    void initialise(double rowSpacing, int irrigationValues) {
        grid->initialise({SoilGridFile::read(dir.path() / "soil.grd", "soil.grd"),
                          SoilLayersFile::read(dir.path() / "soil.lyr", "soil.lyr"),
                          dir.path() / "gridbldr.txt"},
                         rowSpacing, irrigationValues);
    }
    void build(const std::string& gridFile, const std::string& layersFile,
               double rowSpacing = 40 * 2.54, int irrigationValues = 2) {
        dir.write("soil.grd", gridFile);
        dir.write("soil.lyr", layersFile);
        initialise(rowSpacing, irrigationValues);
    }
};

} // namespace tavo::test
