#pragma once

#include "foundation/InputError.hpp"

#include <string>

namespace tavo {

// An output file that could not be created, written, flushed or closed (a full disk, a file
// system gone read-only). Reported and ended like an input error: one message naming the file
// and the system's reason, status 2.
class OutputError : public InputError {
public:
    explicit OutputError(const std::string& message) : InputError(message) {}
};

} // namespace tavo
