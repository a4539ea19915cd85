#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// The command line of tavo-batch.
struct BatchOptions {
    int jobs = 0;                 // seasons run at a time; 0 until set
    std::filesystem::path output; // the results table; empty: standard output
    bool keepConsole = true;      // false: the soil time lines are suppressed
    bool mpi = false;             // rank 0 hands the runs to the other ranks
    bool resume = false;          // keep the finished rows of the journal beside the table
    bool help = false;
    std::vector<std::filesystem::path> runs; // the run directories, in the order given

    // Reads the arguments (without the program name). A run argument that is a regular file is
    // a list of run directories, one per line (blank lines and lines from "#" on are skipped,
    // relative names are taken from the list's directory). Throws InputError for an unknown,
    // repeated or malformed option, an unreadable list, no run at all, --resume without --out,
    // or a run directory given twice (under any name: the resolved paths are compared).
    // Without -j every core runs one season at a time.
    static BatchOptions parse(const std::vector<std::string>& arguments);

    // The absolute, normal form of a run directory, symbolic links resolved as far as the
    // directory exists: two names of one directory give the same path.
    static std::filesystem::path resolved(const std::filesystem::path& run);

    // The usage text of "tavo-batch --help".
    static const char* usage();
};

} // namespace tavo
