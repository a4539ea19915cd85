#pragma once

#include <cstdio>
#include <iostream>
#include <ostream>

namespace tavo {

// Where one run's console lines go. A run of the tavo program prints on the process's standard
// streams; a batch that runs many seasons in one process gives each run streams of its own.
struct RunStreams {
    // The soil time after every soil sub-step; null suppresses the lines.
    std::FILE* console = stdout;
    // The run's notices that are neither input errors nor model warnings (an event file that
    // is not found, no soil output control file).
    std::ostream* diagnostics = &std::cerr;
};

} // namespace tavo
