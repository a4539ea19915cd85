/*
 * Pins tortuosity at a nearly saturated, a moderate and an extremely dry pressure head.
 */
#include "soil/SoluteTransport.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavo {
namespace {

TEST(SoluteTransport, TortuosityFollowsThePressureHead) {
    EXPECT_EQ(SoluteTransport::tortuosity(-0.1), 0.67);
    EXPECT_DOUBLE_EQ(SoluteTransport::tortuosity(-100.0), 0.59 - 0.12 * 2.0);
    // With log10 of the suction, the line above would give 0.59 - 0.12 * 6 = -0.13; zero is
    // required instead.
    EXPECT_EQ(SoluteTransport::tortuosity(-1e6), 0.0);
}

} // namespace
} // namespace tavo
