#pragma once

#include <stdexcept>
#include <string>

namespace tavo {

// The season was stopped by a signal before its end: thrown by the main loop at the step after
// the signal came, reported by the entry point, which exits with 128 + the signal's number.
class RunStopped : public std::runtime_error {
public:
    RunStopped(int signal, const std::string& message)
        : std::runtime_error(message), signal_(signal) {}
    int signal() const { return signal_; }

private:
    int signal_;
};

} // namespace tavo
