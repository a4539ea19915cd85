#pragma once

#include "batch/RunRecord.hpp"

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// The results of a batch as CSV, one row per run in the order the runs were given. Runs finish
// in any order. On a stream, each row is written as soon as every run before it is written, so
// that the table grows while the batch runs; otherwise the rows are kept for the whole table.
class ResultsTable {
public:
    static constexpr int kColumnCount = 3 + SeasonLine::kValueCount + 1;

    // Keeps the rows; text() gives the table.
    ResultsTable() = default;
    // Writes the header line to out, then the rows in order as they come.
    explicit ResultsTable(std::ostream& out);

    // Takes the record of run number index (0-based) and writes what is now in order.
    void add(int index, RunRecord record);
    int written() const { return written_; }
    int size() const { return static_cast<int>(records_.size()); }
    // The rows taken of runs that failed (exit status not 0).
    int failedCount() const;
    // Writes every row taken and not written yet, in run order, over the gaps of the runs that
    // did not finish (a batch that stops early).
    void writeRemaining();
    // The header and every row taken, in run order.
    std::string text() const;

    static std::string header();
    static std::string row(const RunRecord& record);
    // The record of a row's fields (the inverse of row), none when they are not a row.
    static std::optional<RunRecord> parseRow(const std::vector<std::string>& fields);
    // A CSV field: quoted when it holds a comma, a quote or a line break.
    static std::string field(std::string_view text);
    // The fields of the CSV record that starts at pos in text, pos then past its line end;
    // none when the text ends before the record does.
    static std::optional<std::vector<std::string>> readRecord(std::string_view text,
                                                              std::size_t& pos);

private:
    std::ostream* out_ = nullptr;
    std::map<int, RunRecord> records_;
    int written_ = 0; // rows on the stream, in order
    int nextRow_ = 0; // index of the next run whose row the stream waits for
};

} // namespace tavo
