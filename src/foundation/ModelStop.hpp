#pragma once

#include <stdexcept>
#include <string>

namespace tavo {

// A season that cannot go on (for example a negative atmospheric transmissivity). Carries the
// process exit status the entry point returns after printing the message, so that the model code
// that throws it needs nothing of the entry point.
class ModelStop : public std::runtime_error {
public:
    // The exit status of a season that had to stop.
    static constexpr int kExitStatus = 4;

    explicit ModelStop(const std::string& message) : std::runtime_error(message) {}
    int exitStatus() const { return kExitStatus; }
};

} // namespace tavo
