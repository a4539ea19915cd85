#pragma once

#include "batch/BatchLedger.hpp"

namespace tavo {

// The runs of a batch on the threads of this process, options.jobs seasons at a time, each
// worker taking the next run when its season ends. This thread books the records as the runs
// end; when the ledger says to stop, no worker starts another season.
class LocalBatch {
public:
    // Returns whether seasons were still running when the batch stopped: their workers are
    // then left to the end of the process.
    static bool run(BatchLedger& ledger);
};

} // namespace tavo
