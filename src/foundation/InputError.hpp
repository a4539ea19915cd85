#pragma once

#include <stdexcept>
#include <string>

namespace tavo {

// Input that cannot be used: a missing, short or malformed file, an unparsable token, a value
// beyond a fixed capacity. Thrown by the readers and reported once by the entry point.
class InputError : public std::runtime_error {
public:
    explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

// Throws an InputError reading "FILE, line N: EXPECTED" ("FILE: EXPECTED" when line is 0).
[[noreturn]] void throwInputError(const std::string& file, int line, const std::string& expected);

} // namespace tavo
