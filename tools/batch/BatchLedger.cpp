/*
 * Books each finished run in the journal, the progress and the table, and keeps the first write
 * failure or stop signal, so that the answer to stop stays yes.
 */
#include "batch/BatchLedger.hpp"

namespace tavo {

void BatchLedger::finished(int index, RunRecord record) {
    ++finished_;
    std::string error;
    if (journal_ != nullptr && failure_.empty() &&
        !journal_->append(
            {BatchOptions::resolved(options_.runs[static_cast<std::size_t>(index)]).string(),
             record},
            error))
        failure_ = ResultsJournal::pathFor(options_.output).string() + ": cannot write: " + error;
    // Must come before the table, which takes the record by move.
    progress_.finished(record);
    table_.add(index, std::move(record));
    if (tableStream_ != nullptr && !*tableStream_ && failure_.empty())
        failure_ = "standard output: cannot write the results";
}

bool BatchLedger::stopping() {
    if (signal_ == 0)
        signal_ = signals_.caught();
    return signal_ != 0 || !failure_.empty();
}

} // namespace tavo
