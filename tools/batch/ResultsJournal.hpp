#pragma once

#include "batch/RunRecord.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavo {

// The journal of a batch, beside its results file: one line per finished run, written and
// flushed as the run ends, whatever the order, so that an interrupted or killed batch keeps
// every row it finished. A line holds the resolved run directory (the key), the fingerprint of
// what the directory held at the end of the run, and the run's row of the results table.
class ResultsJournal {
public:
    struct Entry {
        std::string key;  // the resolved run directory
        RunRecord record; // its outputs field: the fingerprint
    };

    // The journal beside a results file.
    static std::filesystem::path pathFor(const std::filesystem::path& results);
    // The entries of the journal text, the last one of each key; a last line cut short (a
    // batch killed while writing it) and lines that are not entries are left out.
    static std::map<std::string, Entry> parse(std::string_view text);
    // The entries of the journal file at path; none when there is no such file.
    static std::map<std::string, Entry> read(const std::filesystem::path& path);
    static std::string line(const Entry& entry);

    // Starts the journal at path afresh, holding the entries kept (replaced in one step, so an
    // interruption here loses nothing), and opens it for adding. False with the reason in error.
    bool start(const std::filesystem::path& path, const std::vector<Entry>& kept,
               std::string& error);
    // Adds one entry and flushes it to the file; false with the reason in error.
    bool append(const Entry& entry, std::string& error);
    // Closes the journal; false with the reason in error when the last writes failed.
    bool close(std::string& error);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
};

} // namespace tavo
