/*
 * Turns run records that arrive in any order into CSV rows in run order. add parks each record in
 * a map sorted by run number and writes from its front for as long as the numbers continue without
 * a gap; row and header must agree on their columns.
 */
#include "batch/ResultsTable.hpp"

#include <cstdio>

namespace tavo {

ResultsTable::ResultsTable(std::ostream& out) : out_(out) { out_ << header() << std::flush; }

void ResultsTable::add(int index, RunRecord record) {
    waiting_.emplace(index, std::move(record));
    // If runs arrive as 2, 0, 1, the first call writes nothing, the second writes row 0 and the
    // third writes rows 1 and 2.
    while (!waiting_.empty() && waiting_.begin()->first == written_) {
        out_ << row(waiting_.begin()->second);
        waiting_.erase(waiting_.begin());
        ++written_;
    }
    out_.flush();
}

std::string ResultsTable::header() {
    std::string text = "run_directory,exit_status,error";
    for (const std::string_view column : SeasonLine::kColumns) {
        text += ',';
        text += column;
    }
    text += ",wall_time_s\n";
    return text;
}

std::string ResultsTable::row(const RunRecord& record) {
    std::string text = field(record.directory);
    text += ',';
    text += std::to_string(record.status);
    text += ',';
    text += field(record.error);
    for (int i = 0; i < SeasonLine::kValueCount; ++i) {
        text += ',';
        // Without a season line the nine cells stay empty but keep their commas, so every row has
        // the header's 13 columns.
        if (record.seasonLine)
            text += record.seasonLine->values()[static_cast<std::size_t>(i)];
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, ",%.3f\n", record.wallSeconds);
    text += seconds;
    return text;
}

std::string ResultsTable::field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside a quoted field is doubled: a "b" becomes "a ""b""".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace tavo
