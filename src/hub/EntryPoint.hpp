#pragma once

#include "foundation/ModelStop.hpp"
#include "hub/FrontEnd.hpp"
#include "hub/RunStreams.hpp"

#include <filesystem>
#include <ostream>

namespace tavo {

// Process exit statuses of a run.
enum ExitStatus : int {
    kExitOk = 0,
    kExitUnexpected = 1, // an internal failure
    kExitInputError = 2, // an input could not be used
    kExitRunResult = 3,  // the run ended with a non-zero result code (a weather gap)
    kExitModelStop = ModelStop::kExitStatus, // the season stopped (impossible weather,
                                             // unsolvable soil water)
};

// Runs one season in runDirectory (empty for the working directory) and tells the front end how
// it ended. Errors go to err, one clear message each; the run's console lines go to streams.
// Returns the process exit status.
class EntryPoint {
public:
    static int run(const std::filesystem::path& runDirectory, FrontEnd& frontEnd, std::ostream& err,
                   const RunStreams& streams = {});
};

} // namespace tavo
