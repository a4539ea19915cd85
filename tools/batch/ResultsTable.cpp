/*
 * Collects run records by index and turns them into CSV, and reads such CSV back. With a stream,
 * add writes the unbroken sequence of rows from nextRow_ on and holds back what lies beyond a gap,
 * until the gap is filled or writeRemaining is called. The static functions are the format itself:
 * row and header fix the column order, which parseRow has to mirror, and field and readRecord are
 * the two sides of the quoting.
 */
#include "batch/ResultsTable.hpp"

#include "foundation/TokenReader.hpp"

#include <cstdio>

namespace tavo {

ResultsTable::ResultsTable(std::ostream& out) : out_(&out) { *out_ << header() << std::flush; }

void ResultsTable::add(int index, RunRecord record) {
    // A second record for the same index replaces the first here, but a row already on the stream
    // stays as it was written.
    records_.insert_or_assign(index, std::move(record));
    if (out_ == nullptr)
        return;
    // If run 1 ends first it is only stored; when run 0 arrives, the loop writes rows 0 and 1 and
    // stops at the missing 2.
    for (auto it = records_.find(nextRow_); it != records_.end(); it = records_.find(nextRow_)) {
        *out_ << row(it->second);
        ++nextRow_;
        ++written_;
    }
    out_->flush();
}

void ResultsTable::writeRemaining() {
    if (out_ == nullptr)
        return;
    // With rows 0 and 1 written and runs 3 and 5 stored, this writes 3 and 5.
    for (auto it = records_.lower_bound(nextRow_); it != records_.end(); ++it) {
        *out_ << row(it->second);
        ++written_;
    }
    // Moves past the last row written (to 6 after run 5), so that a second call writes no row
    // twice.
    nextRow_ = records_.empty() ? nextRow_ : std::max(nextRow_, records_.rbegin()->first + 1);
    out_->flush();
}

int ResultsTable::failedCount() const {
    int failed = 0;
    for (const auto& [index, record] : records_)
        failed += record.status != 0 ? 1 : 0;
    return failed;
}

std::string ResultsTable::text() const {
    std::string text = header();
    for (const auto& [index, record] : records_)
        text += row(record);
    return text;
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
    // A run without a season line still gets nine empty fields, which keeps every row at 13
    // columns, the count parseRow insists on.
    for (int i = 0; i < SeasonLine::kValueCount; ++i) {
        text += ',';
        if (record.seasonLine)
            text += record.seasonLine->values()[static_cast<std::size_t>(i)];
    }
    char seconds[32];
    // The time is rounded to milliseconds, so a row read back by parseRow can differ slightly from
    // its record: 12.34567 returns as 12.346.
    std::snprintf(seconds, sizeof seconds, ",%.3f\n", record.wallSeconds);
    text += seconds;
    return text;
}

std::optional<RunRecord> ResultsTable::parseRow(const std::vector<std::string>& fields) {
    if (fields.size() != static_cast<std::size_t>(kColumnCount))
        return std::nullopt;
    const std::optional<int> status = parseInt(fields[1]);
    const std::optional<double> seconds = parseDouble(fields.back());
    if (!status || !seconds)
        return std::nullopt;
    RunRecord record;
    record.directory = fields[0];
    record.status = *status;
    record.error = fields[2];
    record.wallSeconds = *seconds;
    std::string values;
    for (int i = 0; i < SeasonLine::kValueCount; ++i)
        values += fields[static_cast<std::size_t>(3 + i)] + " ";
    // Nine empty fields join to nine spaces, which means a run without a season line. Anything
    // else has to parse as nine numbers, so a row with only eight of them is refused.
    if (values.find_first_not_of(' ') != std::string::npos) {
        record.seasonLine = SeasonLine::parse(values);
        if (!record.seasonLine)
            return std::nullopt;
    }
    return record;
}

std::string ResultsTable::field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote inside the field is doubled: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::optional<std::vector<std::string>> ResultsTable::readRecord(std::string_view text,
                                                                 std::size_t& pos) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    // Inside quotes, commas and line breaks are plain data and a doubled quote stands for one. pos
    // changes only when a line end outside quotes is found, so a caller that gets none still has
    // the start of the unfinished record.
    for (std::size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            // A moved-from string has an unspecified value, so it is cleared before the next field
            // is gathered.
            field.clear();
        } else if (c == '\n') {
            fields.push_back(std::move(field));
            pos = i + 1;
            return fields;
        } else {
            field += c;
        }
    }
    // The line feed is what completes a record: text without it is refused even if all its fields
    // are there.
    return std::nullopt;
}

} // namespace tavo
