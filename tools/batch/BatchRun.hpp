#pragma once

#include "batch/RunRecord.hpp"

#include <filesystem>
#include <vector>

namespace tavo {

// One season of a batch, run in this process with the model code of tavo. The run's files are
// written in its directory exactly as tavo writes them; what tavo prints on standard output (the
// soil times) goes to kConsoleFile there, or nowhere, and what it prints on standard error (its
// notices and its error) to kMessagesFile.
class BatchRun {
public:
    static constexpr const char* kConsoleFile = "tavo-console.txt";
    static constexpr const char* kMessagesFile = "tavo-messages.txt";

    // Runs the season of runDirectory; keepConsole false suppresses the soil time lines. Never
    // throws: every failure is in the record. A simulated season's record carries the
    // fingerprint of the directory (the files of ownFiles left out); a season that reports
    // success without a readable season line is a failure.
    static RunRecord run(const std::filesystem::path& runDirectory, bool keepConsole,
                         const std::vector<std::filesystem::path>& ownFiles = {});
};

} // namespace tavo
