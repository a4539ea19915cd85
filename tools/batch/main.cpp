#include "batch/BatchTool.hpp"
#ifdef TAVO_BATCH_MPI
#include "batch/MpiBatch.hpp"
#endif

#include <algorithm>
#include <cstdlib>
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
    const tavo::BatchTool::Outcome outcome =
        tavo::BatchTool::run(arguments, std::cout, std::cerr, errIsTerminal);
    if (outcome.seasonsLeftRunning) {
        // Seasons cut short by a stop signal cannot be waited for: the process ends here, its
        // results already written.
        std::cout.flush();
        std::cerr.flush();
        std::_Exit(outcome.status);
    }
    return outcome.status;
}
