#pragma once

#include "foundation/Capacities.hpp"
#include "input/SoilGridFile.hpp"
#include "input/SoilLayersFile.hpp"
#include "soil/SoilContext.hpp"

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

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
    int nodeAt(int row, int column) const { return nodeAt_[lattice(row, column)]; }
    int elementAt(int row, int column) const {
        return elementAt_[static_cast<std::size_t>(row) * (context_.columnCount - 1) + column];
    }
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
    std::size_t lattice(int row, int column) const {
        return static_cast<std::size_t>(row) * context_.columnCount + column;
    }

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

    std::vector<double> nodeZ_;
    std::vector<double> columnX_;
    std::vector<double> rowZ_;
    std::vector<double> nodeArea_;
    std::vector<double> columnEdge_;
    int layerCount_ = 0;
    std::array<double, kMaxLayers> layerBulkDensity_{};
    std::array<double, kMaxLayers> layerFractionA_{};
    std::array<double, kMaxLayers> layerFractionB_{};
    std::array<double, kMaxLayers> layerBottom_{};
    std::vector<double> nodeX_;
    std::vector<double> boundaryWidth_;
    std::vector<int> nodeLayer_;
    std::vector<int> rowLayer_;
    std::vector<int> nodeTriangles_;
    std::vector<int> nodeAt_;    // per lattice point, row by row: the node there, or -1
    std::vector<int> elementAt_; // per lattice cell, row by row: the element there, or -1
};

} // namespace tavo
