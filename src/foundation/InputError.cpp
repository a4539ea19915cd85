/*
 * Builds the one-line text of an input failure and throws it, never returning normally.
 */
#include "foundation/InputError.hpp"

namespace tavo {

void throwInputError(const std::string& file, int line, const std::string& expected) {
    if (line > 0)
        throw InputError(file + ", line " + std::to_string(line) + ": " + expected);
    throw InputError(file + ": " + expected);
}

} // namespace tavo
