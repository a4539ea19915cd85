#include "soil/SoilHeat.hpp"

#include "soil/SoilGrid.hpp"

#include "soil/SoilSurfaceFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tavo {
namespace {

using test::SurfaceFixture;

struct HeatFixture : SurfaceFixture {
    std::unique_ptr<SoilHeat> heat;
    explicit HeatFixture(double depth = 50.0) : SurfaceFixture(depth) {
        heat = std::make_unique<SoilHeat>(*context, *grid);
        heat->initialise({}, 20.0);
    }
    void run(int steps, double stepLength) {
        context->timeStep.stepLength = stepLength;
        for (int i = 0; i < steps; ++i)
            heat->step(*water, *boundary);
    }
};

TEST(SoilHeat, StartsAtTheDeepSoilTemperature) {
    HeatFixture soil;
    for (int n = 0; n < soil.context->nodeCount; ++n)
        EXPECT_EQ(soil.heat->temperature(n), 20.0);
}

// Without water flux or evaporation and with a constant air temperature the profile becomes the
// steady one-dimensional conduction profile: linear in depth from the deep soil temperature at
// the bottom to a surface value where conduction balances the surface exchange. (The
// conductivity grows with temperature; a small difference keeps the profile's bend small.)
TEST(SoilHeat, ConvergesToTheSteadyConductionProfile) {
    HeatFixture soil;
    soil.setWaterContent(0.25);
    const double air = 23.0;
    const double deep = 20.0;
    soil.hour(150, 0, SurfaceFixture::stillNight(air, deep), {});
    soil.run(2000, 0.25);

    const SoilContext& c = *soil.context;
    const double depth = 50.0;
    double conductivity = 0.0;
    for (int n = 0; n < c.nodeCount; ++n)
        conductivity += soil.heat->conductivity(n) / c.nodeCount;
    // Surface exchange in cal/cm2/day/degree.
    const double exchange = soil.boundary->heatCoefficient(0) / 4.1856;
    const double surface =
        (exchange * air + conductivity / depth * deep) / (exchange + conductivity / depth);
    for (int j = 0; j < c.columnCount; ++j)
        EXPECT_EQ(soil.heat->temperature(c.boundaryNodes[c.columnCount + j]), deep);
    for (int n = 0; n < c.nodeCount; ++n) {
        const double z = soil.grid->nodeZ(n);
        const double expected = surface + (surface - deep) * z / depth;
        EXPECT_NEAR(soil.heat->temperature(n), expected, 0.005) << "node " << n << " z " << z;
    }
    EXPECT_GT(air - surface, 0.1); // conduction holds the surface below the air
}

// Heat moves down from a warm surface but the temperature never overshoots the range of the
// boundary temperatures.
TEST(SoilHeat, WarmingFromTheSurfaceStaysWithinTheBoundaryTemperatures) {
    HeatFixture soil;
    soil.setWaterContent(0.3);
    soil.hour(150, 0, SurfaceFixture::stillNight(35.0, 20.0), {});
    soil.run(24, 1.0 / 24.0);
    const SoilContext& c = *soil.context;
    const int surface = c.boundaryNodes[0];
    EXPECT_GT(soil.heat->temperature(surface), 21.0);
    for (int n = 0; n < c.nodeCount; ++n) {
        EXPECT_GE(soil.heat->temperature(n), 20.0 - 1e-9);
        EXPECT_LE(soil.heat->temperature(n), 35.0);
    }
}

// Dry soil conducts less than wet soil, and both stay finite.
TEST(SoilHeat, DrySoilConductsLessThanWetSoil) {
    HeatFixture soil;
    soil.setWaterContent(1e-30);
    soil.heat->updateConductivity(*soil.water);
    const double dry = soil.heat->conductivity(0);
    soil.setWaterContent(0.4);
    soil.heat->updateConductivity(*soil.water);
    const double wet = soil.heat->conductivity(0);
    EXPECT_TRUE(std::isfinite(dry));
    EXPECT_GT(dry, 0.0);
    EXPECT_GT(wet, dry);
}

} // namespace
} // namespace tavo
