#pragma once

#include <string>

namespace tavo {

// A number with the given count N of significant digits, as model warnings write it: plain
// decimals when 0.1 <= |value| < 10^N, otherwise one digit, the point, N-1 digits, "e", a sign
// and three exponent digits; trailing zeros after the point are dropped, the point stays
// (600 gives "600.", 0.05 gives "5.e-002").
std::string formatSignificant(double value, int digits);

} // namespace tavo
