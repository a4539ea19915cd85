#include "soil/UpstreamWeights.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavo {
namespace {

// The upstream weighting's test of a side flow, with the exact atan2 throughout.
bool followsSideExactly(double vx, double vz, double sideAngle) {
    const double d = std::abs(std::atan2(vz, vx) - sideAngle);
    return d <= 0.314 || std::abs(d - 3.1416) <= 0.314;
}

TEST(UpstreamWeights, SideFlowTestAgreesWithTheExactDirectionEvenAtItsThresholds) {
    // Sides along the axes, the diagonals and odd directions; flows in every direction and
    // just either side of each threshold, down to a few units in the last place.
    const double sideAngles[] = {0.0,
                                 1.5707963267948966,
                                 -1.5707963267948966,
                                 3.141592653589793,
                                 -3.141592653589793,
                                 0.7853981633974483,
                                 -2.356194490192345,
                                 0.3217505543966422,
                                 2.819842099193151};
    const double offsets[] = {0.0, 1e-15, 1e-12, 1e-9, 1e-6, 1e-5, 5e-5, 9e-5, 1e-4, 2e-4, 1e-3};
    auto check = [&](double vx, double vz, double sideAngle) {
        ASSERT_EQ(UpstreamWeights::flowFollowsSide(vx, vz, sideAngle),
                  followsSideExactly(vx, vz, sideAngle))
            << "vx " << vx << ", vz " << vz << ", side " << sideAngle;
    };
    for (const double side : sideAngles) {
        for (const double centre : {0.0, 0.314, -0.314, 3.1416 - 0.314, 3.1416 + 0.314,
                                    -3.1416 + 0.314, -3.1416 - 0.314, 1.0, 2.0}) {
            for (const double offset : offsets) {
                for (const double sign : {1.0, -1.0}) {
                    const double direction = side + centre + sign * offset;
                    for (const double speed : {1e-20, 0.37, 5e3}) {
                        const double vx = speed * std::cos(direction);
                        const double vz = speed * std::sin(direction);
                        check(vx, vz, side);
                        check(std::nextafter(vx, 1.0), vz, side);
                        check(vx, std::nextafter(vz, -1.0), side);
                    }
                }
            }
        }
        // Flows along the axes, signed zeros among them.
        for (const double vx : {0.0, -0.0, 1.0, -1.0, 1e-30})
            for (const double vz : {0.0, -0.0, 1.0, -1.0, 1e-30})
                if (vx != 0.0 || vz != 0.0)
                    check(vx, vz, side);
    }
    // Flows in every direction, one hundredth of a degree apart.
    for (int k = -18000; k <= 18000; ++k)
        for (const double side : sideAngles)
            check(std::cos(k * 1.7453292519943296e-4), std::sin(k * 1.7453292519943296e-4), side);
}

// The upstream weights take a side's weight as the negative of its neighbour's where the two
// see the same flow the other way round: that needs tanh(-x) to be -tanh(x) to the bit.
TEST(UpstreamWeights, TanhIsOddToTheBitOverThePecletRange) {
    for (double x = 1e-20; x <= 10.0; x *= 1.0009)
        for (const double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 11.0)})
            ASSERT_EQ(std::tanh(-y), -std::tanh(y)) << "x " << y;
}

} // namespace
} // namespace tavo
