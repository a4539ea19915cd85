#include "batch/LocalBatch.hpp"

#include "batch/BatchRun.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tavo {

namespace {

// What the workers share with this thread. Held by every worker too, since a worker still in
// its season when the batch stops outlives this thread's loop.
struct SharedWork {
    std::vector<std::filesystem::path> runs; // the pending runs, in order
    std::vector<int> indices;                // their run numbers
    std::vector<std::filesystem::path> ownFiles;
    bool keepConsole = true;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::atomic<int> busy{0}; // workers in a season
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<std::pair<int, RunRecord>> finished; // guarded by mutex
};

void work(const std::shared_ptr<SharedWork>& shared) {
    SharedWork& s = *shared;
    for (;;) {
        ++s.busy;
        const std::size_t k = s.stop ? s.runs.size() : s.next++;
        if (k >= s.runs.size()) {
            --s.busy;
            s.ended.notify_one();
            return;
        }
        RunRecord record = BatchRun::run(s.runs[k], s.keepConsole, s.ownFiles);
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            s.finished.emplace_back(s.indices[k], std::move(record));
        }
        --s.busy;
        s.ended.notify_one();
    }
}

} // namespace

bool LocalBatch::run(BatchLedger& ledger) {
    const BatchOptions& options = ledger.options();
    auto shared = std::make_shared<SharedWork>();
    for (const int index : ledger.pending()) {
        shared->runs.push_back(options.runs[static_cast<std::size_t>(index)]);
        shared->indices.push_back(index);
    }
    shared->ownFiles = ledger.ownFiles();
    shared->keepConsole = options.keepConsole;
    const int total = static_cast<int>(shared->runs.size());

    std::vector<std::thread> workers;
    const int jobs = std::min(options.jobs, total);
    for (int i = 0; i < jobs; ++i)
        workers.emplace_back(work, shared);

    // This thread books the runs and draws the progress as the runs end.
    std::vector<std::pair<int, RunRecord>> taken;
    bool stopping = false;
    for (int done = 0; done < total && !stopping;) {
        {
            std::unique_lock<std::mutex> lock(shared->mutex);
            shared->ended.wait_for(lock, std::chrono::milliseconds(250),
                                   [&] { return !shared->finished.empty(); });
            taken.swap(shared->finished);
        }
        for (auto& [index, record] : taken) {
            ledger.finished(index, std::move(record));
            ++done;
        }
        taken.clear();
        stopping = ledger.stopping();
        ledger.progressTick();
    }
    if (!stopping) {
        for (std::thread& worker : workers)
            worker.join();
        return false;
    }
    // No worker starts another season; those in one cannot be cut short. What finished in the
    // meantime is still booked.
    shared->stop = true;
    {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        taken.swap(shared->finished);
    }
    for (auto& [index, record] : taken)
        ledger.finished(index, std::move(record));
    const bool seasonsRunning = shared->busy > 0;
    for (std::thread& worker : workers) {
        if (seasonsRunning)
            worker.detach();
        else
            worker.join();
    }
    return seasonsRunning;
}

} // namespace tavo
