#include "run/SignificantDigits.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tavo {

namespace {

// Drops the zeros that end the digits after the decimal point, keeping the point.
void dropTrailingZeros(std::string& digits) {
    const auto point = digits.find('.');
    if (point == std::string::npos)
        return;
    const auto last = digits.find_last_not_of('0');
    digits.erase(last == point ? point + 1 : last + 1);
}

} // namespace

std::string formatSignificant(double value, int digits) {
    if (!std::isfinite(value)) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    // The exponent after rounding to the digit count decides the form.
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%#.*e", digits - 1, value);
    std::string mantissa(scientific);
    const auto e = mantissa.find('e');
    const int exponent = std::atoi(mantissa.c_str() + e + 1);
    mantissa.erase(e);
    if (value != 0.0 && exponent >= -1 && exponent < digits) {
        char plain[400];
        std::snprintf(plain, sizeof plain, "%#.*f", digits - 1 - exponent, value);
        std::string text(plain);
        dropTrailingZeros(text);
        return text;
    }
    dropTrailingZeros(mantissa);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return mantissa + tail;
}

} // namespace tavo
