#pragma once

#include "input/InputProblems.hpp"

#include <filesystem>
#include <string>

namespace tavo {

// The soil grid file: the seven values of the cross-section's geometry, lengths converted to cm
// (inches in the file).
struct SoilGridFile {
    std::string name; // the file's name as the run list gives it, for the grid builder's messages
    int sides = 1;    // 1: half a row spacing; 2: mirrored about the row
    double furrowDepth = 0.0;        // cm
    double furrowSidePosition = 0.0; // cm
    double bedHeight = 0.0;          // cm
    double bedSidePosition = 0.0;    // cm
    double fineSpacing = 0.0;        // cm
    double coarseSpacing = 0.0;      // cm

    // Throws InputError for a missing, short or malformed file.
    static SoilGridFile read(const std::filesystem::path& path, const std::string& name);
    // The same, recording every problem it can read past.
    static SoilGridFile read(const std::filesystem::path& path, const std::string& name,
                             InputProblems& problems);
};

} // namespace tavo
