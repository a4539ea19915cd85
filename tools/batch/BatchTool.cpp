/*
 * Turns a command line into a finished results table and an exit status. The options are parsed
 * first; the rest takes over the rows of a resumed batch, starts a journal, hands the pending runs
 * to a scheduler through the ledger, and writes the table when the scheduler returns. The
 * completion mark frames this work: it is removed before anything else is touched and written
 * last, so it stands only beside a whole table. The scheduler is a parameter, so threads and MPI
 * ranks share all the bookkeeping.
 */
#include "batch/BatchTool.hpp"

#include "batch/AtomicFile.hpp"
#include "batch/LocalBatch.hpp"
#include "batch/ResultsJournal.hpp"
#include "batch/RunFingerprint.hpp"
#include "batch/SeasonCost.hpp"
#include "batch/StopSignals.hpp"
#include "foundation/InputError.hpp"

#include <cstdio>
#include <map>
#include <memory>

namespace tavo {

namespace {

// The finished runs of the journal that a resumed batch keeps: a simulated season whose run
// directory still holds what it held when the season ended. Their rows go to the table; the
// other runs are returned as pending.
std::vector<int> takeFinishedRuns(const BatchOptions& options,
                                  const std::vector<std::filesystem::path>& ownFiles,
                                  ResultsTable& table, std::vector<ResultsJournal::Entry>& kept) {
    std::vector<int> pending;
    // Without --resume the map is empty, so every run becomes pending.
    const auto journal = options.resume
                             ? ResultsJournal::read(ResultsJournal::pathFor(options.output))
                             : std::map<std::string, ResultsJournal::Entry>{};
    for (std::size_t i = 0; i < options.runs.size(); ++i) {
        // The resolved path is the key, so a run is found again even if this command names its
        // directory differently.
        const std::string key = BatchOptions::resolved(options.runs[i]).string();
        const auto found = journal.find(key);
        // The fingerprint is compared last, so it is computed only for a run recorded as
        // successful. Failed and changed runs are run again: of runs 0, 1 and 2, with 1 failed and
        // 2 edited since, only 0 is kept and {1, 2} is returned.
        if (found == journal.end() || found->second.record.status != 0 ||
            found->second.record.outputs.empty() ||
            RunFingerprint::of(options.runs[i], ownFiles) != found->second.record.outputs) {
            pending.push_back(static_cast<int>(i));
            continue;
        }
        // The journal entry is carried over unchanged; only the table's copy takes the new
        // directory name.
        kept.push_back(found->second);
        RunRecord record = found->second.record;
        record.directory = options.runs[i].string(); // as this command names it
        table.add(static_cast<int>(i), std::move(record));
    }
    return pending;
}

} // namespace

// The batch rewrites these files while seasons run, so a fingerprint that included them would
// change without any change to the run.
std::vector<std::filesystem::path> BatchTool::ownFilesFor(const std::filesystem::path& results) {
    if (results.empty())
        return {};
    const std::filesystem::path journal = ResultsJournal::pathFor(results);
    return {results, AtomicFile::temporaryPath(results), journal,
            AtomicFile::temporaryPath(journal), completionMarkFor(results)};
}

std::filesystem::path BatchTool::completionMarkFor(const std::filesystem::path& results) {
    std::filesystem::path mark = results;
    // Appends to the file name itself: "out.txt" gives "out.txt.complete", in the same directory.
    mark += ".complete";
    return mark;
}

BatchTool::Outcome BatchTool::run(const std::vector<std::string>& arguments, std::ostream& out,
                                  std::ostream& err, bool errIsTerminal) {
    BatchOptions options;
    try {
        options = BatchOptions::parse(arguments);
    } catch (const InputError& error) {
        err << error.what() << "\n";
        return {kExitUsage};
    }
    if (options.help) {
        out << BatchOptions::usage();
        return {kExitOk};
    }
    // This entry schedules only threads; the MPI one calls runTable itself.
    if (options.mpi) {
        err << "tavo-batch: --mpi: this tavo-batch was built without MPI\n";
        return {kExitUsage};
    }
    return runTable(options, out, err, errIsTerminal,
                    [](BatchLedger& ledger) { return LocalBatch::run(ledger); });
}

BatchTool::Outcome BatchTool::runTable(const BatchOptions& options, std::ostream& out,
                                       std::ostream& err, bool errIsTerminal,
                                       const Scheduler& schedule) {
    // Held back before any worker starts, so that every worker inherits the mask.
    StopSignals signals;
    const bool toFile = !options.output.empty();
    const std::filesystem::path journalPath = ResultsJournal::pathFor(options.output);
    const std::filesystem::path mark = completionMarkFor(options.output);
    const std::vector<std::filesystem::path> ownFiles = ownFilesFor(options.output);

    // A table from an earlier batch is no longer complete once this one starts.
    if (toFile && std::remove(mark.c_str()) != 0 && std::filesystem::exists(mark)) {
        err << "tavo-batch: " << mark.string() << ": cannot remove the mark of an earlier table\n";
        return {kExitUsage};
    }
    std::unique_ptr<ResultsTable> table =
        toFile ? std::make_unique<ResultsTable>() : std::make_unique<ResultsTable>(out);
    if (!toFile && !out) {
        err << "tavo-batch: standard output: cannot write the results\n";
        return {kExitUsage};
    }
    std::vector<ResultsJournal::Entry> kept;
    // The costliest seasons start first; the table keeps the order of the runs given.
    std::vector<int> pending =
        SeasonCost::costliestFirst(options.runs, takeFinishedRuns(options, ownFiles, *table, kept));
    ResultsJournal journal;
    std::string error;
    if (toFile && !journal.start(journalPath, kept, error)) {
        err << "tavo-batch: " << journalPath.string() << ": cannot create the journal: " << error
            << "\n";
        return {kExitUsage};
    }
    const int total = static_cast<int>(options.runs.size());
    if (options.resume)
        err << "tavo-batch: resuming " << options.output.string() << ": " << kept.size() << " of "
            << total << " runs are done, " << pending.size() << " to run\n";

    // The bar counts only the runs still to do: with 10 runs and 4 kept it goes up to 6, while the
    // messages speak of 10. The size is read before pending is moved into the ledger.
    BatchProgress progress(err, static_cast<int>(pending.size()), errIsTerminal);
    BatchLedger ledger(options, *table, toFile ? nullptr : &out, toFile ? &journal : nullptr,
                       progress, signals, std::move(pending), ownFiles);
    Outcome outcome;
    // The flag stays in outcome through every return below, so the caller learns that it must not
    // wait for those seasons.
    outcome.seasonsLeftRunning = schedule(ledger);
    // Read once, so that a signal arriving during the writing below does not change how this batch
    // is judged.
    const bool stopped = ledger.stopping();
    progress.done();
    // The journal is closed in any case; its error is printed only when the ledger has no failure
    // of its own to report.
    if (toFile && !journal.close(error) && ledger.failure().empty()) {
        err << "tavo-batch: " << journalPath.string() << ": cannot write: " << error << "\n";
        outcome.status = kExitUsage;
    }

    // The table: on standard output the rows already written, and on a stop every other
    // finished one; in a file, all of them written at once.
    const std::string tableName = toFile ? options.output.string() : "standard output";
    if (!toFile)
        table->writeRemaining();
    // The table is written even after a stop or a failure, so the finished rows are not lost. For
    // standard output the flush brings out write errors still held in the buffer.
    bool written = toFile ? AtomicFile::write(options.output, table->text(), error) : !!out.flush();
    if (!written && (toFile || ledger.failure().empty()))
        err << "tavo-batch: " << tableName << ": cannot write the results"
            << (toFile ? ": " + error : std::string()) << "\n";
    if (!ledger.failure().empty())
        err << "tavo-batch: " << ledger.failure() << "\n";
    if (!written || !ledger.failure().empty())
        outcome.status = kExitUsage;

    // A signal decides the exit status even over a write error found above. Returning here leaves
    // the table without its mark.
    if (stopped && ledger.signal() != 0) {
        err << "tavo-batch: stopped by " << StopSignals::name(ledger.signal()) << ": "
            << table->size() << " of " << total << " runs finished, their rows kept in "
            << (toFile ? options.output.string() + " and " + journalPath.string() : tableName)
            << (toFile ? "; tavo-batch --resume runs the rest" : "")
            << (outcome.seasonsLeftRunning
                    ? "; the seasons still running were cut short and their files are partial"
                    : "")
            << "\n";
        outcome.status = StopSignals::exitStatus(ledger.signal());
        return outcome;
    }
    // A stop without a signal also ends here, before the mark.
    if (outcome.status != kExitOk || stopped)
        return outcome;
    const int failed = table->failedCount();
    // Failed runs do not hold back the mark, which says that every run has a row: 12 runs with 2
    // failures give "complete: 12 runs, 2 failed" and exit status 1.
    if (toFile && !AtomicFile::write(mark,
                                     "complete: " + std::to_string(total) + " runs, " +
                                         std::to_string(failed) + " failed\n",
                                     error)) {
        err << "tavo-batch: " << mark.string() << ": cannot write: " << error << "\n";
        outcome.status = kExitUsage;
        return outcome;
    }
    outcome.status = failed > 0 ? kExitRunFailed : kExitOk;
    return outcome;
}

} // namespace tavo
