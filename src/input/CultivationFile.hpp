#pragma once

#include "input/InputProblems.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// One record of the cultivation file, as read.
struct CultivationRecord {
    int day = 0; // day of year
    std::string method;
    double hoeDistance = 0.0; // method H only
    double depth = 0.0;       // method H only
};

// The cultivation file: the record count, then per record the day of year and the method, and
// for the method H (hoeing) the hoe distance and the depth.
struct CultivationFile {
    bool found = false; // false: no such file, a season without cultivation
    int count = 0;      // as the file says
    std::vector<CultivationRecord> records;

    // Throws InputError for a malformed record.
    static CultivationFile read(const std::filesystem::path& path, const std::string& name);
    // The same, recording every problem it can read past (a faulty record is left out).
    static CultivationFile read(const std::filesystem::path& path, const std::string& name,
                                InputProblems& problems);
};

} // namespace tavo
