#pragma once

#include "foundation/Capacities.hpp"
#include "soil/BandMatrix.hpp"
#include "soil/BoundaryCodes.hpp"
#include "soil/HydraulicFunctions.hpp"
#include "soil/SoilElement.hpp"

#include <array>
#include <span>
#include <vector>

namespace tavo {

constexpr int kProcessCount = 4; // slots of maxStepByProcess

// The soil time-step record: the current soil time and the sub-step control.
struct SoilTimeStep {
    double soilTime = 0.0;         // day of year plus fraction of day
    double stepLength = 0.0001;    // current sub-step, days
    double preferredStep = 0.0001; // sub-step to try next, days
    double minStep = 1e-7;         // days
    double stepGrowFactor = 1.3;
    double stepShrinkFactor = 0.7;
    // Per-process upper bounds of the sub-step (days): 1 water and nitrate transport,
    // 2 nitrogen transformations; 0 and 3 unused.
    std::array<double, kProcessCount> maxStepByProcess{1e30, 1e30, 1e30, 1e30};
};

// The state shared by all soil modules of one run: mesh sizes and tables, boundary codes,
// the solver storage and the time-step record. One instance is owned by the SoilModel and
// handed to every module; nothing of it is process-wide.
struct SoilContext {
    // Sizes the per-node and per-boundary-position arrays for nodeCount and columnCount, all
    // zero and without codes.
    void sizeNodeArrays();
    // Sizes the per-element arrays for elementCount and the band matrix for nodeCount rows of
    // 2 x bandWidth - 1 entries.
    void sizeElementArrays();

    // Mesh sizes and counts (set by the grid builder).
    int nodeCount = 0;
    int elementCount = 0;
    int columnCount = 0;
    int rowCount = 0;
    int halfColumnCount = 0;
    int halfNodeCount = 0;
    int mirrored = 0; // nonzero: the slab spans a whole row spacing around the plant row
    // The band solvers number the nodes along the shorter side of the mesh: node n is equation
    // equationOf[n] (row by row, as the nodes, or column by column, whichever gives the
    // narrower band); nodeOfEquation is the inverse. The band widths are those of this order.
    int bandWidth = 0;
    int filledBandWidth = 0; // the band the triangles fill: at most bandWidth
    std::vector<int> equationOf;
    std::vector<int> nodeOfEquation;
    bool nodeOrder = true; // the equations follow the node numbers
    // The order for NonSymmetricBand: empty when the equations follow the node numbers.
    std::span<const int> solverOrder() const {
        return nodeOrder ? std::span<const int>() : std::span<const int>(equationOf);
    }
    int boundaryNodeCount = 0;
    int seepageFaceCount = 0;
    std::array<int, kMaxSeepageFaces> seepageNodeCount{};
    int atmosphericNodeCount = 0;
    int materialCount = 0;
    int gasCount = 0;
    int soluteCount = 0;
    double rowSpacing = 0.0; // cm
    double slabWidth = 0.0;  // cm

    // Surface nodes (one per column, left to right), then bottom nodes.
    std::vector<int> boundaryNodes;
    std::array<LayerHydraulicValues, kMaxLayers> layerHydraulics{};
    std::vector<SoilElement> elements;

    // Per-node boundary codes (BoundaryCodes.hpp). The gas solver treats every boundary node
    // as a flux node: it needs no codes.
    std::vector<WaterCode> waterCode;
    std::vector<NitrateCode> nitrateCode;
    std::vector<HeatCode> heatCode;

    // Solver storage shared by the modules.
    BandMatrix bandMatrix;
    std::vector<double> rightHandSide;
    std::vector<double> nodalFlux; // cm2/day per cm of row, positive into the soil
    std::vector<double> sinkRate;  // root water uptake, 1/day
    std::vector<double> nodalSink;
    std::vector<double> lumpedArea;

    SoilTimeStep timeStep;

    // Values exchanged between modules: the surface boundary's net surface flux per
    // boundary position (potential evaporation minus water input, cm/day) and its drip
    // switch, and the roots' water uptake rate per element (1/day). They stay zero until
    // the modules that set them take part.
    std::vector<double> netSurfaceFlux;
    int dripOn = 0;
    std::vector<double> uptakeRate;
};

} // namespace tavo
