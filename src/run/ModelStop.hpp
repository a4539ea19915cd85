#pragma once

#include <stdexcept>
#include <string>

namespace tavo {

// A season that cannot go on (for example a negative atmospheric transmissivity). Carries the
// process exit status the entry point returns after printing the message.
class ModelStop : public std::runtime_error {
public:
    ModelStop(int exitStatus, const std::string& message)
        : std::runtime_error(message), exitStatus_(exitStatus) {}
    int exitStatus() const { return exitStatus_; }

private:
    int exitStatus_;
};

} // namespace tavo
