#pragma once

#include <cstdint>
#include <random>

namespace tavo {

// A reproducible stream of random numbers. The engine's sequence is fixed by the C++ standard and
// the distributions are computed here, so a seed gives the same numbers with every standard
// library.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed) : engine_(seed) {}

    // Uniform on the open interval (0, 1), from the top 53 bits of one engine output.
    double uniform();
    // Standard normal (Box-Muller, one value from two uniforms).
    double normal();
    // Gamma with the given shape (> 0) and unit scale (Marsaglia and Tsang; for a shape below 1
    // a gamma of shape + 1 is scaled by uniform ^ (1 / shape)).
    double gamma(double shape);

private:
    std::mt19937_64 engine_;
};

} // namespace tavo
