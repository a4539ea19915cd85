#include "run/EntryPoint.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

void printHelp() {
    std::cout <<
        R"(Usage: tavo [RUN_DIR]
       tavo --help | --version

Tavo simulates one cotton field over one season, hour by hour: the weather, the
grower's management events, the soil water, heat, oxygen and nitrogen in a
two-dimensional cross-section across the row, and the plant with its organs.

Without RUN_DIR the run directory is the working directory. It must hold the
run list "Run.dat" (17 lines of file names) and "tout.txt"; the files named in
"Run.dat" are read and written relative to the run directory.

Exit status:
  0  the season was simulated
  2  an input file could not be used (the message names the file and line),
     or an output file could not be created (the message names it)
  3  the season was not simulated: the run ended with a non-zero result code
     (a gap in the weather files)
  4  the season stopped: the weather became physically impossible, or the soil
     water flow could not be solved even at its smallest sub-step
  1  an internal error
)";
}

} // namespace

int main(int argc, char** argv) {
    // Soil times are printed after every soil sub-step: buffer standard output fully.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

    std::filesystem::path runDirectory;
    if (argc > 2) {
        std::cerr << "tavo: expected at most one argument, the run directory (see tavo --help)\n";
        return tavo::kExitInputError;
    }
    if (argc == 2) {
        if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
            printHelp();
            return tavo::kExitOk;
        }
        if (std::strcmp(argv[1], "--version") == 0) {
            std::cout << "tavo " << TAVO_VERSION << "\n";
            return tavo::kExitOk;
        }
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
    return tavo::EntryPoint::run(runDirectory, frontEnd, std::cerr);
}
