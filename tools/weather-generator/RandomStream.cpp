/*
 * Builds normals from pairs of uniforms and gammas from both by rejection; the draws share one
 * engine, so the order of calls decides the numbers.
 */
#include "weather-generator/RandomStream.hpp"

#include <cmath>
#include <numbers>

namespace tavo {

double RandomStream::uniform() {
    constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
    // The added half keeps the result above 0, so the logarithm in normal() is finite.
    return (static_cast<double>(engine_() >> 11) + 0.5) * kTwoToMinus53;
}

double RandomStream::normal() {
    const double u1 = uniform();
    const double u2 = uniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

double RandomStream::gamma(double shape) {
    if (shape < 1.0) {
        const double value = gamma(shape + 1.0);
        return value * std::pow(uniform(), 1.0 / shape);
    }
    const double d = shape - 1.0 / 3.0;
    const double c = 1.0 / std::sqrt(9.0 * d);
    while (true) {
        double x = 0.0;
        double v = 0.0;
        // A v of 0 or less would break the logarithm below, so x is drawn again.
        do {
            x = normal();
            v = 1.0 + c * x;
        } while (v <= 0.0);
        v = v * v * v;
        const double u = uniform();
        if (u < 1.0 - 0.0331 * x * x * x * x)
            return d * v;
        if (std::log(u) < 0.5 * x * x + d * (1.0 - v + std::log(v)))
            return d * v;
    }
}

} // namespace tavo
