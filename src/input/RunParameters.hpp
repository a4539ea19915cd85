#pragma once

#include "foundation/Capacities.hpp"
#include "input/InputProblems.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <utility>

namespace tavo {

// The run parameter file, converted from the field units of the file to model units.
struct RunParameters {
    int year = 0;
    double rowSpacing = 0.0;          // cm (inches in the file)
    double plantsPerMetreOfRow = 0.0; // plants per metre of row (per foot in the file)
    double plantsPerFootOfRow = 0.0;  // plants per foot of row, as read (for the reports)
    double fieldValue3 = 0.0;
    double plantingDepth = 0.0;       // cm (inches in the file)
    double latitude = 0.0;            // degrees
    double co2Concentration = 0.0;    // ppm
    double deepSoilTemperature = 0.0; // degrees C (F in the file)
    int startDay = 0;                 // day of year
    int emergenceDay = 0;             // day of year
    int endDay = 0;                   // day of year
    double timeStep = 0.0;            // hours
    int profilePairCount = 0;
    std::array<std::pair<double, double>, kMaxProfilePairs>
        initialWaterProfile{}; // depth cm, value

    // Value of the first initial water pair at least as deep as depth (cm); -1.0 when none is.
    double initialWater(double depth) const;

    // Reads the tokens in their order; throws InputError for a missing file, a missing or
    // malformed token, a bad date or a pair count outside 0 ... 10.
    static RunParameters read(const std::filesystem::path& path, const std::string& displayName);
    // The same, recording every problem it can read past in problems (a value that cannot be
    // used keeps its place and stays 0).
    static RunParameters read(const std::filesystem::path& path, const std::string& displayName,
                              InputProblems& problems);
};

} // namespace tavo
