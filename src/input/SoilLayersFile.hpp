#pragma once

#include "input/InputProblems.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// The nine hydraulic values of one soil layer, in the order the layers file gives them.
enum HydraulicValue {
    kThetaR = 0,     // residual water content
    kThetaS = 1,     // saturated water content
    kThetaA = 2,     // dry anchor of the retention curve
    kThetaM = 3,     // wet anchor of the retention curve
    kAlpha = 4,      // retention curve parameter, 1/cm
    kShapeN = 5,     // retention curve exponent
    kKSat = 6,       // saturated conductivity, cm/day
    kKMatch = 7,     // conductivity at the matching water content, cm/day
    kThetaMatch = 8, // matching water content of the conductivity curve
    kHydraulicValueCount = 9
};

using LayerHydraulicValues = std::array<double, kHydraulicValueCount>;

// One layer of the soil layers file.
struct SoilLayer {
    double bottom = 0.0;      // cm below the surface
    double bulkDensity = 0.0; // g/cm3
    double fractionA = 0.0;   // fraction (percent in the file)
    double fractionB = 0.0;   // fraction (percent in the file)
    LayerHydraulicValues hydraulics{};
};

// The soil layers file: the layer count (the rest of its line is skipped), then one line per
// layer with its bottom depth, bulk density, fractions A and B and the nine hydraulic values.
struct SoilLayersFile {
    std::string name; // the file's name as the run list gives it, for the grid builder's messages
    std::vector<SoilLayer> layers;

    // Throws InputError for a missing, short or malformed file and for a layer whose curves
    // would be undefined.
    static SoilLayersFile read(const std::filesystem::path& path, const std::string& name);
    // The same, recording every problem it can read past (a faulty layer is recorded as read).
    static SoilLayersFile read(const std::filesystem::path& path, const std::string& name,
                               InputProblems& problems);
};

} // namespace tavo
