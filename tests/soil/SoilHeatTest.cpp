#include "soil/SoilHeat.hpp"

#include "soil/SoilGrid.hpp"

#include "soil/SoilSurfaceFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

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

// A uniform moist column under a surface temperature that follows a daily sine: below the
// surface the wave keeps its period, its amplitude falls as exp(-z / d) and it lags by z / d
// radians, with the damping depth d = sqrt(2 kappa / omega) of the column's conductivity over
// its heat capacity (the solution for a semi-infinite solid; the 100 cm column is seven
// damping depths deep).
TEST(SoilHeat, DailyWaveIsDampedAndDelayedAsInTheAnalyticSolution) {
    HeatFixture soil(100.0);
    soil.setWaterContent(0.25);
    SoilContext& c = *soil.context;
    const double mean = 25.0;
    const double amplitude = 2.0;
    for (int j = 0; j < c.columnCount; ++j)
        c.heatCode[c.boundaryNodes[j]] = HeatCode::FixedTemperature; // the surface follows the wave
    soil.heat->initialise({}, mean);

    constexpr int kStepsPerDay = 96;
    constexpr double kPi = 3.14159265358979323846;
    const double omega = 2.0 * kPi; // per day
    const int column = c.halfColumnCount / 2;
    std::vector<int> nodes; // one column of nodes from the surface down
    for (int n = 0; n < c.nodeCount; ++n)
        if (std::abs(soil.grid->nodeX(n) - soil.grid->nodeX(c.boundaryNodes[column])) < 1e-9)
            nodes.push_back(n);
    std::vector<double> sine(nodes.size(), 0.0), cosine(nodes.size(), 0.0);
    const int days = 8;
    for (int step = 1; step <= days * kStepsPerDay; ++step) {
        const double time = static_cast<double>(step) / kStepsPerDay;
        soil.hour(150, 0,
                  SurfaceFixture::stillNight(mean + amplitude * std::sin(omega * time), mean), {});
        soil.run(1, 1.0 / kStepsPerDay);
        if (step > (days - 1) * kStepsPerDay) // the last day, once the start has died out
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                const double t = soil.heat->temperature(nodes[i]) - mean;
                sine[i] += 2.0 * t * std::sin(omega * time) / kStepsPerDay;
                cosine[i] += 2.0 * t * std::cos(omega * time) / kStepsPerDay;
            }
    }
    const double surfaceAmplitude = std::hypot(sine[0], cosine[0]);
    const double surfacePhase = std::atan2(cosine[0], sine[0]);
    int checked = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const int n = nodes[i];
        const double z = -soil.grid->nodeZ(n);
        const double kappa = soil.heat->conductivity(n) / soil.heat->heatCapacity(n); // cm2/day
        const double d = std::sqrt(2.0 * kappa / omega);
        if (z < 5.0 || z > 1.5 * d)
            continue;
        const double damping = std::hypot(sine[i], cosine[i]) / surfaceAmplitude;
        const double lag = surfacePhase - std::atan2(cosine[i], sine[i]);
        EXPECT_NEAR(damping, std::exp(-z / d), 0.05 * std::exp(-z / d)) << "z " << z;
        EXPECT_NEAR(lag, z / d, 0.05 * z / d) << "z " << z;
        ++checked;
    }
    EXPECT_GE(checked, 3);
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
