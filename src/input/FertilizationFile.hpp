#pragma once

#include "input/InputProblems.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// One record of the fertilization file, converted to model units.
struct FertilizationRecord {
    int day = 0; // day of year
    char methodCode = ' ';
    double amount = 0.0;            // g/cm2 (lb/acre in the file)
    double distanceFromPlant = 0.0; // cm (inches in the file)
    double depth = 0.0;             // cm (inches in the file)
    double percentNitrate = 0.0;
    double percentAmmonium = 0.0;
    double percentOrganicNitrogen = 0.0;
    double percentCarbon = 0.0;
    double percentPhosphate = 0.0;
    double percentPotash = 0.0;
    double cost = 0.0; // $/acre
};

// The fertilization file: the record count, then per record the date, the method code, the
// amount, the distance from the plant, the depth, six percentages and the cost; the rest of each
// record's line is skipped.
struct FertilizationFile {
    bool found = false; // false: no such file, a season without fertilization
    int count = 0;      // as the file says
    std::vector<FertilizationRecord> records;

    // Throws InputError for a malformed record.
    static FertilizationFile read(const std::filesystem::path& path, const std::string& name);
    // The same, recording every problem it can read past (a faulty record is left out).
    static FertilizationFile read(const std::filesystem::path& path, const std::string& name,
                                  InputProblems& problems);
};

} // namespace tavo
