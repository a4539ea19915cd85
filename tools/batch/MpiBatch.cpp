#include "batch/MpiBatch.hpp"

#include "batch/BatchOptions.hpp"
#include "batch/BatchRun.hpp"
#include "batch/BatchTool.hpp"
#include "batch/LocalBatch.hpp"
#include "batch/StopSignals.hpp"
#include "foundation/InputError.hpp"
#include "foundation/TokenReader.hpp"

#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <iostream>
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

// Rank 0: answers every free worker with the next pending run, or with the end once none is
// left or the batch stops, until every worker has ended. Without a ledger it only ends the
// workers. Returns whether seasons were still running when the batch stopped (their ranks are
// then not waited for).
bool serve(int workerCount, BatchLedger* ledger) {
    const std::vector<int> none;
    const std::vector<int>& pending = ledger ? ledger->pending() : none;
    const int total = ledger ? static_cast<int>(ledger->options().runs.size()) : 0;
    std::size_t next = 0;
    int running = 0;
    for (int active = workerCount; active > 0;) {
        const bool stopping = ledger && ledger->stopping();
        if (stopping && running > 0)
            return true;
        int found = 0;
        MPI_Status status;
        MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &found, &status);
        if (!found) {
            if (ledger)
                ledger->progressTick();
            std::this_thread::sleep_for(kPollPause);
            continue;
        }
        const std::string message = receive(status);
        if (status.MPI_TAG == kTagResult && ledger) {
            --running;
            const auto indexed = splitIndex(message);
            std::optional<RunRecord> record;
            if (indexed && indexed->first >= 0 && indexed->first < total)
                record = RunRecord::decode(indexed->second);
            if (record)
                ledger->finished(indexed->first, std::move(*record));
        }
        if (next < pending.size() && !stopping && !(ledger && ledger->stopping())) {
            const int index = pending[next++];
            send(withIndex(index, ledger->options().runs[static_cast<std::size_t>(index)].string()),
                 status.MPI_SOURCE, kTagWork);
            ++running;
        } else {
            send("", status.MPI_SOURCE, kTagStop);
            --active;
        }
    }
    return false;
}

// Every other rank: runs what rank 0 hands out until it says there is no more. A stop signal
// is left to rank 0, which ends the job.
void work(const std::vector<std::string>& arguments) {
    const bool keepConsole =
        std::find(arguments.begin(), arguments.end(), "--no-console") == arguments.end();
    std::vector<std::filesystem::path> ownFiles;
    const auto out = std::find_if(arguments.begin(), arguments.end(),
                                  [](const std::string& a) { return a == "--out" || a == "-o"; });
    if (out != arguments.end() && out + 1 != arguments.end())
        ownFiles = BatchTool::ownFilesFor(*(out + 1));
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
        const RunRecord record = BatchRun::run(indexed->second, keepConsole, ownFiles);
        send(withIndex(indexed->first, record.encode()), kMaster, kTagResult);
    }
}

} // namespace

int MpiBatch::run(int& argc, char**& argv, const std::vector<std::string>& arguments,
                  std::ostream& out, std::ostream& err, bool errIsTerminal) {
    // Held back before MPI starts its own threads, so that a stop signal reaches no thread
    // that would die of it: rank 0 answers it, the other ranks end with the job.
    const StopSignals heldBack;
    MPI_Init(&argc, &argv);
    int rank = 0;
    int size = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &size);

    // The other ranks only run what rank 0 hands out: they need no list of runs of their own.
    if (rank != kMaster) {
        work(arguments);
        MPI_Finalize();
        return BatchTool::kExitOk;
    }

    BatchOptions options;
    BatchTool::Outcome outcome;
    bool served = false;
    try {
        options = BatchOptions::parse(arguments);
    } catch (const InputError& error) {
        err << error.what() << "\n";
        outcome.status = BatchTool::kExitUsage;
    }
    if (outcome.status == BatchTool::kExitOk && options.help) {
        out << BatchOptions::usage();
    } else if (outcome.status == BatchTool::kExitOk && size == 1) {
        options.jobs = 1;
        outcome = BatchTool::runTable(options, out, err, errIsTerminal,
                                      [](BatchLedger& ledger) { return LocalBatch::run(ledger); });
    } else if (outcome.status == BatchTool::kExitOk) {
        outcome = BatchTool::runTable(options, out, err, errIsTerminal, [&](BatchLedger& ledger) {
            served = true;
            return serve(size - 1, &ledger);
        });
    }
    // Ranks still in a season when the batch stopped are ended with the job; the rows they
    // finished are kept already.
    if (outcome.seasonsLeftRunning) {
        out.flush();
        err.flush();
        MPI_Abort(MPI_COMM_WORLD, outcome.status);
    }
    // Without runs handed out (help, a bad command line, a results file that could not be
    // created) the workers still wait to be told to end.
    if (!served)
        serve(size - 1, nullptr);
    MPI_Finalize();
    return outcome.status;
}

} // namespace tavo
