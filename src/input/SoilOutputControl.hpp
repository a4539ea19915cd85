#pragma once

#include "input/InputProblems.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// One observation point of the soil output control file.
struct ObservationPoint {
    int number = 0; // from 0, as the messages and the "Target" files count them
    double x = 0.0; // cm across the row
    double z = 0.0; // cm, negative downwards
    int line = 0;   // of the file, for the messages about the point's place in the mesh
};

// The soil output control file "tout.txt": the first and last profile output times and their
// interval (the rest of the line is skipped), the number of observation points (at most ten are
// read; the rest of the line is skipped) and one line per point with its x and z.
struct SoilOutputControl {
    static constexpr const char* kFileName = "tout.txt";

    bool found = false;           // false: no profile output and no observation points in this run
    double firstOutputTime = 0.0; // days of soil time
    double lastOutputTime = 0.0;  // days
    double outputInterval = 0.0;  // days
    std::vector<ObservationPoint> points;

    // The notice of a run without the file.
    static std::string missingFileNotice();

    // Reads the file at path. Throws InputError for a malformed file.
    static SoilOutputControl read(const std::filesystem::path& path);
    // The same, recording every problem it can read past (a faulty point is left out).
    static SoilOutputControl read(const std::filesystem::path& path, InputProblems& problems);
};

} // namespace tavo
