#include "soil/RootZoneFixture.hpp"

#include "foundation/InputError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace tavo {
namespace {

using test::RootZoneFixture;

constexpr const char* kUptakeHeader =
    "Time       NO3_demand        supNO3       max_act_NO3     max_pas_NO3\n";

// A slab with roots that took up water in one step and a nitrate field rising with depth.
struct NitrateFixture : RootZoneFixture {
    NitrateFixture() {
        buildSlab();
        initialiseRoots();
        initialiseNitrate();
        for (int n = 0; n < context->nodeCount; ++n)
            nitrate->concentration(0, n) = 1e-4 * (1.0 - 0.01 * grid->nodeZ(n));
        roots->step(*grid, rootInputs(0.2, 0.0));
    }

    // The last line of "Z08.txt" as its five numbers.
    std::array<double, 5> lastLine() {
        nitrate->finish();
        std::istringstream in(dir.read("Z08.txt"));
        std::string line;
        std::string last;
        while (std::getline(in, line))
            last = line;
        std::array<double, 5> values{};
        std::istringstream fields(last);
        for (double& v : values)
            fields >> v;
        return values;
    }

    double passive() const {
        return overElements([&](int e) {
            const SoilElement& element = context->elements[e];
            const int n = element.isTriangle() ? 3 : 4;
            double c = 0.0;
            for (int k = 0; k < n; ++k)
                c += nitrate->concentration(0, element.corner[k]);
            return roots->uptakeRate(e) * (c / n);
        });
    }
};

TEST(SoilNitrate, WritesTheUptakeHeaderEvenWithoutASubStep) {
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseNitrate();
    f.nitrate->finish();
    EXPECT_EQ(f.dir.read("Z08.txt"), kUptakeHeader);
}

// A passive uptake that is a round-off residual is no uptake: without demand the largest active
// uptake is written as it is when nothing moves with the water, not as 0.
TEST(SoilNitrate, ResidualPassiveUptakeCountsAsNone) {
    std::array<std::array<double, 5>, 2> lines{};
    for (int k = 0; k < 2; ++k) {
        NitrateFixture f;
        f.roots->step(*f.grid, f.rootInputs(k == 0 ? 0.0 : 1e-13, 0.0));
        f.nitrate->uptake(0.0, *f.roots, f.water());
        lines[k] = f.lastLine();
    }
    EXPECT_EQ(lines[0][4], 0.0);
    EXPECT_GT(lines[1][4], 1e-19); // the residual passive uptake, g per day per cm of row
    EXPECT_LT(lines[1][4], 1e-15);
    EXPECT_GT(lines[0][3], 0.0);
    EXPECT_NEAR(lines[1][3], lines[0][3], 1e-6 * lines[0][3]);
}

TEST(SoilNitrate, PassiveUptakeAboveTheDemandIsScaledToTheDemand) {
    NitrateFixture f;
    const double passive = f.passive();
    ASSERT_GT(passive, 0.0);
    const double demand = passive; // halved for the half slab: below the passive uptake
    f.nitrate->uptake(demand, *f.roots, f.water());
    EXPECT_NEAR(f.nitrate->nitrateUptake(), demand, 1e-14 * demand);
    const auto line = f.lastLine();
    EXPECT_NEAR(line[1], demand / 2.0, 1e-5 * demand);
    EXPECT_EQ(line[3], 0.0);
    EXPECT_NEAR(line[4], passive, 1e-5 * passive);
}

// Below the passive uptake the roots take exactly the demand, so the uptake falls with it to none.
class UptakeBelowPassive : public testing::TestWithParam<double> {};
TEST_P(UptakeBelowPassive, FollowsTheDemandDownToZero) {
    NitrateFixture f;
    const double passive = f.passive();
    ASSERT_GT(passive, 0.0);
    const double demand = GetParam() * passive; // per row; the half slab serves half of it
    f.nitrate->uptake(demand, *f.roots, f.water());
    EXPECT_NEAR(f.nitrate->nitrateUptake(), demand, 1e-14 * passive);
    for (int e = 0; e < f.context->elementCount; ++e)
        EXPECT_GE(f.nitrate->elementUptake(0, e), 0.0);
    if (GetParam() == 0.0) {
        for (int e = 0; e < f.context->elementCount; ++e)
            EXPECT_EQ(f.nitrate->elementUptake(0, e), 0.0) << "element " << e;
    }
}
INSTANTIATE_TEST_SUITE_P(SoilNitrate, UptakeBelowPassive,
                         testing::Values(1.5, 1.0, 0.25, 1e-6, 0.0));

TEST(SoilNitrate, ActiveUptakeMeetsADemandBetweenPassiveAndMaximum) {
    NitrateFixture f;
    const double passive = f.passive();
    f.nitrate->uptake(1e9, *f.roots, f.water()); // learn the maximum active uptake
    const double maxActive = f.lastLine()[3];
    ASSERT_GT(maxActive, 0.0);
    const double demand = 2.0 * (passive + 0.5 * maxActive);
    f.nitrate->uptake(demand, *f.roots, f.water());
    EXPECT_NEAR(f.nitrate->nitrateUptake(), demand, 1e-12 * demand);
    // Only elements above the common threshold take up more than their passive share.
    for (int e = 0; e < f.context->elementCount; ++e)
        EXPECT_GE(f.nitrate->elementUptake(0, e), 0.0);
}

TEST(SoilNitrate, DemandBeyondTheRootsTakesTheMaximumEverywhere) {
    NitrateFixture f;
    const double passive = f.passive();
    f.nitrate->uptake(1e9, *f.roots, f.water());
    const auto line = f.lastLine();
    const double expected = 2.0 * (passive + line[3]);
    EXPECT_NEAR(f.nitrate->nitrateUptake(), expected, 1e-5 * expected);
    for (int e = 0; e < f.context->elementCount; ++e) {
        const double rootDensity =
            f.roots->youngRootLength(e) / f.context->elements[e].area + f.roots->oldRootDensity(e);
        if (rootDensity > 0.0) {
            EXPECT_GT(f.nitrate->elementUptake(0, e), 0.0) << "element " << e;
        }
    }
}

// Total solute in the slab: each node's lumped third of its triangles' areas.
double slabTotal(const RootZoneFixture& f) {
    double total = 0.0;
    for (int n = 0; n < f.context->nodeCount; ++n)
        total += f.grid->nodeArea(n) / 3.0 * f.waterContent[n] * f.nitrate->concentration(0, n);
    return total;
}

TEST(SoilNitrate, DiffusionWithoutFlowConservesTheSoluteAndLeavesNoCourantLimit) {
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseNitrate();
    // Hydrostatic heads: no flow, diffusion only.
    for (int n = 0; n < f.context->nodeCount; ++n) {
        f.head[n] = f.headOld[n] = -200.0 - f.grid->nodeZ(n);
        const double x = f.grid->nodeX(n);
        f.nitrate->concentration(0, n) = x > -15.0 && f.grid->nodeZ(n) > -10.0 ? 1e-3 : 1e-5;
    }
    f.context->timeStep.stepLength = 0.01;
    const double before = slabTotal(f);
    const double peak =
        f.nitrate->concentration(0, f.context->boundaryNodes[f.context->columnCount - 1]);
    for (int i = 0; i < 20; ++i)
        f.nitrate->transport(*f.grid, f.water(), f.boundary());
    EXPECT_NEAR(slabTotal(f), before, 1e-12 * before);
    EXPECT_EQ(f.context->timeStep.maxStepByProcess[1], 1e30);
    const double after =
        f.nitrate->concentration(0, f.context->boundaryNodes[f.context->columnCount - 1]);
    EXPECT_LT(after, peak); // the peak spreads out
}

// Nitrate taken up by the elements over the sub-step, g per cm of row of the slab.
double slabUptake(const RootZoneFixture& f) {
    double uptake = 0.0;
    for (int e = 0; e < f.context->elementCount; ++e)
        uptake += f.nitrate->elementUptake(0, e) * f.context->elements[e].area;
    return uptake * f.context->timeStep.stepLength;
}

// A demand far beyond the roots, over a long sub-step, next to a node without nitrate: the uptake
// is cut to what the nodes hold, no node goes negative, and the slab loses exactly the uptake
// that is booked and reported.
TEST(SoilNitrate, UptakeTakesNoMoreThanTheNodesHold) {
    NitrateFixture f;
    for (int n = 0; n < f.context->nodeCount; ++n)
        f.head[n] = f.headOld[n] = -200.0 - f.grid->nodeZ(n); // no flow
    const int emptied = f.context->boundaryNodes[f.context->columnCount - 1] + 1;
    f.nitrate->concentration(0, emptied) = 0.0;
    f.nitrate->uptake(1e9, *f.roots, f.water());
    f.context->timeStep.stepLength = 30.0; // days
    const double asked = slabUptake(f);
    ASSERT_GT(asked, 0.0);
    const double before = slabTotal(f);
    f.nitrate->startHour();
    f.nitrate->transport(*f.grid, f.water(), f.boundary());
    const double taken = slabUptake(f);
    EXPECT_LT(taken, asked);
    EXPECT_GT(taken, 0.0);
    for (int n = 0; n < f.context->nodeCount; ++n)
        EXPECT_GE(f.nitrate->concentration(0, n), 0.0) << "node " << n;
    EXPECT_NEAR(slabTotal(f), before - taken, 1e-12 * before);
    // Half a row spacing: the reported uptake is twice the slab's.
    EXPECT_NEAR(f.nitrate->nitrateUptake() * 30.0, 2.0 * taken, 1e-12 * taken);
    EXPECT_NEAR(f.nitrate->hourUptake(), 2.0 * taken, 1e-12 * taken);
}

TEST(SoilNitrate, FlowSetsTheCourantLimit) {
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseNitrate();
    std::vector<double> down(kMaxNodes, -2.0); // cm/day
    SoilWaterState w = f.water();
    w.fluxZ = down;
    w.fluxZOld = down;
    f.context->timeStep.stepLength = 0.001;
    f.nitrate->transport(*f.grid, w, f.boundary());
    double limit = 1e30;
    for (int e = 0; e < f.context->elementCount; ++e)
        for (int t = 0; t < f.context->elements[e].triangleCount; ++t)
            limit = std::min(limit, 0.5 * f.context->elements[e].sideZ[t] / (2.0 / 0.3));
    EXPECT_DOUBLE_EQ(f.context->timeStep.maxStepByProcess[1], limit);
}

TEST(SoilNitrate, RejectsMoreSolutesThanItHolds) {
    RootZoneFixture f;
    f.buildSlab();
    f.context->soluteCount = kMaxSolutes + 1;
    EXPECT_THROW(f.initialiseNitrate(), InputError);
}

} // namespace
} // namespace tavo
