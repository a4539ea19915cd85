#pragma once

#include "input/CropParameters.hpp"
#include "input/InputProblems.hpp"

#include <array>
#include <filesystem>
#include <string>

namespace tavo {

// The cultivar file: the cultivar's name, its switch, the eleven rate factors in file order and
// the crop parameters of the crop file it may name.
struct CultivarFile {
    static constexpr int kFactorCount = 11;

    std::string name;
    bool cultivarSwitch = false; // nonzero in the file: on
    std::array<double, kFactorCount> factors{};
    CropParameters crop; // the crop file's, else the model's own

    // Reads the name (the rest of its line is skipped), the switch (an integer), the eleven
    // factors (the rest of their line is skipped) and, optionally, the name of a crop parameter
    // file (".crop") on the next line, read from next to the cultivar file. Throws InputError
    // naming displayName (or the crop file) when a file is missing, short or malformed.
    static CultivarFile read(const std::filesystem::path& path, const std::string& displayName);
    // The same, recording every problem it can read past in problems.
    static CultivarFile read(const std::filesystem::path& path, const std::string& displayName,
                             InputProblems& problems);
};

} // namespace tavo
