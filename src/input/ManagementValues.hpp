#pragma once

#include "input/InputProblems.hpp"

#include <filesystem>
#include <string>

namespace tavo {

// The management values file: three numbers.
struct ManagementValues {
    double pestConsultantCost = 0.0;       // $/acre
    double managementConsultantCost = 0.0; // $/acre
    double lintPrice = 0.0;                // $/lb

    // Throws InputError for a missing, short or malformed file.
    static ManagementValues read(const std::filesystem::path& path, const std::string& name);
    // The same, recording every problem it can read past.
    static ManagementValues read(const std::filesystem::path& path, const std::string& name,
                                 InputProblems& problems);
};

} // namespace tavo
