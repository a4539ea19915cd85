#pragma once

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>

namespace tavo {

// Where one run's console lines go. A run of the tavo program prints on the process's standard
// streams; a batch that runs many seasons in one process gives each run streams of its own.
struct RunStreams {
    // The soil time after every soil sub-step; null suppresses the lines.
    std::FILE* console = stdout;
    // The run's notices that are neither input errors nor model warnings (an event file that
    // is not found, no soil output control file).
    std::ostream* diagnostics = &std::cerr;
    // A seam for the tests: the output file of this name (as the run writes it, "Z04.txt" or a
    // name of the run list) is opened at redirectTarget instead, a device whose writes fail.
    std::string redirectedOutput{};
    std::filesystem::path redirectTarget{};
    // The signal that asks the run to stop (0 while none came), polled once per pass of the main
    // loop; null when nothing can ask.
    const volatile std::sig_atomic_t* stopSignal = nullptr;
};

} // namespace tavo
