#pragma once

#include "batch/BatchOptions.hpp"
#include "batch/BatchProgress.hpp"
#include "batch/ResultsTable.hpp"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tavo {

// The command tavo-batch: the options, the results table and the progress around a scheduler
// that runs the seasons (the threads of this process, or the ranks of an MPI job).
class BatchTool {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitRunFailed = 1;
    static constexpr int kExitUsage = 2;

    using Scheduler = std::function<void(ResultsTable&, BatchProgress&)>;

    // Runs the command given by the arguments (without the program name) on threads; the table
    // goes to out unless --out names a file, progress and messages to err (a bar when
    // errIsTerminal).
    static int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                   bool errIsTerminal);

    // Opens the table, runs the scheduler and closes the progress; the exit status.
    static int runTable(const BatchOptions& options, std::ostream& out, std::ostream& err,
                        bool errIsTerminal, const Scheduler& schedule);
};

} // namespace tavo
