#pragma once

#include "input/InputProblems.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// One record of the spray file, in the units of the file.
struct SprayRecord {
    int day = 0; // day of year
    char methodCode = ' ';
    char materialCode = ' ';
    double amount = 0.0; // oz of active ingredient per acre
    double cost = 0.0;   // $/acre
};

// The spray file: the record count, then per record the date, the method and material codes,
// the amount and the cost; the rest of each record's line is skipped.
struct SprayFile {
    bool found = false; // false: no such file, a season without sprays
    int count = 0;      // as the file says
    std::vector<SprayRecord> records;

    // Throws InputError for a malformed record.
    static SprayFile read(const std::filesystem::path& path, const std::string& name);
    // The same, recording every problem it can read past (a faulty record is left out).
    static SprayFile read(const std::filesystem::path& path, const std::string& name,
                          InputProblems& problems);
};

} // namespace tavo
