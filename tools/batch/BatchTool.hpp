#pragma once

#include "batch/BatchLedger.hpp"
#include "batch/BatchOptions.hpp"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tavo {

// The command tavo-batch: the options, the journal, the results table and the progress around
// a scheduler that runs the seasons (the threads of this process, or the ranks of an MPI job).
class BatchTool {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitRunFailed = 1;
    static constexpr int kExitUsage = 2;

    // How a batch ended: its exit status, and whether seasons were still running when it
    // stopped (they cannot be cut short, so the process must end without waiting for them).
    struct Outcome {
        int status = kExitOk;
        bool seasonsLeftRunning = false;
    };

    // Runs the pending runs of the ledger until they are done or the ledger says to stop;
    // returns whether seasons were left running.
    using Scheduler = std::function<bool(BatchLedger&)>;

    // Runs the command given by the arguments (without the program name) on threads; the table
    // goes to out unless --out names a file, progress and messages to err (a bar when
    // errIsTerminal).
    static Outcome run(const std::vector<std::string>& arguments, std::ostream& out,
                       std::ostream& err, bool errIsTerminal);

    // Opens the journal, takes the finished rows of a resumed batch, runs the scheduler on the
    // rest and writes the table; the exit status.
    static Outcome runTable(const BatchOptions& options, std::ostream& out, std::ostream& err,
                            bool errIsTerminal, const Scheduler& schedule);

    // The files of a batch writing its table to results: the table, the journal, the
    // completion mark and their temporary names (none for standard output).
    static std::vector<std::filesystem::path> ownFilesFor(const std::filesystem::path& results);
    // The mark written beside a results file once the table is whole.
    static std::filesystem::path completionMarkFor(const std::filesystem::path& results);
};

} // namespace tavo
