#pragma once

#include "batch/SeasonLine.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// How one run of a batch ended: its exit status (as tavo's), the error message if any, the
// season line of a simulated season and the run's wall time.
struct RunRecord {
    std::string directory;
    int status = 0;
    std::string error; // empty for a run that ended with status 0
    std::optional<SeasonLine> seasonLine;
    double wallSeconds = 0.0;
    // What the run directory held when the season ended (RunFingerprint), for telling later
    // whether its outputs are still intact.
    std::string outputs;

    // A flat text form of the record, for handing it between processes, and its inverse
    // (none for a text that is not one).
    std::string encode() const;
    static std::optional<RunRecord> decode(std::string_view text);
};

} // namespace tavo
