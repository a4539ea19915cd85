/*
 * Steps the root model once on a small soil slab and compares masses, growth factors and water
 * uptake with values worked out in the tests. A test builds the slab, places the initial roots,
 * overwrites the head, conductivity, temperature or oxygen fields where it needs to, and then
 * calls step with a transpiration rate and a carbon supply. Roots must be placed before the step,
 * and masses that serve as a baseline are read before it, because the step changes them in place.
 * Boolean flags and counters make sure that each branch under test is really reached.
 */
#include "soil/RootZoneFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavo {
namespace {

using test::RootZoneFixture;

// Mean of a node field over the corners of an element.
double cornerMean(const RootZoneFixture& f, int e, const std::vector<double>& field) {
    const SoilElement& element = f.context->elements[e];
    const int n = element.isTriangle() ? 3 : 4;
    double sum = 0.0;
    for (int k = 0; k < n; ++k)
        sum += field[element.corner[k]];
    return sum / n;
}

// Plain sum without area weighting, so differences before and after a step are absolute root mass
// of the slab.
double totalRootMass(const RootZoneFixture& f) {
    double sum = 0.0;
    for (int e = 0; e < f.context->elementCount; ++e)
        sum += f.roots->rootMass(e);
    return sum;
}

TEST(SoilRoots, StartWithRootsNearTheRowOnly) {
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseRoots();
    const int cellColumns = f.context->columnCount - 1;
    int rooted = 0;
    for (int r = 0; r < f.context->rowCount - 1; ++r) {
        for (int c = 0; c < cellColumns; ++c) {
            const int e = f.grid->elementAt(r, c);
            // A grid of R node rows has R - 1 cell rows, so r <= R - 4 leaves the two deepest cell
            // rows without roots: with 10 node rows, cell rows 0 to 6 are rooted and 7 and 8 are
            // not.
            const bool nearRow =
                c >= f.context->halfColumnCount - 3 && r <= f.context->rowCount - 4;
            if (nearRow) {
                EXPECT_GT(f.roots->rootMass(e), 0.0) << "cell " << r << "," << c;
                ++rooted;
            } else {
                EXPECT_EQ(f.roots->rootMass(e), 0.0) << "cell " << r << "," << c;
            }
            // All initial mass counts as young roots at 9e-5 per unit length, so a mass of 9e-4
            // gives a length of 10 and a rootless cell gives 0.
            EXPECT_DOUBLE_EQ(f.roots->youngRootLength(e), f.roots->rootMass(e) / 9e-5);
        }
    }
    EXPECT_GT(rooted, 0);
    EXPECT_EQ(f.roots->rootWeight(), 0.12);
}

TEST(SoilRoots, DoNothingBeforeThePlantStands) {
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseRoots();
    // Demand and supply are both non-zero, so the zero plant height alone must hold back growth
    // and uptake.
    RootInputs in = f.rootInputs(0.5, 1.0);
    in.plantHeight = 0.0;
    const double mass = totalRootMass(f);
    f.roots->step(*f.grid, in);
    EXPECT_EQ(totalRootMass(f), mass);
    EXPECT_EQ(f.roots->rootWeight(), 0.12);
    for (int e = 0; e < f.context->elementCount; ++e)
        EXPECT_EQ(f.roots->uptakeRate(e), 0.0);
}

struct GrowthFactorCase {
    double temperature;
    double oxygen;
    double expected;
};
class RootGrowthFactor : public testing::TestWithParam<GrowthFactorCase> {};

TEST_P(RootGrowthFactor, IsTheSmallestOfWaterTemperatureAndOxygen) {
    const auto& c = GetParam();
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseRoots();
    // Uniform fields make every element's mean equal to the case value, so one expected factor
    // holds for the whole slab. The factor is computed even though the carbon supply is zero.
    std::fill(f.temperature.begin(), f.temperature.end(), c.temperature);
    std::fill(f.oxygen.begin(), f.oxygen.end(), c.oxygen);
    f.roots->step(*f.grid, f.rootInputs(0.1, 0.0));
    // Water does not limit at -0.5 bar in a soil of bulk density 1.4.
    for (int e = 0; e < f.context->elementCount; ++e)
        EXPECT_NEAR(f.roots->growthFactor(e), c.expected, 1e-12);
}

// Temperature enters as a ratio to 25: 30 / 25 = 1.2 and 12.5 / 25 = 0.5 are the bases of the
// powers. Oxygen of 0.0001 gives 0.06 * 7.14 = 0.4284; the factor is full at 0.0002, reaches zero
// at 2.5e-5 and must not turn negative below that.
INSTANTIATE_TEST_SUITE_P(
    Roots, RootGrowthFactor,
    testing::Values(GrowthFactorCase{25.0, 0.0003, 1.0},
                    GrowthFactorCase{30.0, 0.0003, std::pow(1.2, -15.4)}, // about 0.06
                    GrowthFactorCase{12.5, 0.0003, std::pow(0.5, 3.66)},
                    GrowthFactorCase{0.0, 0.0003, 0.0}, GrowthFactorCase{-3.0, 0.0003, 0.0},
                    GrowthFactorCase{25.0, 0.0002, 1.0},
                    GrowthFactorCase{25.0, 0.0001, (0.08 - 0.02) * 7.14},
                    GrowthFactorCase{25.0, 2.5e-5, 0.0}, GrowthFactorCase{25.0, 2.4e-5, 0.0}));

TEST(SoilRoots, TemperatureFactorAtThirtyDegreesIsAboutSixPercent) {
    EXPECT_NEAR(std::pow(1.2, -15.4), 0.06, 0.001);
}

// Heads drying towards the surface and towards the middle of the rows, with a region beyond
// -15 bar and a region without conductivity.
void setUnevenSoil(RootZoneFixture& f) {
    for (int n = 0; n < f.context->nodeCount; ++n) {
        const double x = f.grid->nodeX(n);
        const double z = f.grid->nodeZ(n);
        // At x = 10 and z = -20 this gives -300 - 160 - 200 = -660 cm. The two depth rules below
        // overwrite single nodes, so elements across a limit get mixed corners.
        f.head[n] = -300.0 + 8.0 * z - 20.0 * x;
        if (z > -8.0)
            f.head[n] = -20000.0;
        if (z < -30.0)
            f.conductivity[n] = 0.0;
    }
}

TEST(SoilRoots, DryOrNonConductingElementsTakeUpNothingAndTheRestMeetsTheDemand) {
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseRoots();
    setUnevenSoil(f);
    f.roots->step(*f.grid, f.rootInputs(0.002, 0.0));
    int excluded = 0;
    int taking = 0;
    for (int e = 0; e < f.context->elementCount; ++e) {
        // The factor 0.001 turns cm of head into bar. Activity depends on the corner mean: two
        // corners at -20000 and two at -400 average -10200 cm, or -10.2 bar, which still counts as
        // active. Conductivity excludes an element only when its mean is exactly zero.
        const double potential = 0.001 * cornerMean(f, e, f.head);
        const bool inactive = potential <= -15.0 || cornerMean(f, e, f.conductivity) == 0.0;
        if (inactive) {
            EXPECT_EQ(f.roots->uptakeRate(e), 0.0) << "element " << e;
            ++excluded;
        } else if (f.roots->uptakeRate(e) > 0.0) {
            ++taking;
        }
        EXPECT_GE(f.roots->uptakeRate(e), 0.0);
    }
    EXPECT_GT(excluded, 0);
    EXPECT_GT(taking, 1);
    // The slab covers half a row spacing, so it carries half of the row's demand. The active
    // elements must supply all of it, whatever the excluded ones would have taken.
    const double demand = 0.002 * f.context->rowSpacing * 0.5;
    EXPECT_DOUBLE_EQ(f.roots->transpirationDemand(), demand);
    const double total = f.overElements([&](int e) { return f.roots->uptakeRate(e); });
    EXPECT_NEAR(total, demand, 1e-12 * demand);
    EXPECT_TRUE(std::isfinite(f.roots->meanSoilPotential()));
    EXPECT_LT(f.roots->meanSoilPotential(), 0.0);
    EXPECT_GT(f.roots->potentialUptake(), 0.0);
}

TEST(SoilRoots, NoActiveElementGivesNoUptakeAndKeepsTheMeanPotential) {
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseRoots();
    // -20000 cm is -20 bar, beyond the -15 bar limit in every element.
    std::fill(f.head.begin(), f.head.end(), -20000.0);
    f.roots->step(*f.grid, f.rootInputs(0.5, 1.0));
    // With no active element there is nothing to average, so the mean must stay at its starting
    // value of zero instead of becoming 0 / 0.
    EXPECT_EQ(f.roots->meanSoilPotential(), 0.0);
    EXPECT_EQ(f.roots->potentialUptake(), 0.0);
    for (int e = 0; e < f.context->elementCount; ++e)
        EXPECT_EQ(f.roots->uptakeRate(e), 0.0);
}

TEST(SoilRoots, SaturatedSoilGivesFiniteResults) {
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseRoots();
    std::fill(f.head.begin(), f.head.end(), 0.0);
    f.roots->step(*f.grid, f.rootInputs(0.5, 1.0));
    EXPECT_EQ(f.roots->meanSoilPotential(), 0.0);
    EXPECT_TRUE(std::isfinite(f.roots->potentialUptake()));
    for (int e = 0; e < f.context->elementCount; ++e) {
        EXPECT_TRUE(std::isfinite(f.roots->uptakeRate(e)));
        // Only the head differs from the supply test, where the factor is 1, so it is the water
        // factor that stops growth at zero head.
        EXPECT_EQ(f.roots->growthFactor(e), 0.0);
    }
}

struct SupplyCase {
    double supply; // g per cm of row per day
    bool runsOut;
};
class RootGrowthSupply : public testing::TestWithParam<SupplyCase> {};

TEST_P(RootGrowthSupply, AddsThePotentialGrowthOrExactlyWhatTheSupplyAllows) {
    const auto& c = GetParam();
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseRoots();
    f.context->timeStep.stepLength = 0.01;
    const double before = totalRootMass(f);
    // Has to be summed before the step, which changes the masses it is based on. Each element can
    // add 0.3 * 0.01 = 0.3 percent of its mass.
    double potential = 0.0;
    for (int e = 0; e < f.context->elementCount; ++e)
        potential += f.roots->rootMass(e) * 0.3 * 1.0 * 0.01; // growth factor 1 everywhere
    f.roots->step(*f.grid, f.rootInputs(0.1, c.supply));
    const double available = c.supply * 0.01 * 0.5; // half a row spacing
    const double added = totalRootMass(f) - before;
    if (c.runsOut) {
        // Checks that the case really is on the side its flag claims. A supply of 1e-4 makes 5e-7
        // available, which allows 1e-6 of new root. The tolerance scales with the starting mass
        // because the gain is a difference of two much larger totals.
        ASSERT_LT(available / 0.5, potential);
        EXPECT_NEAR(added, available / 0.5, 1e-13 * before);
    } else {
        ASSERT_GE(available / 0.5, potential);
        EXPECT_NEAR(added, potential, 1e-13 * before);
    }
    // The last factor of 2 extends the half slab to the whole row; a slab total of 0.006 would
    // give 0.12.
    const double rootWeight = 100.0 / 10.0 * totalRootMass(f) * 2.0;
    EXPECT_NEAR(f.roots->rootWeight(), rootWeight, 1e-14 * rootWeight);
}

INSTANTIATE_TEST_SUITE_P(Roots, RootGrowthSupply,
                         testing::Values(SupplyCase{1e-6, true}, SupplyCase{1e-4, true},
                                         SupplyCase{10.0, false}));

TEST(SoilRoots, HalfSlabHalvesTheDemandAndDoublesTheResults) {
    RootZoneFixture half;
    half.buildSlab(1);
    half.initialiseRoots();
    RootZoneFixture whole;
    whole.buildSlab(2);
    whole.initialiseRoots();
    for (RootZoneFixture* f : {&half, &whole}) {
        f->context->timeStep.stepLength = 0.01;
        f->roots->step(*f->grid, f->rootInputs(0.2, 1e-4));
    }
    // Demand belongs to the simulated slab and doubles with its width, while the results below are
    // given for the full row or as means and must agree for both slabs.
    EXPECT_DOUBLE_EQ(whole.roots->transpirationDemand(), 2.0 * half.roots->transpirationDemand());
    EXPECT_NEAR(half.roots->rootWeight(), whole.roots->rootWeight(),
                1e-12 * whole.roots->rootWeight());
    EXPECT_NEAR(half.roots->potentialUptake(), whole.roots->potentialUptake(),
                1e-12 * whole.roots->potentialUptake());
    EXPECT_NEAR(half.roots->meanSoilPotential(), whole.roots->meanSoilPotential(), 1e-12);
    EXPECT_EQ(half.roots->maxRootDepth(), whole.roots->maxRootDepth());
}

TEST(SoilRoots, RootlessElementsGrowOnlyFromTheirNeighbours) {
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseRoots();
    f.context->timeStep.stepLength = 0.01;
    // This column borders the initially rooted band, which starts at halfColumnCount - 3. The grid
    // needs more than four half columns, or this cell and the far one would coincide.
    const int e = f.grid->elementAt(0, f.context->halfColumnCount - 4);
    const int far = f.grid->elementAt(0, 0);
    ASSERT_EQ(f.roots->rootMass(e), 0.0);
    f.roots->step(*f.grid, f.rootInputs(0.1, 10.0));
    EXPECT_GT(f.roots->rootMass(e), 0.0); // next to the rooted far column
    EXPECT_EQ(f.roots->rootMass(far), 0.0);
    EXPECT_GT(f.roots->maxRootDepth(), 0.0);
}

} // namespace
} // namespace tavo
