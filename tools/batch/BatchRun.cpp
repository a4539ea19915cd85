/*
 * Runs one season in this process and turns whatever happens into a RunRecord. An inner step opens
 * the console file, lets the entry point simulate while its notices and errors collect in memory,
 * then writes those to the messages file. The outer step times this, reads the season line and
 * takes the fingerprint only after success, and catches exceptions. Both output files are closed
 * before the fingerprint is taken.
 */
#include "batch/BatchRun.hpp"

#include "batch/RunFingerprint.hpp"

#include "hub/EntryPoint.hpp"
#include "hub/FrontEnd.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace tavo {

namespace {

constexpr std::size_t kConsoleBufferSize = 1 << 16; // bytes; the soil times are many short lines

// Closes the file if an exception leaves the season early; the normal path closes by hand, to see
// whether the last buffered lines were written.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The message as the table shows it: without the program name and the line end.
std::string tableMessage(std::string text) {
    constexpr std::string_view kPrefix = "tavo: ";
    // "tavo: bad depth\n" becomes "bad depth"; line ends and prefixes further inside the text
    // stay.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (text.rfind(kPrefix, 0) == 0)
        text.erase(0, kPrefix.size());
    return text;
}

int runSeason(const std::filesystem::path& runDirectory, bool keepConsole, RunRecord& record) {
    if (!std::filesystem::is_directory(runDirectory)) {
        record.error = runDirectory.string() + ": not a run directory";
        return kExitInputError;
    }
    const std::filesystem::path consolePath = runDirectory / BatchRun::kConsoleFile;
    File console;
    if (keepConsole) {
        console.reset(std::fopen(consolePath.string().c_str(), "w"));
        if (!console) {
            record.error = consolePath.string() + ": cannot create the console file";
            return kExitInputError;
        }
        // Must come before the first write to the stream.
        std::setvbuf(console.get(), nullptr, _IOFBF, kConsoleBufferSize);
    }

    std::ostringstream notices;
    std::ostringstream err;
    NoFrontEnd frontEnd;
    int status = EntryPoint::run(runDirectory, frontEnd, err, RunStreams{console.get(), &notices});
    // The file is closed whatever the status, and release() keeps the deleter from closing it a
    // second time. A close error counts only after success, so it never hides the season's own
    // error.
    if (console && std::fclose(console.release()) != 0 && status == kExitOk) {
        err << "tavo: " << consolePath.string() << ": cannot write the console file\n";
        status = kExitUnexpected;
    }

    const std::filesystem::path messagesPath = runDirectory / BatchRun::kMessagesFile;
    std::ofstream messages(messagesPath, std::ios::binary | std::ios::trunc);
    messages << notices.str() << err.str();
    messages.close();
    // This late error reaches only the record, since the messages file was written before it.
    if (!messages && status == kExitOk) {
        err << "tavo: " << messagesPath.string() << ": cannot write the messages file\n";
        status = kExitUnexpected;
    }
    record.error = tableMessage(err.str());
    return status;
}

} // namespace

RunRecord BatchRun::run(const std::filesystem::path& runDirectory, bool keepConsole,
                        const std::vector<std::filesystem::path>& ownFiles) {
    const auto start = std::chrono::steady_clock::now();
    RunRecord record;
    record.directory = runDirectory.string();
    try {
        record.status = runSeason(runDirectory, keepConsole, record);
        // Only a season that ran to its end has written its season line afresh.
        if (record.status == kExitOk) {
            record.seasonLine = SeasonLine::read(runDirectory);
            if (!record.seasonLine) {
                record.status = kExitUnexpected;
                record.error = runDirectory.string() +
                               ": the season ended but its season line cannot be read (a full "
                               "disk?)";
            } else {
                // A later --resume compares this value with the directory as it is then, so the
                // same ownFiles must be left out both times.
                record.outputs = RunFingerprint::of(runDirectory, ownFiles);
            }
        }
    } catch (const std::exception& error) {
        record.status = kExitUnexpected;
        record.error = std::string("internal error: ") + error.what();
    }
    record.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return record;
}

} // namespace tavo
