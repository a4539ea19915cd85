/*
 * Checks how soil nitrogen starts from a layer file, changes between pools, receives fertilizer
 * and takes part in a whole season run. The module tests build the slab, water content, nitrate
 * and nitrogen in that order, set the step length or soil time in the shared context, then call
 * step() or applyFertilizer() and compare nodes with values saved beforehand. Nitrate lives in a
 * separate object that these calls read and change, so a nitrogen balance needs both objects. Soil
 * time matters: fertilizer acts at the whole-day times used here, and steps that should add none
 * run at times within a day. The closing test drives a Simulation from input files instead.
 */
#include "soil/RootZoneFixture.hpp"

#include "foundation/InputError.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "hub/Simulation.hpp"
#include "soil/SoilModel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavo {
namespace {

using test::RootZoneFixture;

// The file text holds a layer count, then per layer the depth of its bottom in inches, nitrate and
// ammonium in pounds per acre, and organic matter in percent. The default layers therefore end at
// 15.24 and 30.48 cm.
struct NitrogenFixture : RootZoneFixture {
    explicit NitrogenFixture(const std::string& file = "2 layers\n6 20 5 1.5\n12 10 2 1.0\n",
                             double theta = 0.3) {
        buildSlab();
        // Water content must be set before the nitrogen is initialised, because the layers'
        // nitrate is stored as a concentration in the soil water. Changing it afterwards would
        // change the nitrate nitrogen that nitrateNitrogen() reports.
        std::fill(waterContent.begin(), waterContent.end(), theta);
        std::fill(waterContentOld.begin(), waterContentOld.end(), theta);
        initialiseNitrate();
        initialiseNitrogen(file);
    }

