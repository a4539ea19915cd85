#include "soil/SoilWater.hpp"

#include "foundation/ModelStop.hpp"
#include "hub/EntryPoint.hpp"

#include "soil/SoilFixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tavo {
namespace {

using test::GridFixture;
using test::gridText;
using test::layerLine;

constexpr double kCm = 1.0 / 2.54;

// A flat half slab of 50 cm, 300 cm deep, and its water state.
struct WaterFixture : GridFixture {
    std::unique_ptr<SoilWater> water;
    std::vector<std::string> warnings;

    explicit WaterFixture(double depth = 300,
                          const std::string& gridFile = gridText(1, 0, 0, 0, 0, 2 * kCm,
                                                                 10 * kCm)) {
        build(gridFile,
              "2\n" + layerLine(40) + layerLine(depth, "0.06 0.42 0.04 0.44 0.03 1.8 30 5 0.38"),
              100.0);
        water = std::make_unique<SoilWater>(*context, *grid);
    }
    void initialise(const std::vector<std::pair<double, double>>& profile = {}) {
        water->initialise(
            static_cast<int>(profile.size()),
            [profile](double depth) {
                for (const auto& [pairDepth, value] : profile)
                    if (pairDepth >= depth)
                        return value;
                return -1.0;
            },
            [this](std::string_view text) { warnings.emplace_back(text); });
    }
    // Total water of the slab as the lumped mass matrix counts it (cm2 per cm of row).
    double storage() const {
        double total = 0.0;
        for (int n = 0; n < context->nodeCount; ++n)
            total += grid->nodeArea(n) / 3 * water->waterContentNew(n);
        return total;
    }
    // Sets the surface flux the boundary module would set: rate in cm/day, positive into
    // the soil.
    void setSurfaceInflow(double rate) {
        SoilContext& s = *context;
        for (int j = 0; j < s.columnCount; ++j) {
            s.netSurfaceFlux[j] = -rate;
            s.nodalFlux[s.boundaryNodes[j]] = -grid->boundaryWidth(j) * s.netSurfaceFlux[j];
            s.waterCode[s.boundaryNodes[j]] = WaterCode::SurfaceFlux;
        }
    }
    double boundaryInflow() const {
        double total = 0.0;
        for (int j = 0; j < context->boundaryNodeCount; ++j)
            total += context->nodalFlux[context->boundaryNodes[j]];
        return total;
    }
    // Runs the water step alone with a constant requested step; returns the inflow (cm2).
    double run(double duration, double step) {
        SoilTimeStep& ts = context->timeStep;
        double inflow = 0.0;
        const double end = ts.soilTime + duration;
        while (ts.soilTime < end - 1e-12) {
            ts.stepLength = std::min(step, end - ts.soilTime);
            ts.soilTime += ts.stepLength;
            // Free-drainage fluxes are set inside the step; count them afterwards.
            water->step();
            inflow += boundaryInflow() * ts.stepLength;
        }
        return inflow;
    }
};

TEST(SoilWater, DefaultStartIsHydrostaticWithATableAt300Cm) {
    WaterFixture f(250);
    f.initialise();
    const SoilContext& s = *f.context;
    const int surface = s.boundaryNodes[0];
    EXPECT_EQ(f.water->headNew(surface), -300.0);
    const int bottom = s.boundaryNodes[s.columnCount];
    EXPECT_EQ(f.water->headNew(bottom), -50.0);
    EXPECT_TRUE(f.warnings.empty());
    EXPECT_EQ(s.timeStep.maxStepByProcess[1], 1.0);
    // No gradient of total head: no flux.
    for (int n = 0; n < s.nodeCount; ++n) {
        EXPECT_NEAR(f.water->fluxX(n), 0.0, 1e-9);
        EXPECT_NEAR(f.water->fluxZ(n), 0.0, 1e-9);
    }
}

// A profile reaching 300 cm or deeper starts in equilibrium with a table 100 cm below its bottom:
// every node unsaturated, none at the table, and still no flux.
TEST(SoilWater, DeepDefaultStartKeepsEveryNodeAboveTheTable) {
    WaterFixture f(350);
    f.initialise();
    const SoilContext& s = *f.context;
    const int surface = s.boundaryNodes[0];
    EXPECT_EQ(f.water->headNew(surface), -450.0);
    const int bottom = s.boundaryNodes[s.columnCount];
    EXPECT_EQ(f.water->headNew(bottom), -100.0);
    for (int n = 0; n < s.nodeCount; ++n) {
        EXPECT_LT(f.water->headNew(n), 0.0);
        EXPECT_GT(f.water->capacity(n), 0.0);
        EXPECT_LT(f.water->waterContentNew(n), 0.42);
    }
    EXPECT_TRUE(f.warnings.empty());
    EXPECT_EQ(s.timeStep.maxStepByProcess[1], 1.0);
    // No gradient of total head: no flux.
    for (int n = 0; n < s.nodeCount; ++n) {
        EXPECT_NEAR(f.water->fluxX(n), 0.0, 1e-9);
        EXPECT_NEAR(f.water->fluxZ(n), 0.0, 1e-9);
    }
}

// Start heads of a clamped profile: the head of the effective saturation at -300 cm (too
// wet) or -15000 cm (too dry) of the node's layer.
enum class Clamp { None, Wet, Dry };
struct InitialProfileCase {
    const char* name;
    double topContent;
    Clamp topClamp;
    double deepContent;
    Clamp deepClamp;
    std::vector<std::string> warnings;
};
class InitialProfile : public testing::TestWithParam<InitialProfileCase> {};
TEST_P(InitialProfile, IsClampedAndWarnedAboutOncePerDirection) {
    const auto& c = GetParam();
    WaterFixture f;
    // Pairs cover the upper layer (to 40 cm) and the next 60 cm; deeper nodes start at
    // equilibrium.
    f.initialise({{40, c.topContent}, {100, c.deepContent}});
    EXPECT_EQ(f.warnings, c.warnings);
    const SoilContext& s = *f.context;
    for (int n = 0; n < s.nodeCount; ++n) {
        const double depth = -f.grid->nodeZ(n);
        const HydraulicFunctions& h = f.water->hydraulics(f.grid->nodeLayer(n));
        const double head = f.water->headOld(n);
        const Clamp clamp = depth <= 40 ? c.topClamp : c.deepClamp;
        const double theta = depth <= 40 ? c.topContent : c.deepContent;
        // Below the pairs: equilibrium with the table 100 cm below the 300 cm profile.
        if (depth > 100)
            EXPECT_EQ(head, -400 + depth);
        else if (clamp == Clamp::Wet)
            EXPECT_EQ(head, h.headFromSaturation(h.effectiveSaturation(h.waterContentAt(-300))));
        else if (clamp == Clamp::Dry)
            EXPECT_EQ(head, h.headFromSaturation(h.effectiveSaturation(h.waterContentAt(-15000))));
        else
            EXPECT_EQ(head, h.headFromSaturation(h.effectiveSaturation(theta)));
        EXPECT_EQ(f.water->headNew(n), head);
        EXPECT_EQ(f.water->waterContentOld(n), h.waterContentAt(head));
    }
}
INSTANTIATE_TEST_SUITE_P(
    SoilWater, InitialProfile,
    testing::Values(
        InitialProfileCase{
            "TooWet", 0.44, Clamp::Wet, 0.41, Clamp::Wet, {"Initial water content too high"}},
        InitialProfileCase{
            "TooDry", 0.02, Clamp::Dry, 0.01, Clamp::Dry, {"Initial water content too low"}},
        InitialProfileCase{"Both",
                           0.01,
                           Clamp::Dry,
                           0.43,
                           Clamp::Wet,
                           {"Initial water content too high", "Initial water content too low"}},
        InitialProfileCase{"InRange", 0.15, Clamp::None, 0.09, Clamp::None, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoilWater, HydrostaticProfileWithoutBoundaryFluxStaysPut) {
    WaterFixture f;
    f.initialise();
    SoilContext& s = *f.context;
    for (int j = s.columnCount; j < s.boundaryNodeCount; ++j)
        s.waterCode[s.boundaryNodes[j]] = WaterCode::None; // closed bottom
    const double before = f.storage();
    f.run(1.0 / 24, 0.005);
    EXPECT_EQ(f.water->iterationCount(), 0);
    // The 300 cm profile starts in equilibrium with a table at 400 cm.
    for (int n = 0; n < s.nodeCount; ++n)
        EXPECT_NEAR(f.water->headNew(n), -400 - f.grid->nodeZ(n), 1e-6);
    EXPECT_NEAR(f.storage(), before, 1e-9 * before);
}

TEST(SoilWater, WettingConservesWater) {
    WaterFixture f;
    f.initialise({{300, 0.2}});
    f.setSurfaceInflow(5.0); // cm/day
    const double before = f.storage();
    const double inflow = f.run(0.25, 0.002);
    const double gain = f.storage() - before;
    EXPECT_GT(inflow, 0.9 * 5.0 * 50 * 0.25);
    EXPECT_NEAR(gain, inflow, 0.005 * inflow);
}

TEST(SoilWater, DryingSurfaceIsHeldAtTheLimitingHeadAndReleasedByRain) {
    WaterFixture f;
    f.initialise({{300, 0.08}});
    SoilContext& s = *f.context;
    f.setSurfaceInflow(-200.0); // strong evaporation demand
    f.run(0.5, 0.001);
    const int surface = s.boundaryNodes[2];
    EXPECT_EQ(s.waterCode[surface], WaterCode::SurfaceHead);
    EXPECT_EQ(f.water->headNew(surface), 0.999 * -100000);
    // Rain: the node returns to flux control.
    for (int j = 0; j < s.columnCount; ++j)
        s.netSurfaceFlux[j] = -10.0;
    f.run(0.001, 0.001);
    EXPECT_EQ(s.waterCode[surface], WaterCode::SurfaceFlux);
}

// A surface node held at the limiting head returns to flux control every hour with the hour's
// potential flux. When the sub-step converges in the very iteration that holds it again, its
// nodal flux is still that potential flux, not the smaller flux the held head drew, so the water
// balance books more evaporation than the soil lost; later sub-steps book the drawn flux. This
// is why the balance drifts while the surface is dry; the arithmetic is kept as it is.
TEST(SoilWater, SubStepThatHoldsTheSurfaceAgainKeepsThePotentialFlux) {
    constexpr double kHour = 1.0 / 24; // d
    WaterFixture f;
    f.initialise({{300, 0.08}});
    SoilContext& s = *f.context;
    f.setSurfaceInflow(-200.0);
    f.run(0.5, 0.001);
    f.run(kHour, kHour);
    const int surface = s.boundaryNodes[2];
    ASSERT_EQ(s.waterCode[surface], WaterCode::SurfaceHead);
    const double drawn = s.nodalFlux[surface]; // what the held surface delivers, cm2/day

    // The next hour: flux control again, with a demand half as large again as that.
    f.setSurfaceInflow(1.5 * drawn / f.grid->boundaryWidth(2));
    const double potential = s.nodalFlux[surface];
    const double before = f.storage();
    const double bookedInflow = f.run(kHour, kHour);
    ASSERT_EQ(s.waterCode[surface], WaterCode::SurfaceHead);
    EXPECT_EQ(s.nodalFlux[surface], potential);
    EXPECT_LT(before - f.storage(), 0.8 * -bookedInflow);

    f.run(kHour, kHour);
    EXPECT_EQ(s.waterCode[surface], WaterCode::SurfaceHead);
    EXPECT_NEAR(s.nodalFlux[surface], drawn, 0.05 * std::abs(drawn));
}

TEST(SoilWater, FailedSubStepIsRetriedAtAThird) {
    WaterFixture f;
    f.initialise({{300, 0.08}});
    SoilContext& s = *f.context;
    f.setSurfaceInflow(500.0);
    SoilTimeStep& ts = s.timeStep;
    ts.soilTime = 100.5;
    ts.stepLength = 0.5;
    ts.soilTime += ts.stepLength;
    f.water->step();
    EXPECT_LT(ts.stepLength, 0.5);
    double expected = 0.5;
    while (expected > ts.stepLength * 1.0000001)
        expected /= 3;
    EXPECT_DOUBLE_EQ(ts.stepLength, expected);
    EXPECT_EQ(ts.preferredStep, ts.stepLength);
    EXPECT_DOUBLE_EQ(ts.soilTime, 100.5 + ts.stepLength);
    EXPECT_LT(f.water->iterationCount(), 20);
}

TEST(SoilWater, FlowThatCannotBeSolvedAtTheSmallestStepStopsTheRun) {
    WaterFixture f;
    f.initialise({{300, 0.08}});
    SoilContext& s = *f.context;
    f.setSurfaceInflow(1e7);
    SoilTimeStep& ts = s.timeStep;
    ts.minStep = ts.stepLength = 0.5; // every attempt is at the smallest step
    ts.soilTime = 101.0;
    try {
        f.water->step();
        FAIL() << "converged with " << f.water->iterationCount() << " solves";
    } catch (const ModelStop& stop) {
        EXPECT_EQ(stop.exitStatus(), kExitModelStop);
        EXPECT_NE(std::string(stop.what()).find("does not converge"), std::string::npos);
    }
}

} // namespace
} // namespace tavo
