/*
 * Turns finished runs into CSV lines and back, and keeps them in a file that grows by one flushed
 * line per run. A line is the key, the fingerprint and the columns of a results row, so writing
 * and parsing both lean on ResultsTable for quoting, splitting and numbers. start has to succeed
 * before append can write: it replaces the file with the entries kept and leaves it open until
 * close gives the handle up.
 */
#include "batch/ResultsJournal.hpp"

#include "batch/AtomicFile.hpp"
#include "batch/ResultsTable.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace tavo {

std::filesystem::path ResultsJournal::pathFor(const std::filesystem::path& results) {
    std::filesystem::path journal = results;
    journal += ".journal";
    return journal;
}

std::map<std::string, ResultsJournal::Entry> ResultsJournal::parse(std::string_view text) {
    std::map<std::string, Entry> entries;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::optional<std::vector<std::string>> fields = ResultsTable::readRecord(text, pos);
        if (!fields)
            break; // cut short
        // A whole line has 2 + 13 = 15 fields. readRecord has already moved pos past this line, so
        // skipping it goes on with the next one.
        if (fields->size() != 2 + static_cast<std::size_t>(ResultsTable::kColumnCount))
            continue;
        std::optional<RunRecord> record =
            ResultsTable::parseRow(std::vector<std::string>(fields->begin() + 2, fields->end()));
        if (!record || (*fields)[0].empty())
            continue;
        // The table row has no column for the fingerprint, so it is put back from the line's
        // second field.
        record->outputs = (*fields)[1];
        entries.insert_or_assign((*fields)[0], Entry{(*fields)[0], std::move(*record)});
    }
    return entries;
}

std::map<std::string, ResultsJournal::Entry>
ResultsJournal::read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::string ResultsJournal::line(const Entry& entry) {
    return ResultsTable::field(entry.key) + "," + ResultsTable::field(entry.record.outputs) + "," +
           ResultsTable::row(entry.record);
}

bool ResultsJournal::start(const std::filesystem::path& path, const std::vector<Entry>& kept,
                           std::string& error) {
    std::string text;
    for (const Entry& entry : kept)
        text += line(entry);
    if (!AtomicFile::write(path, text, error))
        return false;
    file_.reset(std::fopen(path.c_str(), "ab"));
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool ResultsJournal::append(const Entry& entry, std::string& error) {
    const std::string text = line(entry);
    // file_ is tested first, so append without a successful start reports "not open" instead of
    // writing to a null handle.
    if (!file_ || std::fwrite(text.data(), 1, text.size(), file_.get()) != text.size() ||
        std::fflush(file_.get()) != 0) {
        error = file_ ? std::strerror(errno) : "not open";
        return false;
    }
    return true;
}

bool ResultsJournal::close(std::string& error) {
    if (!file_)
        return true;
    // release() empties file_ before the result is known, so the deleter cannot close the handle a
    // second time, and a repeated close returns true.
    const bool ok = std::fclose(file_.release()) == 0;
    if (!ok)
        error = std::strerror(errno);
    return ok;
}

} // namespace tavo
