/*
 * Keeps the last SIGINT or SIGTERM in a flag of a type a signal handler may write, and hands out
 * its address so that a poller sees a signal arriving later.
 */
#include "hub/StopSignal.hpp"

namespace tavo {

namespace {

volatile std::sig_atomic_t receivedSignal = 0;

extern "C" void recordStopSignal(int signal) { receivedSignal = signal; }

} // namespace

void StopSignal::install() {
    std::signal(SIGINT, recordStopSignal);
    std::signal(SIGTERM, recordStopSignal);
}

const volatile std::sig_atomic_t* StopSignal::received() { return &receivedSignal; }

const char* StopSignal::name(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}

} // namespace tavo
