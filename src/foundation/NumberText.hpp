#pragma once

#include <algorithm>
#include <charconv>

namespace tavo {

// Writes value right-aligned in width characters with the given precision, as printf's "%*.*f"
// (fixed), "%*.*e" (scientific) or "%*.*g" (general) would: to_chars gives the same digits, the
// exact decimal value rounded to nearest, and the same two-digit exponent. The one number
// formatter of the output files; a stream's default format for a double is general with
// precision 6 and width 0. Returns the end; out must hold max(width, 400) characters.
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
