/*
 * Checks oxygen concentration, air content and gas diffusivity on the mesh of the surface fixture.
 * Each test builds its own GasFixture, so nothing carries over between them. The stepping tests
 * set a water content, apply one hour of surface conditions and set a step length before the first
 * gas step; the diffusivity cases call the formulas directly.
 */
#include "soil/SoilGas.hpp"

#include "soil/SoilHeat.hpp"

#include "soil/SoilSurfaceFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tavo {
namespace {

using test::SurfaceFixture;

constexpr double kAtmosphere = 0.0002625;

struct GasFixture : SurfaceFixture {
    std::unique_ptr<SoilHeat> heat;
    std::unique_ptr<SoilGas> gas;
    GasFixture() {
        // The base class is complete before this body runs, so context and grid can already be
        // dereferenced here.
        heat = std::make_unique<SoilHeat>(*context, *grid);
        heat->initialise({}, 20.0);
        gas = std::make_unique<SoilGas>(*context, *grid);
        gas->initialise();
    }
};

// With no sinks, soil air in equilibrium with the atmosphere stays there.
TEST(SoilGas, OxygenStaysAtTheAtmosphericConcentrationWithoutSinks) {
    GasFixture soil;
    soil.setWaterContent(0.25);
    soil.hour(150, 0, SurfaceFixture::stillNight(25, 20), {});
    soil.context->timeStep.stepLength = 0.01;
    for (int i = 0; i < 50; ++i) {
        // Gas goes first and is handed the heat state left by the previous pass; heat then
        // advances for the next one.
        soil.gas->step(*soil.water, *soil.heat, *soil.boundary);
        soil.heat->step(*soil.water, *soil.boundary);
    }
    for (int n = 0; n < soil.context->nodeCount; ++n)
        EXPECT_NEAR(soil.gas->gasConcentration(0, n), kAtmosphere, 1e-15) << "node " << n;
}

TEST(SoilGas, AirContentFollowsTheWaterContentAboveTheMinimum) {
    GasFixture soil;
    soil.setWaterContent(0.3);
    soil.hour(150, 0, SurfaceFixture::stillNight(20, 20), {});
    soil.context->timeStep.stepLength = 0.01;
    soil.gas->step(*soil.water, *soil.heat, *soil.boundary);
    // thetaS of the fixture's layer is 0.45.
    EXPECT_DOUBLE_EQ(soil.gas->airContent(0), 0.45 - 0.3 + 0.04);
    EXPECT_DOUBLE_EQ(soil.gas->airContentOld(0), 0.45 - 0.3 + 0.04);
}

struct DiffusivityCase {
    const char* name;
    double theta;       // water content
    double temperature; // degrees C
    double expected;    // cm2/day
};
class GasDiffusivity : public testing::TestWithParam<DiffusivityCase> {};
TEST_P(GasDiffusivity, DependsOnTheAirAboveTheThreshold) {
    GasFixture soil;
    const auto& p = GetParam();
    const double air = soil.gas->airFilledPorosity(0, p.theta);
    // The tolerance is relative above 1 and absolute below it, so cases expecting 0 keep some
    // room. At theta 0.29 the air is 0.45 - 0.29 + 0.04 = 0.20 and the result about 219.9 at 0
    // degrees; at theta 0.39 the air is 0.10 and nothing diffuses.
    EXPECT_NEAR(soil.gas->diffusivity(0, 0, air, p.temperature), p.expected,
                1e-9 * std::max(1.0, p.expected));
}
// thetaS = 0.45; air = 0.45 - theta + 0.04 at least 0.04.
INSTANTIATE_TEST_SUITE_P(
    SoilGas, GasDiffusivity,
    testing::Values(DiffusivityCase{"Saturated", 0.45, 20, 0.0},
                    DiffusivityCase{"Oversaturated", 0.5, 20, 0.0},
                    DiffusivityCase{"AirAtTheThreshold", 0.39, 20, 0.0},
                    DiffusivityCase{"MoistAtZeroDegrees", 0.29, 0, 0.2 * 18325.0 * 0.06},
                    DiffusivityCase{"MoistAtTwentyDegrees", 0.29, 20,
                                    0.2 * 18325.0 * 0.06 * (20 / 273.15 + 1) * (20 / 273.15 + 1)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavo
