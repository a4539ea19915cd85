#include "soil/UpstreamWeights.hpp"

#include "foundation/PhysicalConstants.hpp"

#include <bit>
#include <cmath>

namespace tavo {

namespace {

// Whether a flow whose direction differs from a side's by d (radians, from atan2) runs along
// the side or against it closely enough for upstream weighting.
bool followsSide(double d) { return d <= 0.314 || std::abs(d - kPi) <= 0.314; }

// atan(t) for t in [0, 1], within 1.2e-5 rad (a polynomial of degree 9).
double approximateAtan(double t) {
    const double s = t * t;
    return t * (0.9998660 + s * (-0.3302995 + s * (0.1801410 + s * (-0.0851330 + s * 0.0208351))));
}

// atan2(y, x) within 1.2e-5 rad, or NaN where x and y are both zero or both infinite.
double approximateAtan2(double y, double x) {
    constexpr double pi = 3.141592653589793;
    const double ax = std::abs(x);
    const double ay = std::abs(y);
    double a = ay <= ax ? approximateAtan(ay / ax) : pi / 2.0 - approximateAtan(ax / ay);
    if (x < 0.0)
        a = pi - a;
    return std::signbit(y) ? -a : a;
}

} // namespace

void UpstreamWeights::initialise(int triangleCount) {
    const auto triangles = static_cast<std::size_t>(triangleCount);
    weight_.assign(triangles, {});
    sideFlow_.assign(triangles, {});
    twinSide_.assign(3 * triangles, -1);
    sharedLater_.assign(3 * triangles, 0);
    sideWeight_.assign(3 * triangles, SideWeight{});
    corners_.assign(triangles, {});
    twinsKnown_ = false;
    weightPass_ = 0;
}

// The flow's direction only decides between the two sides of the thresholds, so an approximate
// atan2 decides wherever it lies clear of them: with an error under 1.2e-5 rad (and rounding
// near 1e-15), a difference from a threshold above 1e-4 has the sign the exact atan2 would give.
// Closer to a threshold, or for an undefined direction, the exact atan2 decides.
bool UpstreamWeights::flowFollowsSide(double vx, double vz, double sideAngle) {
    constexpr double margin = 1e-4;
    const double d = std::abs(approximateAtan2(vz, vx) - sideAngle);
    if (std::abs(d - 0.314) > margin && std::abs(std::abs(d - kPi) - 0.314) > margin)
        return followsSide(d);
    return followsSide(std::abs(std::atan2(vz, vx) - sideAngle));
}

// Whether the mean velocity of one triangle side follows the side, kept while the velocity
// stays the same to the bit (the old level repeats the previous sub-step's new level).
bool UpstreamWeights::sideFlowFollows(int triangle, int side, double vxm, double vzm,
                                      double sideAngle) {
    SideFlow& flow = sideFlow_[triangle][side];
    const std::uint64_t x = std::bit_cast<std::uint64_t>(vxm);
    const std::uint64_t z = std::bit_cast<std::uint64_t>(vzm);
    if (!flow.valid || flow.vx != x || flow.vz != z) {
        flow.valid = true;
        flow.vx = x;
        flow.vz = z;
        flow.follows = flowFollowsSide(vxm, vzm, sideAngle);
    }
    return flow.follows;
}

// For each triangle side, the same side in an earlier triangle (the one that shares it), found
// once for the mesh.
void UpstreamWeights::findTwinSides(const SoilContext& context) {
    std::vector<std::array<int, 3>>& corners = corners_;
    int count = 0;
    for (int e = 0; e < context.elementCount; ++e) {
        const SoilElement& element = context.elements[e];
        for (int t = 0; t < element.triangleCount; ++t, ++count) {
            corners[count] = element.triangleCorners(t);
            for (int r = 0; r < 3; ++r) {
                const int from = corners[count][r];
                const int to = corners[count][(r + 1) % 3];
                const int index = 3 * count + r;
                twinSide_[index] = -1;
                sharedLater_[index] = false;
                for (int other = 0; other < count && twinSide_[index] < 0; ++other) {
                    for (int k = 0; k < 3; ++k) {
                        if (corners[other][k] == to && corners[other][(k + 1) % 3] == from) {
                            twinSide_[index] = 3 * other + k;
                            sharedLater_[3 * other + k] = true;
                        }
                    }
                }
            }
        }
    }
    twinsKnown_ = true;
}

// The upstream weight 1 / tanh(vs / ds) - ds / vs of one triangle side. The other triangle of
// the side, visited earlier in the same pass, often has the same ds and the negative vs to the
// bit (the same mean velocity and dispersion, the side running the other way): its weight is
// then exactly the negative of that one's, since tanh is odd to the bit (the library computes
// it on abs(x) and gives it x's sign; a test checks this) and the divisions and the difference
// only change sign.
inline double UpstreamWeights::sideWeight(int triangle, int side, double vs, double ds) {
    const int index = 3 * triangle + side;
    const std::uint64_t vsBits = std::bit_cast<std::uint64_t>(vs);
    const std::uint64_t dsBits = std::bit_cast<std::uint64_t>(ds);
    const int twin = twinSide_[index];
    if (twin >= 0) {
        const SideWeight& other = sideWeight_[twin];
        if (other.pass == weightPass_ && other.ds == dsBits &&
            other.vs == (vsBits ^ 0x8000000000000000ULL))
            return -other.weight;
    }
    const double w = 1.0 / std::tanh(vs / ds) - ds / vs;
    if (sharedLater_[index])
        sideWeight_[index] = {vsBits, dsBits, w, weightPass_};
    return w;
}

void UpstreamWeights::compute(const SoilContext& context, std::span<const double> velocityX,
                              std::span<const double> velocityZ,
                              std::span<const double> dispersionXX,
                              std::span<const double> dispersionZZ,
                              std::span<const double> dispersionXZ) {
    if (!twinsKnown_)
        findTwinSides(context);
    ++weightPass_;
    int triangle = 0;
    for (int e = 0; e < context.elementCount; ++e) {
        const SoilElement& element = context.elements[e];
        for (int t = 0; t < element.triangleCount; ++t, ++triangle) {
            const std::array<int, 3> corners = element.triangleCorners(t);
            for (int r = 0; r < 3; ++r) {
                const int from = corners[r];
                const int to = corners[(r + 1) % 3];
                const int position = r == 0 ? 2 : r - 1;
                double w = 0.0;
                const double vxm = (velocityX[from] + velocityX[to]) / 2.0;
                const double vzm = (velocityZ[from] + velocityZ[to]) / 2.0;
                if (std::abs(vxm) >= 1e-30 || std::abs(vzm) >= 1e-30) {
                    if (sideFlowFollows(triangle, r, vxm, vzm, element.sideAngle[t][r])) {
                        const double length = element.sideLength[t][r];
                        const double cs = element.sideCos[t][r];
                        const double sn = element.sideSin[t][r];
                        const double vtol = 0.001 * std::sqrt(vxm * vxm + vzm * vzm);
                        const double vs = length * (vzm * sn + vxm * cs);
                        const double dzz = (dispersionZZ[from] + dispersionZZ[to]) / 2.0;
                        const double dxz = (dispersionXZ[from] + dispersionXZ[to]) / 2.0;
                        const double dxx = (dispersionXX[from] + dispersionXX[to]) / 2.0;
                        const double ds =
                            2.0 * std::abs(dzz * sn * sn + 2.0 * dxz * sn * cs + dxx * cs * cs);
                        const double peclet = ds <= 0.0 ? 0.0 : std::abs(vs / ds);
                        if (ds >= 1e-30 && std::abs(vs) >= vtol && peclet <= 10.0) {
                            w = sideWeight(triangle, r, vs, ds);
                        } else if (std::abs(vs) < vtol) {
                            w = 0.0;
                        } else if (vs > vtol) {
                            w = 1.0;
                        } else if (vs < -vtol) {
                            w = -1.0;
                        }
                    }
                }
                weight_[triangle][position] = w;
            }
        }
    }
}

} // namespace tavo
