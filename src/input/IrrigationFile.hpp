#pragma once

#include "input/InputProblems.hpp"
#include "input/IrrigationMethod.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// One record of the irrigation file, converted to model units.
struct IrrigationRecord {
    int day = 0;           // day of year
    double amount = 0.0;   // cm (inches in the file)
    double distance = 0.0; // cm (inches in the file)
    double depth = 0.0;    // cm (inches in the file)
    // The contents of the water, g per cm3, in file order: ammonium first, then the solutes.
    std::vector<double> concentrations;
    double costPerInch = 0.0; // $ per acre-inch
};

// The irrigation file: a header of the method, the record count and the number of values per
// record, then per record the date, the amount, the distance, the depth, the values and the cost
// per inch; the rest of each record's line is skipped. The records of a method the season does
// not know are not read.
struct IrrigationFile {
    bool found = false;     // false: no such file, a season without irrigation
    std::string methodWord; // the header's method token, cut at blanks and apostrophes
    IrrigationMethod method = IrrigationMethod::None; // None for a word that names none
    int count = 0;                                    // as the file says
    int valueCount = 0;                               // as the file says
    std::vector<IrrigationRecord> records;

    // Throws InputError for a malformed header or record.
    static IrrigationFile read(const std::filesystem::path& path, const std::string& name);
    // The same, recording every problem it can read past (a faulty record is left out).
    static IrrigationFile read(const std::filesystem::path& path, const std::string& name,
                               InputProblems& problems);
};

} // namespace tavo
