#pragma once

#include "batch/BatchOptions.hpp"
#include "batch/BatchProgress.hpp"
#include "batch/ResultsTable.hpp"

namespace tavo {

// The runs of a batch on the threads of this process, options.jobs seasons at a time, each
// worker taking the next run when its season ends.
class LocalBatch {
public:
    static void run(const BatchOptions& options, ResultsTable& table, BatchProgress& progress);
};

} // namespace tavo
