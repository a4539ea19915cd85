#pragma once

#include "input/InputProblems.hpp"

#include <array>
#include <filesystem>
#include <string>

namespace tavo {

// The cultivar file: the cultivar's name, its switch and the eleven rate factors in file order.
struct CultivarFile {
    static constexpr int kFactorCount = 11;

    std::string name;
    bool cultivarSwitch = false; // nonzero in the file: on
    std::array<double, kFactorCount> factors{};

    // Reads the name (the rest of its line is skipped), the switch (an integer) and the eleven
    // factors. Throws InputError naming displayName when the file is missing, short or
    // malformed.
    static CultivarFile read(const std::filesystem::path& path, const std::string& displayName);
    // The same, recording every problem it can read past in problems.
    static CultivarFile read(const std::filesystem::path& path, const std::string& displayName,
                             InputProblems& problems);
};

} // namespace tavo
