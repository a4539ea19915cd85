#include "batch/MpiBatch.hpp"

#include "batch/BatchOptions.hpp"
#include "batch/BatchRun.hpp"
#include "batch/BatchTool.hpp"
#include "batch/LocalBatch.hpp"
#include "foundation/InputError.hpp"
#include "foundation/TokenReader.hpp"

#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace tavo {

namespace {

constexpr int kMaster = 0;
constexpr int kTagReady = 1;  // worker to master: free for a run
constexpr int kTagResult = 2; // worker to master: the record of its run, then free again
constexpr int kTagWork = 3;   // master to worker: a run
constexpr int kTagStop = 4;   // master to worker: no more runs
// While no worker reports, the master looks again after this pause rather than spinning on a
// core that a worker could use.
constexpr std::chrono::milliseconds kPollPause{1};

void send(const std::string& text, int rank, int tag) {
    MPI_Send(text.data(), static_cast<int>(text.size()), MPI_CHAR, rank, tag, MPI_COMM_WORLD);
}

// Receives the message that a probe found.
std::string receive(const MPI_Status& probed) {
    int size = 0;
    MPI_Get_count(&probed, MPI_CHAR, &size);
    std::string text(static_cast<std::size_t>(size), '\0');
    MPI_Recv(text.data(), size, MPI_CHAR, probed.MPI_SOURCE, probed.MPI_TAG, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    return text;
}

// A run index and its text, as "index\ntext".
std::string withIndex(int index, const std::string& text) {
    return std::to_string(index) + "\n" + text;
}

std::optional<std::pair<int, std::string>> splitIndex(const std::string& message) {
    const std::size_t end = message.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    const std::optional<int> index = parseInt(std::string_view(message).substr(0, end));
    if (!index)
        return std::nullopt;
    return std::make_pair(*index, message.substr(end + 1));
}

// Rank 0: answers every free worker with the next run, or with the end once none is left,
// until every worker has ended. Without a table it only ends the workers.
void serve(const BatchOptions& options, int workerCount, ResultsTable* table,
           BatchProgress* progress) {
    const int total = table ? static_cast<int>(options.runs.size()) : 0;
    int next = 0;
    for (int active = workerCount; active > 0;) {
        int found = 0;
        MPI_Status status;
        MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &found, &status);
        if (!found) {
            if (progress)
                progress->tick();
            std::this_thread::sleep_for(kPollPause);
            continue;
        }
        const std::string message = receive(status);
        if (status.MPI_TAG == kTagResult && table) {
            const auto indexed = splitIndex(message);
            std::optional<RunRecord> record;
            if (indexed && indexed->first >= 0 && indexed->first < total)
                record = RunRecord::decode(indexed->second);
            if (record) {
                progress->finished(*record);
                table->add(indexed->first, std::move(*record));
            }
        }
        if (next < total) {
            send(withIndex(next, options.runs[static_cast<std::size_t>(next)].string()),
                 status.MPI_SOURCE, kTagWork);
            ++next;
        } else {
            send("", status.MPI_SOURCE, kTagStop);
            --active;
        }
    }
}

// Every other rank: runs what rank 0 hands out until it says there is no more.
void work(bool keepConsole) {
    send("", kMaster, kTagReady);
    for (;;) {
        MPI_Status status;
        MPI_Probe(kMaster, MPI_ANY_TAG, MPI_COMM_WORLD, &status);
        const std::string message = receive(status);
        if (status.MPI_TAG == kTagStop)
            return;
        const auto indexed = splitIndex(message);
        if (!indexed)
            continue; // not a run: nothing to answer
        const RunRecord record = BatchRun::run(indexed->second, keepConsole);
        send(withIndex(indexed->first, record.encode()), kMaster, kTagResult);
    }
}

} // namespace

int MpiBatch::run(int& argc, char**& argv, const std::vector<std::string>& arguments,
                  std::ostream& out, std::ostream& err, bool errIsTerminal) {
    MPI_Init(&argc, &argv);
    int rank = 0;
    int size = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &size);

    // The other ranks only run what rank 0 hands out: they need no list of runs of their own.
    if (rank != kMaster) {
        work(std::find(arguments.begin(), arguments.end(), "--no-console") == arguments.end());
        MPI_Finalize();
        return BatchTool::kExitOk;
    }

    BatchOptions options;
    int status = BatchTool::kExitOk;
    bool served = false;
    try {
        options = BatchOptions::parse(arguments);
    } catch (const InputError& error) {
        err << error.what() << "\n";
        status = BatchTool::kExitUsage;
    }
    if (status == BatchTool::kExitOk && options.help) {
        out << BatchOptions::usage();
    } else if (status == BatchTool::kExitOk && size == 1) {
        options.jobs = 1;
        status = BatchTool::runTable(options, out, err, errIsTerminal,
                                     [&options](ResultsTable& table, BatchProgress& progress) {
                                         LocalBatch::run(options, table, progress);
                                     });
    } else if (status == BatchTool::kExitOk) {
        status = BatchTool::runTable(options, out, err, errIsTerminal,
                                     [&](ResultsTable& table, BatchProgress& progress) {
                                         serve(options, size - 1, &table, &progress);
                                         served = true;
                                     });
    }
    // Without runs handed out (help, a bad command line, a results file that could not be
    // created) the workers still wait to be told to end.
    if (!served)
        serve(options, size - 1, nullptr, nullptr);
    MPI_Finalize();
    return status;
}

} // namespace tavo
