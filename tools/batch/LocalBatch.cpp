/*
 * Spreads the runs over worker threads while the calling thread alone touches the table and the
 * progress, which therefore need no lock. Workers claim run numbers from an atomic counter and
 * leave their records in a shared list; the caller empties that list until every run is accounted
 * for.
 */
#include "batch/LocalBatch.hpp"

#include "batch/BatchRun.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tavo {

void LocalBatch::run(const BatchOptions& options, ResultsTable& table, BatchProgress& progress) {
    const int total = static_cast<int>(options.runs.size());
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<std::pair<int, RunRecord>> finished; // guarded by mutex

    const auto work = [&] {
        // Each claim is unique: with 3 runs and 2 workers, the numbers 0 to 2 are run and the
        // claims 3 and 4 end the loops.
        for (int index = next++; index < total; index = next++) {
            RunRecord record =
                BatchRun::run(options.runs[static_cast<std::size_t>(index)], options.keepConsole);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                finished.emplace_back(index, std::move(record));
            }
            ended.notify_one();
        }
    };
    // Declared after the state the workers use, so the joins in its destructor come before that
    // state is destroyed.
    std::vector<std::jthread> workers;
    const int jobs = std::min(options.jobs, total);
    for (int i = 0; i < jobs; ++i)
        workers.emplace_back(work);

    // This thread writes the table and the progress as the runs end.
    std::vector<std::pair<int, RunRecord>> taken;
    for (int done = 0; done < total;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The time limit lets the progress tick even while no run ends.
            ended.wait_for(lock, std::chrono::milliseconds(250), [&] { return !finished.empty(); });
            // Swapping keeps the lock short: the table is written without holding up the workers.
            taken.swap(finished);
        }
        for (auto& [index, record] : taken) {
            // Must come before the record is moved into the table.
            progress.finished(record);
            table.add(index, std::move(record));
            ++done;
        }
        taken.clear();
        progress.tick();
    }
}

} // namespace tavo
