#pragma once

#include "batch/RunRecord.hpp"

#include <map>
#include <ostream>
#include <string>
#include <string_view>

namespace tavo {

// The results of a batch as CSV, one row per run in the order the runs were given. Runs finish
// in any order; each row is written as soon as every run before it is written, so that the
// table grows while the batch runs.
class ResultsTable {
public:
    // Writes the header line.
    explicit ResultsTable(std::ostream& out);

    // Takes the record of run number index (0-based) and writes what is now in order.
    void add(int index, RunRecord record);
    int written() const { return written_; }

    static std::string header();
    static std::string row(const RunRecord& record);
    // A CSV field: quoted when it holds a comma, a quote or a line break.
    static std::string field(std::string_view text);

private:
    std::ostream& out_;
    std::map<int, RunRecord> waiting_;
    int written_ = 0;
};

} // namespace tavo
