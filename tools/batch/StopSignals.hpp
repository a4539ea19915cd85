#pragma once

#include <signal.h>

namespace tavo {

// SIGINT and SIGTERM held back from every thread started while an instance lives (they inherit
// the mask), so that no worker is killed in the middle of a file and the thread that owns the
// results can see the signal, stop the batch and keep what it finished. The mask is restored at
// the end.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked the batch to stop (SIGINT or SIGTERM), 0 while none came. Takes a
    // pending signal without waiting.
    int caught();
    // The exit status of a batch stopped by the signal: 128 + its number (130 or 143).
    static int exitStatus(int signal) { return 128 + signal; }
    static const char* name(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

private:
    sigset_t stopping_;
    sigset_t previous_;
    int caught_ = 0;
};

} // namespace tavo
