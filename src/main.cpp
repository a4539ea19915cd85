/*
 * Turns the command line into one of three kinds of work: checking or describing a run directory,
 * printing help or version, or simulating the season. Checking and describing both go through
 * inspectRun, which builds a RunCheck and lets report print its problems and decide whether the
 * run can start. A simulation passes through EntryPoint::run, whose result becomes the exit
 * status. Standard output gets its buffer before any of this, as later output depends on it.
 */
#include "foundation/InputError.hpp"
#include "hub/EntryPoint.hpp"
#include "hub/RunCheck.hpp"
#include "hub/RunDescription.hpp"
#include "hub/StopSignal.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sys/stat.h>

namespace {

constexpr std::size_t kPipeBufferSize = 4096; // bytes of soil times a pipe receives at a time

// The text spells out the exit statuses as plain numbers, so it must be changed by hand together
// with the kExit constants.
void printHelp() {
    std::cout <<
        R"(Usage: tavo [RUN_DIR]
       tavo --check RUN_DIR
       tavo --describe RUN_DIR
       tavo --help | --version

Tavo simulates one cotton field over one season, hour by hour: the weather, the
grower's management events, the soil water, heat, oxygen and nitrogen in a
two-dimensional cross-section across the row, and the plant with its organs.

Without RUN_DIR the run directory is the working directory. It must hold the
run list "Run.dat" (17 lines of file names) and "tout.txt"; the files named in
"Run.dat" are read and written relative to the run directory.

  --check RUN_DIR     read every input of the run with the season's readers,
                      without simulating and without writing anything; print every
                      problem found on standard error, one line each naming the
                      file, the line and what was expected, and the notices and
                      warnings about the inputs on standard output
  --describe RUN_DIR  print the inputs as the simulator understood them, as JSON
                      (run parameters with units, dates as calendar dates and
                      days of year, cultivar factors, soil layers, every event,
                      management values, mesh size); the problems as with
                      --check when the run cannot start

Exit status:
  0  the season was simulated (--check, --describe: the run can start)
  2  an input file could not be used (the message names the file and line),
     an output name is unsafe (outside the run directory, an input's or another
     output's name), or an output file could not be created or written (the
     message names it and the system's reason)
  3  the season was not simulated: the run ended with a non-zero result code
     (a gap in the weather files)
  4  the season stopped: the weather became physically impossible, or the soil
     water flow could not be solved even at its smallest sub-step
  130, 143  the run was stopped by SIGINT or SIGTERM at the next step; the
     outputs are partial (the message says so)
  1  an internal error
)";
}

// Prints what the check found; returns whether the run can start.
bool report(const tavo::RunCheck& check, const std::filesystem::path& runDirectory,
            bool listFindings) {
    for (const std::string& problem : check.problems())
        std::cerr << "tavo: " << problem << "\n";
    // Problems go to standard error in both modes, but these lines go to standard output, where
    // --describe writes its JSON. With listFindings false nothing is mixed into that JSON.
    if (listFindings) {
        for (const std::string& notice : check.notices())
            std::cout << "notice: " << notice << "\n";
        for (const std::string& warning : check.warnings())
            std::cout << "warning: " << warning << "\n";
        if (check.canStart())
            std::cout << runDirectory.string() << ": the run can start\n";
        else
            std::cout << runDirectory.string() << ": " << check.problems().size()
                      << (check.problems().size() == 1 ? " problem" : " problems")
                      << "; the run cannot start\n";
    }
    return check.canStart();
}

// --check RUN_DIR and --describe RUN_DIR.
int inspectRun(const std::string& option, const std::filesystem::path& runDirectory) {
    if (!std::filesystem::is_directory(runDirectory)) {
        std::cerr << "tavo: " << runDirectory.string() << ": not a run directory\n";
        return tavo::kExitInputError;
    }
    // Handlers are tried in order: InputError has to come before std::exception, or an input fault
    // would be reported as an internal error.
    try {
        const tavo::RunCheck check(runDirectory);
        if (option == "--check")
            return report(check, runDirectory, true) ? tavo::kExitOk : tavo::kExitInputError;
        // The description is written only for a run that can start; otherwise standard output
        // stays empty and the problems are on standard error.
        if (!report(check, runDirectory, false))
            return tavo::kExitInputError;
        tavo::RunDescription::write(std::cout, check);
        return tavo::kExitOk;
    } catch (const tavo::InputError& error) {
        std::cerr << "tavo: " << error.what() << "\n";
        return tavo::kExitInputError;
    } catch (const std::exception& error) {
        std::cerr << "tavo: internal error: " << error.what() << "\n";
        return tavo::kExitUnexpected;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Soil times are printed after every soil sub-step: buffer standard output fully. Through a
    // pipe the buffer is smaller, so that a front end reading the soil times sees the season go.
    static char outputBuffer[1 << 16];
    // If fstat fails, toPipe is false and the full buffer of 65536 bytes is used.
    struct stat output {};
    const bool toPipe = fstat(fileno(stdout), &output) == 0 && S_ISFIFO(output.st_mode);
    // setvbuf has to come before the first output to the stream. The buffer is static because
    // stdout is still flushed from it at exit, after main has returned. std::cout is covered too,
    // as it is synchronized with stdout by default.
    std::setvbuf(stdout, outputBuffer, _IOFBF, toPipe ? kPipeBufferSize : sizeof outputBuffer);

    std::filesystem::path runDirectory;
    // These two options are tested first because they alone take a second argument. "tavo --check"
    // without a directory has argc 2 and ends in the message below, so the option is not taken for
    // a run directory.
    if (argc >= 2 &&
        (std::strcmp(argv[1], "--check") == 0 || std::strcmp(argv[1], "--describe") == 0)) {
        if (argc != 3) {
            std::cerr << "tavo: " << argv[1]
                      << " expects one argument, the run directory (see tavo --help)\n";
            return tavo::kExitInputError;
        }
        return inspectRun(argv[1], argv[2]);
    }
    if (argc > 2) {
        std::cerr << "tavo: expected at most one argument, the run directory (see tavo --help)\n";
        return tavo::kExitInputError;
    }
    // Without an argument this block is skipped and runDirectory stays empty, which stands for the
    // working directory.
    if (argc == 2) {
        if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
            printHelp();
            return tavo::kExitOk;
        }
        if (std::strcmp(argv[1], "--version") == 0) {
            std::cout << "tavo " << TAVO_VERSION << "\n";
            return tavo::kExitOk;
        }
        // Comes after the known options, so that a mistyped one is named as unknown instead of
        // being looked up as a directory. A directory whose name begins with a dash can be given
        // as "./-name".
        if (argv[1][0] == '-') {
            std::cerr << "tavo: unknown option \"" << argv[1] << "\" (see tavo --help)\n";
            return tavo::kExitInputError;
        }
        runDirectory = argv[1];
        if (!std::filesystem::is_directory(runDirectory)) {
            std::cerr << "tavo: " << runDirectory.string() << ": not a run directory\n";
            return tavo::kExitInputError;
        }
    }
    tavo::NoFrontEnd frontEnd;
    // The options handled above have returned by now, so the stop signal is set up only for a
    // simulation, and before the season begins. The streams then carry it into run.
    tavo::StopSignal::install();
    tavo::RunStreams streams;
    streams.stopSignal = tavo::StopSignal::received();
    return tavo::EntryPoint::run(runDirectory, frontEnd, std::cerr, streams);
}
