#pragma once

#include <csignal>

namespace tavo {

// SIGINT and SIGTERM ask a run of the tavo program to stop: their handler only records the
// signal, and the main loop, which polls the record once per pass, ends the season at the next
// step with a message that the outputs are partial. The record is the program's one piece of
// process-wide mutable state, as a signal handler can reach nothing else.
class StopSignal {
public:
    // Installs the handler of SIGINT and SIGTERM.
    static void install();
    // The signal received (SIGINT or SIGTERM), 0 while none came; read by the main loop.
    static const volatile std::sig_atomic_t* received();
    // The exit status of a run stopped by the signal: 128 + its number (130 or 143).
    static int exitStatus(int signal) { return 128 + signal; }
    static const char* name(int signal);
};

} // namespace tavo
