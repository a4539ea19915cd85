#pragma once

#include "batch/BatchOptions.hpp"
#include "batch/BatchProgress.hpp"
#include "batch/ResultsJournal.hpp"
#include "batch/ResultsTable.hpp"
#include "batch/StopSignals.hpp"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tavo {

// The books of a running batch, kept by the one thread that schedules the runs: the runs still
// to run, what a finished run leaves (its line in the journal, its row in the table, the
// progress) and whether the batch must stop early (a signal, or results that cannot be
// written).
class BatchLedger {
public:
    // The rows go to the journal when there is one, and to the table, which writes them on
    // tableStream as they come in order when that is not null.
    BatchLedger(const BatchOptions& options, ResultsTable& table, std::ostream* tableStream,
                ResultsJournal* journal, BatchProgress& progress, StopSignals& signals,
                std::vector<int> pending, std::vector<std::filesystem::path> ownFiles)
        : options_(options), table_(table), tableStream_(tableStream), journal_(journal),
          progress_(progress), signals_(signals), pending_(std::move(pending)),
          ownFiles_(std::move(ownFiles)) {}

    const BatchOptions& options() const { return options_; }
    // The indices of the runs to run, in the order given.
    const std::vector<int>& pending() const { return pending_; }
    // The batch's own files, left out of the runs' fingerprints.
    const std::vector<std::filesystem::path>& ownFiles() const { return ownFiles_; }

    // Books the record of run number index.
    void finished(int index, RunRecord record);
    // Whether the batch must stop: a stop signal came, or a row could not be written.
    bool stopping();
    int signal() const { return signal_; }
    // Why the results could not be written; empty while they could.
    const std::string& failure() const { return failure_; }
    int finishedCount() const { return finished_; }
    // Redraws the progress bar when its drawing is old.
    void progressTick() { progress_.tick(); }

private:
    const BatchOptions& options_;
    ResultsTable& table_;
    std::ostream* tableStream_;
    ResultsJournal* journal_;
    BatchProgress& progress_;
    StopSignals& signals_;
    std::vector<int> pending_;
    std::vector<std::filesystem::path> ownFiles_;
    int signal_ = 0;
    int finished_ = 0;
    std::string failure_;
};

} // namespace tavo
