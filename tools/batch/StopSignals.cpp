#include "batch/StopSignals.hpp"

#include <ctime>
#include <pthread.h>

namespace tavo {

StopSignals::StopSignals() {
    sigemptyset(&stopping_);
    sigaddset(&stopping_, SIGINT);
    sigaddset(&stopping_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping_, &previous_);
}

StopSignals::~StopSignals() {
    // Once the batch has answered a signal, a second one (a repeated Ctrl-C) is taken here
    // rather than killing the process on its way out.
    const timespec now{0, 0};
    if (caught_ != 0)
        while (sigtimedwait(&stopping_, nullptr, &now) > 0) {
        }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int StopSignals::caught() {
    const timespec now{0, 0};
    const int signal = sigtimedwait(&stopping_, nullptr, &now);
    if (signal > 0 && caught_ == 0)
        caught_ = signal;
    return caught_;
}

} // namespace tavo
