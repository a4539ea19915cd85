#pragma once

#include "foundation/Capacities.hpp"
#include "input/SoilGridFile.hpp"
#include "input/SoilLayersFile.hpp"
#include "soil/SoilContext.hpp"

#include <array>
#include <filesystem>
#include <span>
#include <string>

namespace tavo {

// What the grid builder builds the mesh from: the soil grid and soil layers files, and where it
// writes its listing (none when empty).
struct SoilGridFiles {
    const SoilGridFile& grid;
    const SoilLayersFile& layers;
    std::filesystem::path listingFile; // "gridbldr.txt"
};

// The finite-element mesh of the soil cross-section: from the soil grid and soil layers
// files it lays out the node lattice (fine spacing on the furrow and bed slopes, a geometric
// progression of rows below the furrow bottom), numbers nodes and elements, sets the
// boundary codes, fills the shared mesh state and writes the listing "gridbldr.txt".
class SoilGrid {
public:
    explicit SoilGrid(SoilContext& context) : context_(context) {}

    // Builds the mesh. Throws InputError, naming the grid or layers file, for a geometry that
    // the fixed capacities cannot hold or that would give degenerate cells.
    void initialise(const SoilGridFiles& files, double rowSpacing, int irrigationValueCount);

    // For every node: the area-weighted mean of the values of the element triangles that
    // touch it.
    void elementToNodeAverage(std::span<const double> elementValues,
                              std::span<double> nodeValues) const;

    double nodeX(int node) const { return nodeX_[node]; } // cm
    double nodeZ(int node) const { return nodeZ_[node]; } // cm
    int nodeLayer(int node) const { return nodeLayer_[node]; }
    double nodeArea(int node) const { return nodeArea_[node]; } // cm2
    int nodeTriangles(int node) const { return nodeTriangles_[node]; }
    double columnX(int column) const { return columnX_[column]; }   // cm
    double columnEdge(int edge) const { return columnEdge_[edge]; } // cm
    double rowZ(int row) const { return rowZ_[row]; }               // cm
    int rowLayer(int row) const { return rowLayer_[row]; }
    double boundaryWidth(int position) const { return boundaryWidth_[position]; } // cm
    int nodeAt(int row, int column) const { return nodeAt_[row][column]; }
    int elementAt(int row, int column) const { return elementAt_[row][column]; }
    int layerCount() const { return layerCount_; }
    double layerBulkDensity(int layer) const { return layerBulkDensity_[layer]; } // g/cm3
    double layerFractionA(int layer) const { return layerFractionA_[layer]; }
    double layerFractionB(int layer) const { return layerFractionB_[layer]; }
    double layerBottom(int layer) const { return layerBottom_[layer]; } // cm, positive

    // The seven values of the soil grid file, lengths in cm.
    using Geometry = SoilGridFile;

    const Geometry& geometry() const { return geometry_; }

private:
    void takeLayers(const SoilLayersFile& layers);
    void layOutColumns(const SoilGridFiles& files);
    void layOutRows(const SoilGridFiles& files);
    void assignRowLayers(const SoilGridFiles& files);
    void numberNodes(const SoilGridFiles& files);
    void setBoundaryNodes();
    void buildElements(const SoilGridFiles& files);
    void setNodeCodes();
    void computeNodeAreas(const SoilGridFiles& files);
    bool nodeExists(int row, int column) const;

    SoilContext& context_;
    Geometry geometry_;
    // Horizontal and vertical layout.
    int leftCells_ = 0;
    int furrowCells_ = 0;
    int middleCells_ = 0;
    int rightCells_ = 0;
    int bedCells_ = 0;
    double furrowStep_ = 0.0; // cm
    double bedStep_ = 0.0;    // cm

    std::array<double, kMaxNodes> nodeZ_{};
    std::array<double, kMaxColumns> columnX_{};
    std::array<double, kMaxRows> rowZ_{};
    std::array<double, kMaxNodes> nodeArea_{};
    std::array<double, kMaxColumns + 1> columnEdge_{};
    int layerCount_ = 0;
    std::array<double, kMaxLayers> layerBulkDensity_{};
    std::array<double, kMaxLayers> layerFractionA_{};
    std::array<double, kMaxLayers> layerFractionB_{};
    std::array<double, kMaxLayers> layerBottom_{};
    std::array<double, kMaxNodes> nodeX_{};
    std::array<double, kMaxBoundaryNodes> boundaryWidth_{};
    std::array<int, kMaxNodes> nodeLayer_{};
    std::array<int, kMaxRows> rowLayer_{};
    std::array<int, kMaxNodes> nodeTriangles_{};
    std::array<std::array<int, kMaxColumns>, kMaxRows> nodeAt_{};
    std::array<std::array<int, kMaxColumns - 1>, kMaxRows - 1> elementAt_{};
};

} // namespace tavo
