#pragma once

#include <algorithm>
#include <charconv>

namespace tavo {

// Writes value right-aligned in width characters with the given digits after the point, as
// printf's "%*.*f" (fixed) or "%*.*e" (scientific) would: to_chars gives the same digits, the
// exact decimal value rounded to nearest, and the same two-digit exponent. Returns the end; out
// must hold max(width, 400) characters.
inline char* appendNumber(char* out, double value, int width, int precision,
                          std::chars_format format) {
    char digits[400]; // the longest double in fixed notation with up to 60 decimals fits
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof digits, value, format, precision);
    const int length = static_cast<int>(result.ptr - digits);
    for (int i = length; i < width; ++i)
        *out++ = ' ';
    return std::copy(digits, result.ptr, out);
}

} // namespace tavo