    // Converts nitrate per volume of water to nitrogen per volume of soil, so that it can be added
    // to the other pools. 14/62 is the mass share of nitrogen in NO3: a concentration of 1e-4 at
    // water content 0.3 gives 3e-5 of nitrate and about 6.8e-6 of nitrogen.
    double nitrateNitrogen(int n) const {
        return nitrate->concentration(0, n) * waterContent[n] * 14.0 / 62.0;
    }
    // Includes the nitrogen already lost by denitrification, so transformations at a node leave
    // this sum unchanged. A new pool has to be added here or the conservation test will report a
    // loss.
    double nodeNitrogen(int n) const {
        return nitrogen->humusNitrogen(n) + nitrogen->litterNitrogen(n) +
               nitrogen->manureNitrogen(n) + nitrogen->ammonium(n) + nitrateNitrogen(n) +
               nitrogen->denitrifiedNitrogen(n);
    }
};

TEST(SoilNitrogen, InitialPoolsFollowTheFileLayers) {
    NitrogenFixture f;
    const double top = 6 * 2.54;
    for (int n = 0; n < f.context->nodeCount; ++n) {
        const double depth = -f.grid->nodeZ(n);
        // For the first layer m is 0.015 * 1.4 = 0.021, which gives 0.0084 of humus carbon and
        // 0.00084 of humus nitrogen, a carbon to nitrogen ratio of 10.
        const double m = f.nitrogen->organicMatter(n) * 1.4;
        EXPECT_DOUBLE_EQ(f.nitrogen->humusCarbon(n), 0.4 * m);
        EXPECT_DOUBLE_EQ(f.nitrogen->humusNitrogen(n), 0.04 * m);
        EXPECT_EQ(f.nitrogen->manureCarbon(n), 0.0);
        if (depth < 5.0) { // inside the first layer's elements only
            EXPECT_NEAR(f.nitrogen->organicMatter(n), 0.015, 1e-15);
            // The amount per area is spread evenly over the layer's 15.24 cm: 5 pounds per acre is
            // about 5.6e-5 g/cm2, hence about 3.7e-6 g/cm3. The tolerance is absolute and far
            // below that value.
            EXPECT_NEAR(f.nitrogen->ammonium(n), 5 * kPoundsPerAcreToGramsPerSquareCm / top, 1e-18);
            EXPECT_NEAR(f.nitrateNitrogen(n), 20 * kPoundsPerAcreToGramsPerSquareCm / top, 1e-18);
        }
        if (depth > 45.0) { // the added layer down to the profile bottom holds nothing
            EXPECT_EQ(f.nitrogen->organicMatter(n), 0.0);
            EXPECT_EQ(f.nitrate->concentration(0, n), 0.0);
        }
    }
    // Entry 2 is the nitrogen module's own limit on the sub-step; initialising sets it to one
    // hour.
    EXPECT_DOUBLE_EQ(f.context->timeStep.maxStepByProcess[2], 1.0 / 24.0);
}

// The expected text is a substring of the error message, normally the file name with the line
// where reading must stop, counted from 1.
struct BadFileCase {
    const char* name;
    const char* text; // nullptr: no file at all
    const char* expected;
};
class NitrogenFileError : public testing::TestWithParam<BadFileCase> {};

TEST_P(NitrogenFileError, IsAnInputErrorNamingTheFile) {
    const auto& c = GetParam();
    RootZoneFixture f;
    f.buildSlab();
    f.initialiseNitrate();
    // An exception of another type is not caught here and fails the test as well, so the error has
    // to be an InputError and not merely some failure.
    try {
        if (c.text != nullptr) {
            f.initialiseNitrogen(c.text);
        } else {
            // Without text there is nothing to hand to the fixture's helper, so the object is
            // built and initialised by hand from a path that was never written.
            f.nitrogen = std::make_unique<SoilNitrogen>(*f.context);
            f.nitrogen->initialise(*f.grid,
                                   SoilNitrogenFile::read(f.dir.path() / "none.nit", "none.nit"),
                                   f.waterContent, f.waterContent, *f.nitrate, {});
        }
        FAIL() << "no error";
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Nitrogen, NitrogenFileError,
    testing::Values(BadFileCase{"Missing", nullptr, "none.nit"},
                    BadFileCase{"Empty", "", "soil.nit, line 1"},
                    BadFileCase{"BadCount", "two\n", "soil.nit, line 1"},
                    BadFileCase{"ShortFile", "2\n6 20 5 1.5\n", "soil.nit, line 3"},
                    BadFileCase{"ShortLine", "1\n6 20 5\n", "soil.nit, line 2"},
                    BadFileCase{"BadNumber", "1\n6 20 x 1\n", "soil.nit, line 2"},
                    BadFileCase{"ZeroThickness", "2\n6 20 5 1.5\n6 1 1 1\n", "soil.nit, line 3"},
                    // Found by fuzzing: a huge count sized storage; a negative organic
                    // matter made the season's soil temperatures NaN.
                    BadFileCase{"HugeCountShortFile", "2147483647\n6 20 5 1.5\n",
                                "soil.nit, line 3"},
                    BadFileCase{"NegativeOrganicMatter", "1\n12 25 4 -150\n",
                                "soil.nit, line 2: expected nitrate and ammonium of at least 0"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FactorCase {
    double theta;
    double temperature;
    double decomposition;
    double denitrification;
};
class NitrogenEnvironment : public testing::TestWithParam<FactorCase> {};

// Passes water content and temperature directly, so the fixture's own state at node 0 does not set
// the conditions being tested.
TEST_P(NitrogenEnvironment, RespondsToWaterAndTemperature) {
    const auto& c = GetParam();
    NitrogenFixture f;
    const EnvironmentFactors factors = f.nitrogen->environmentFactors(0, c.theta, c.temperature);
    EXPECT_NEAR(factors.decomposition, c.decomposition, 1e-14);
    EXPECT_NEAR(factors.denitrification, c.denitrification, 1e-14);
}

// Ten degrees above 25 triple the decomposition. The wet values fit a straight fall and a squared
// rise between water contents 0.35 and 0.45: halfway, at 0.40, they give 1 - 0.4 * 0.5 = 0.8 and
// 0.5 * 0.5 = 0.25. Nearly dry soil stops both processes.
INSTANTIATE_TEST_SUITE_P(Nitrogen, NitrogenEnvironment,
                         testing::Values(FactorCase{0.25, 25.0, 1.0, 0.0},
                                         FactorCase{0.45, 25.0, 0.6, 1.0},
                                         FactorCase{0.40, 25.0, 0.8, 0.25},
                                         FactorCase{0.25, 35.0, 3.0, 0.0},
                                         FactorCase{0.01, 25.0, 0.0, 0.0}));

TEST(SoilNitrogen, TransformationsConserveNitrogen) {
    NitrogenFixture f("1\n24 40 20 2.0\n", 0.4); // wet enough to denitrify
    std::fill(f.temperature.begin(), f.temperature.end(), 30.0);
    f.context->timeStep.stepLength = 1.0 / 24.0;
    // Manure from a fertilizer first, so that every pool takes part.
    FertilizerApplication manure;
    manure.methodCode = 'R';
    manure.amount = 150 * kPoundsPerAcreToGramsPerSquareCm;
    manure.depth = 20.0;
    manure.percentOrganicNitrogen = 30.0;
    manure.percentCarbon = 60.0;
    manure.percentAmmonium = 10.0;
    // A whole-day time, at which applyFertilizer() acts. The reference sums are taken after this
    // call, so they already contain the manure.
    f.context->timeStep.soilTime = 150.0;
    const NitrogenInputs withManure = f.nitrogenInputs(&manure);
    f.nitrogen->applyFertilizer(*f.grid, withManure, *f.nitrate);
    std::vector<double> before(f.context->nodeCount);
    for (int n = 0; n < f.context->nodeCount; ++n)
        before[n] = f.nodeNitrogen(n);
    for (int i = 0; i < 48; ++i) {
        // The offset of 0.01 keeps all 48 hourly steps off whole days. The manure event is still
        // in the inputs, and a second application would add nitrogen that the reference sums do
        // not hold.
        f.context->timeStep.soilTime = 150.01 + i / 24.0;
        f.nitrogen->step(*f.grid, f.nitrogenInputs(&manure), *f.nitrate);
    }
    double denitrified = 0.0;
    for (int n = 0; n < f.context->nodeCount; ++n) {
        // The balance can be checked node by node because no transport runs in this test; with
        // solute moving between nodes only the total over the slab would hold.
        EXPECT_NEAR(f.nodeNitrogen(n), before[n], 1e-12 * before[n]) << "node " << n;
        denitrified += f.nitrogen->denitrifiedNitrogen(n);
    }
    // Guards against an empty result: the balance would also close if denitrification never
    // started.
    EXPECT_GT(denitrified, 0.0);
    // Despite its name this counts the nodes that still hold manure carbon after the two days.
    int withLitter = 0;
    for (int n = 0; n < f.context->nodeCount; ++n)
        withLitter += f.nitrogen->manureCarbon(n) > 0.0;
    EXPECT_GT(withLitter, 0);
}

TEST(SoilNitrogen, WithoutNitrateHumusDoesNotDecompose) {
    NitrogenFixture f("1\n24 0 20 2.0\n");
    f.context->timeStep.stepLength = 1.0 / 24.0;
    f.context->timeStep.soilTime = 150.5;
    std::vector<double> carbon(f.context->nodeCount);
    for (int n = 0; n < f.context->nodeCount; ++n)
        carbon[n] = f.nitrogen->humusCarbon(n);
    // One step only: it leaves nitrate from nitrification in every node, so the condition under
    // test no longer holds for a second one. Humus carbon is compared exactly because its rate
    // must be zero, not just small.
    f.nitrogen->step(*f.grid, f.nitrogenInputs(), *f.nitrate);
    for (int n = 0; n < f.context->nodeCount; ++n) {
        EXPECT_EQ(f.nitrogen->humusCarbon(n), carbon[n]);
        EXPECT_GT(f.nitrate->concentration(0, n), 0.0); // ammonium nitrifies meanwhile
    }
}

struct RatioCase {
    double ratio; // nitrate nitrogen times water content over ammonium
    bool nitrifies;
};
class Nitrification : public testing::TestWithParam<RatioCase> {};

// The limit belongs to the side that stops: at exactly 8 the ammonium must already stay as it was.
TEST_P(Nitrification, StopsAtTheRatioEight) {
    const auto& c = GetParam();
    // No organic matter and a water content below denitrification: only nitrification acts.
    const double theta = 0.25;
    char file[64];
    // Solves the ratio for the nitrate entry of the file. For ratio 4 it writes 4 * 4 / 0.25 = 64
    // pounds per acre, and 64 / 4 * 0.25 is 4 again. Seventeen significant digits carry a double
    // through text unchanged, which matters at the limit itself.
    std::snprintf(file, sizeof file, "1\n24 %.17g 4 0\n", c.ratio * 4 / theta);
    NitrogenFixture f(file, theta);
    f.context->timeStep.stepLength = 1.0 / 24.0;
    f.context->timeStep.soilTime = 150.5;
    const int n = f.context->boundaryNodes[0];
    const double ammonium = f.nitrogen->ammonium(n);
    f.nitrogen->step(*f.grid, f.nitrogenInputs(), *f.nitrate);
    if (c.nitrifies)
        EXPECT_LT(f.nitrogen->ammonium(n), (1.0 - 1e-4) * ammonium);
    else
        EXPECT_NEAR(f.nitrogen->ammonium(n), ammonium, 1e-12 * ammonium);
}

INSTANTIATE_TEST_SUITE_P(Nitrogen, Nitrification,
                         testing::Values(RatioCase{4.0, true}, RatioCase{7.0, true},
                                         RatioCase{8.0, false}, RatioCase{12.0, false}));

// States the placement rule of one method independently of the module, as a condition on a node's
// position.
struct PlacementCase {
    char method;
    // Whether node (x, z, surface) receives fertilizer, given the nearest knife column xn and
    // the nearest injection row zn.
    std::function<bool(double x, double z, bool surface, double xn, double zn)> receives;
};
class FertilizerPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(FertilizerPlacement, PutsTheNitrogenOnTheMethodsNodes) {
    const auto& c = GetParam();
    NitrogenFixture f;
    FertilizerApplication event;
    event.methodCode = c.method;
    event.amount = 100 * kPoundsPerAcreToGramsPerSquareCm;
    event.distanceFromPlant = 12.0;
    event.depth = 15.0;
    event.percentAmmonium = 40.0;
    event.percentNitrate = 20.0;
    double xn = 1e9;
    double zn = 1e9;
    // Finds the node coordinates closest to 12 cm beside the plant and 15 cm deep. Distance is
    // taken from the absolute x, since nodes may lie on the negative side, and z is negative below
    // the surface. The start value 1e9 lets the first node win, and the strict comparison keeps
    // the earlier node on a tie.
    for (int n = 0; n < f.context->nodeCount; ++n) {
        const double dx = std::abs(std::abs(f.grid->nodeX(n)) - 12.0);
        const double dz = std::abs(-f.grid->nodeZ(n) - 15.0);
        if (dx < std::abs(std::abs(xn) - 12.0))
            xn = f.grid->nodeX(n);
        if (dz < std::abs(-zn - 15.0))
            zn = f.grid->nodeZ(n);
    }
    std::vector<double> ammonium(f.context->nodeCount);
    std::vector<double> nitrate(f.context->nodeCount);
    // The layers already hold ammonium and nitrate, so only the difference from these values shows
    // what the fertilizer added.
    for (int n = 0; n < f.context->nodeCount; ++n) {
        ammonium[n] = f.nitrogen->ammonium(n);
        nitrate[n] = f.nitrate->concentration(0, n);
    }
    f.context->timeStep.soilTime = 200.0;
    f.nitrogen->applyFertilizer(*f.grid, f.nitrogenInputs(&event), *f.nitrate);

    double placed = 0.0;
    int targets = 0;
    for (int n = 0; n < f.context->nodeCount; ++n) {
        const bool surface = isSurface(f.context->waterCode[n]);
        const bool expected = c.receives(f.grid->nodeX(n), f.grid->nodeZ(n), surface, xn, zn);
        const double added = f.nitrogen->ammonium(n) - ammonium[n];
        if (expected) {
            EXPECT_GT(added, 0.0) << "node " << n;
            EXPECT_GT(f.nitrate->concentration(0, n), nitrate[n]);
            ++targets;
        } else {
            // Exact equality: a node outside the method's reach must not be touched at all.
            EXPECT_EQ(added, 0.0) << "node " << n;
            EXPECT_EQ(f.nitrate->concentration(0, n), nitrate[n]);
        }
        // Each node stands for a third of the area of its triangles, so the sum is ammonium in g
        // per cm of row. It shows that the whole amount arrives, however few nodes share it.
        placed += added * f.grid->nodeArea(n) / 3.0;
    }
    EXPECT_GT(targets, 0);
    // The ammonium per cm of row over half a row spacing.
    const double expected = 0.4 * event.amount * f.context->rowSpacing * 0.5;
    EXPECT_NEAR(placed, expected, 1e-12 * expected);
    EXPECT_TRUE(f.warnings.empty());
}

// With z negative downwards, 15 + z > 0 means shallower than 15 cm, so a node at exactly that
// depth gets nothing from R or K. Exact comparison with xn and zn works because both are copied
// from node coordinates.
INSTANTIATE_TEST_SUITE_P(
    Nitrogen, FertilizerPlacement,
    testing::Values(PlacementCase{'B', [](double, double, bool s, double, double) { return s; }},
                    PlacementCase{
                        'R', [](double, double z, bool, double, double) { return 15.0 + z > 0.0; }},
                    PlacementCase{'N', [](double x, double, bool s, double,
                                          double) { return s && std::abs(x) < 12.0; }},
                    PlacementCase{'K', [](double x, double z, bool, double xn,
                                          double) { return x == xn && 15.0 + z > 0.0; }},
                    PlacementCase{'I', [](double x, double z, bool, double xn,
                                          double zn) { return x == xn && z == zn; }}),
    [](const auto& info) { return std::string(1, info.param.method); });

// The two calls that must do nothing come first, one at a time just after midnight and one without
// an event, so the same starting value serves all three checks.
TEST(SoilNitrogen, FertilizerActsOnlyAtTheFirstSubStepOfADay) {
    NitrogenFixture f;
    FertilizerApplication event;
    event.methodCode = 'B';
    event.amount = 100 * kPoundsPerAcreToGramsPerSquareCm;
    event.percentAmmonium = 50.0;
    const int n = f.context->boundaryNodes[0];
    const double ammonium = f.nitrogen->ammonium(n);
    f.context->timeStep.soilTime = 200.0001;
    f.nitrogen->applyFertilizer(*f.grid, f.nitrogenInputs(&event), *f.nitrate);
    EXPECT_EQ(f.nitrogen->ammonium(n), ammonium);
    f.context->timeStep.soilTime = 200.0;
    f.nitrogen->applyFertilizer(*f.grid, f.nitrogenInputs(), *f.nitrate);
    EXPECT_EQ(f.nitrogen->ammonium(n), ammonium);
    f.nitrogen->applyFertilizer(*f.grid, f.nitrogenInputs(&event), *f.nitrate);
    EXPECT_GT(f.nitrogen->ammonium(n), ammonium);
}

struct WarningCase {
    const char* name;
    FertilizerApplication event;
    std::vector<std::string> warnings;
    bool applied;
};
class FertilizerWarning : public testing::TestWithParam<WarningCase> {};

// The whole list of warnings is compared, so an additional or repeated message fails too. The
// plain sum over nodes is no mass, but any applied event in the table raises it and a skipped one
// leaves it unchanged.
TEST_P(FertilizerWarning, IsWordedExactly) {
    const auto& c = GetParam();
    NitrogenFixture f;
    double before = 0.0;
    for (int n = 0; n < f.context->nodeCount; ++n)
        before += f.nitrogen->ammonium(n) + f.nitrogen->manureCarbon(n);
    f.context->timeStep.soilTime = 200.0;
    f.nitrogen->applyFertilizer(*f.grid, f.nitrogenInputs(&c.event), *f.nitrate);
    double after = 0.0;
    for (int n = 0; n < f.context->nodeCount; ++n)
        after += f.nitrogen->ammonium(n) + f.nitrogen->manureCarbon(n);
    EXPECT_EQ(f.warnings, c.warnings);
    EXPECT_EQ(after > before, c.applied);
}

// Takes the amount in pounds per acre but distance and depth in cm; the percentages other than
// ammonium keep their defaults.
FertilizerApplication fertilizer(char method, double poundsPerAcre, double distance, double depth,
                                 double percentAmmonium = 50.0) {
    FertilizerApplication event;
    event.methodCode = method;
    event.amount = poundsPerAcre * kPoundsPerAcreToGramsPerSquareCm;
    event.distanceFromPlant = distance;
    event.depth = depth;
    event.percentAmmonium = percentAmmonium;
    return event;
}

// Warnings quote lengths in inches: 200 cm gives 200 / 2.54 = 78.74 and 127 cm gives 50. An odd
// amount, distance, depth or percentage is reported and still applied; only an unknown method or a
// band without nodes is skipped. The band at distance 0 is empty because no node has an absolute x
// below 0. Broadcasting does not use the depth, so a negative one passes without a warning.
INSTANTIATE_TEST_SUITE_P(
    Nitrogen, FertilizerWarning,
    testing::Values(WarningCase{"LargeAmount",
                                fertilizer('B', 600, 0, 0),
                                {"Inappropriate fertilizer amount:  600."},
                                true},
                    WarningCase{"FarKnife",
                                fertilizer('K', 100, 200, 10),
                                {"Inappropriate fertilization distance:  78.740157480315"},
                                true},
                    WarningCase{"DeepInjection",
                                fertilizer('I', 100, 10, 127),
                                {"Inappropriate fertilization depth:  50."},
                                true},
                    WarningCase{"NegativeDepthBroadcast", fertilizer('B', 100, 0, -5), {}, true},
                    WarningCase{"Percentage",
                                fertilizer('R', 100, 0, 10, 120),
                                {"Inappropriate ammonium percentage:  120."},
                                true},
                    WarningCase{"UnknownMethod",
                                fertilizer('X', 100, 10, 10),
                                {"fertilizer application method incorrectly defined"},
                                false},
                    WarningCase{"EmptyBand",
                                fertilizer('N', 100, 0, 0),
                                {"Fertilizer application skipped: method N reaches no soil node"},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavo

namespace tavo {
namespace {

// Two days of a run whose second day brings 600 lb/acre broadcast: the nitrogen and nitrate
// modules take part in every sub-step of the soil driver.
TEST(SoilNitrogenSeason, FertilizerReachesTheSurfaceAndEverySubStepIsLogged) {
    test::RunDirectory dir;
    dir.write("Run.dat", test::runListText());
    dir.write("run.par", "1997 38 3.5 0 1.5 33 330 70 4/15/97 4/25/97 4/16/97 1 0");
    test::writeRunInputs(dir);
    // The event falls on the run's second day, and 600 pounds per acre is chosen from the range
    // that triggers the amount warning, so the path from the module to the warning file is covered
    // too.
    dir.write("fert.evt", "1\n4/16/97 'B' 600 0 0 30 40 20 20 0 0 10\n");
    Simulation simulation(dir.path());
    const SoilModel& soil = simulation.soil();
    const SoilContext& context = soil.context();
    const int surface = context.boundaryNodes[0];
    const int below = context.boundaryNodes[context.columnCount]; // bottom of the same column
    const double ammoniumBefore = soil.nitrogen().ammonium(surface);
    EXPECT_EQ(simulation.runSeason(), 0);

    EXPECT_NE(dir.read("season.wrn").find("Inappropriate fertilizer amount:  600."),
              std::string::npos);
    EXPECT_GT(soil.nitrogen().ammonium(surface), ammoniumBefore);
    EXPECT_GT(soil.nitrogen().manureNitrogen(surface), 0.0);
    // Exactly zero: broadcast manure enters at surface nodes and, unlike nitrate, is not carried
    // down by the water.
    EXPECT_EQ(soil.nitrogen().manureNitrogen(below), 0.0);
    for (int n = 0; n < context.nodeCount; ++n) {
        EXPECT_TRUE(std::isfinite(soil.nitrate().concentration(0, n)));
        EXPECT_GE(soil.nitrate().concentration(0, n), 0.0);
        EXPECT_GE(soil.nitrogen().humusNitrogen(n), 0.0);
    }
    // One line per sub-step after the header, the last one at the end of the run's last hour.
    const std::string log = dir.read("Z08.txt");
    const auto lines = std::count(log.begin(), log.end(), '\n');
    // The header plus at least one sub-step for each of the 48 hours.
    EXPECT_GE(lines, 1 + 48);
    EXPECT_EQ(log.substr(0, log.find('\n') + 1),
              "Time       NO3_demand        supNO3       max_act_NO3     max_pas_NO3\n");
    // The header is 70 characters with its line end and each record 75, so a single number that
    // outgrows its field changes the total size.
    EXPECT_EQ(log.size(), 70u + 75u * static_cast<std::size_t>(lines - 1));
    // The one-hour limit set at initialisation must still bound the step after a full run.
    EXPECT_LE(context.timeStep.maxStepByProcess[2], 1.0 / 24.0);
}

} // namespace
} // namespace tavo
