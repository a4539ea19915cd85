/*
 * Copies the command line into strings, finds out whether standard error is a terminal, and passes
 * both to the MPI or the threaded form of the command, whose result becomes the exit status.
 */
#include "batch/BatchTool.hpp"
#ifdef TAVO_BATCH_MPI
#include "batch/MpiBatch.hpp"
#endif

#include <algorithm>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool errIsTerminal = isatty(STDERR_FILENO) != 0;
#ifdef TAVO_BATCH_MPI
    if (std::find(arguments.begin(), arguments.end(), "--mpi") != arguments.end())
        return tavo::MpiBatch::run(argc, argv, arguments, std::cout, std::cerr, errIsTerminal);
#endif
    return tavo::BatchTool::run(arguments, std::cout, std::cerr, errIsTerminal);
}
