#pragma once

#include "input/InputProblems.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// One layer of the soil nitrogen file, converted.
struct NitrogenLayer {
    double bottom = 0.0;        // cm (inches in the file)
    double nitrate = 0.0;       // g N per cm3 of soil (lb/acre in the layer in the file)
    double ammonium = 0.0;      // g N per cm3 of soil (lb/acre in the layer in the file)
    double organicMatter = 0.0; // fraction of soil mass (percent in the file)
};

// The soil nitrogen file, read line by line: the layer count, then one line per layer with its
// bottom depth, nitrate, ammonium and organic matter.
struct SoilNitrogenFile {
    std::vector<NitrogenLayer> layers;

    // Throws InputError for a missing, short or malformed file.
    static SoilNitrogenFile read(const std::filesystem::path& path, const std::string& name);
    // The same, recording every problem it can read past (a faulty layer is left out).
    static SoilNitrogenFile read(const std::filesystem::path& path, const std::string& name,
                                 InputProblems& problems);
};

} // namespace tavo
