/*
 * Checks the plant from its cultivar file to its sprays. The cultivar parsing tests read small
 * files written on the spot, and the carbon pool test calls a static function with plain numbers,
 * so neither needs a season. The others build on a written run directory, and look at the fresh
 * plant, run the season to its end, or spray a plant that has just emerged. Light interception
 * links the last two: the season computes it, and the amount of mepiquat chloride a spray leaves
 * is a product of it.
 */
#include "plant/Plant.hpp"
#include "foundation/InputError.hpp"
#include "hub/EntryPoint.hpp"
#include "hub/Simulation.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Leaf.hpp"
#include "plant/LeafPhysiology.hpp"
#include "plant/MainStem.hpp"
#include "plant/Node.hpp"
#include "plant/Taproot.hpp"

#include "support/PlantRun.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

namespace tavo {
namespace {

using test::RunDirectory;

TEST(Cultivar, ReadsNameSwitchAndElevenFactorsSkippingTheRestOfTheNameLine) {
    RunDirectory dir;
    // The words and numbers after the name stand where they could be mistaken for the switch: if
    // 1.5 were not skipped with its line, it would be read next.
    dir.write("c.cul", "DP50 delta pine 1.5 2\n0\n1 2 3 4 5 6 7 8 9 10 11\n");
    const Cultivar cultivar(CultivarFile::read(dir.path() / "c.cul", "c.cul"));
    EXPECT_EQ(cultivar.name(), "DP50");
    EXPECT_FALSE(cultivar.cultivarSwitch());
    // Factors are numbered from 1, and each was written equal to its number, so a shift by one
    // place shows.
    for (int number = 1; number <= Cultivar::kParameterCount; ++number)
        EXPECT_DOUBLE_EQ(cultivar.parameter(number), number);
    EXPECT_DOUBLE_EQ(cultivar.photosynthesisFactor(), 10.0);
    EXPECT_DOUBLE_EQ(cultivar.fruitGrowthFactor(), 11.0);
    // A negative switch reads as true as well. The factors follow on the switch's own line and the
    // file has no final newline, so neither line break is needed.
    dir.write("d.cul", "X\n-3 1 2 3 4 5 6 7 8 9 10 11");
    EXPECT_TRUE(CultivarFile::read(dir.path() / "d.cul", "d.cul").cultivarSwitch);
}

struct BadCultivarCase {
    const char* name;
    const char* contents; // nullptr: no file
    const char* expected; // part of the message
};

class BadCultivar : public testing::TestWithParam<BadCultivarCase> {};

TEST_P(BadCultivar, IsAnInputErrorNamingTheFile) {
    const auto& c = GetParam();
    RunDirectory dir;
    if (c.contents != nullptr)
        dir.write("c.cul", c.contents);
    try {
        CultivarFile::read(dir.path() / "c.cul", "c.cul");
        FAIL() << "no error";
    } catch (const InputError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("c.cul"), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

// 1.5 is refused as a switch rather than cut to 1. The short file holds ten factors, so the
// message names the eleventh, the fruit growth factor, and the word among the numbers is reported
// by its line, the third.
INSTANTIATE_TEST_SUITE_P(
    Cultivar, BadCultivar,
    testing::Values(BadCultivarCase{"Missing", nullptr, "c.cul"},
                    BadCultivarCase{"Empty", "", "cultivar name"},
                    BadCultivarCase{"NoSwitch", "X\n", "cultivar switch"},
                    BadCultivarCase{"RealSwitch", "X\n1.5 1 2 3 4 5 6 7 8 9 10 11\n", "switch"},
                    BadCultivarCase{"Short", "X\n1\n1 2 3 4 5 6 7 8 9 10\n", "fruit growth factor"},
                    BadCultivarCase{"Malformed", "X\n1\n1 2 3 4 five 6 7 8 9 10 11\n", "line 3"}),
    [](const testing::TestParamInfo<BadCultivarCase>& info) { return info.param.name; });

TEST(Cultivar, MissingFileStopsTheRunWithStatus2) {
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters());
    // Removed after the run was written, so that the absent cultivar file is what stops the run.
    std::filesystem::remove(dir.path() / "cultivar.cul");
    NoFrontEnd frontEnd;
    std::ostringstream err;
    EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err), kExitInputError);
    EXPECT_NE(err.str().find("cultivar.cul"), std::string::npos) << err.str();
}

struct PoolCase {
    const char* name;
    double pool;     // g per plant, before the hour
    double capacity; // g per plant
    double fixed;    // g per plant, the hour's carbon fixed
    double timeStep; // hours
    double growth;   // expected, g per plant
    double poolAfter;
    double surplus;
};

class CarbonPoolHour : public testing::TestWithParam<PoolCase> {};

// An hour releases 1 - 0.875^dt of the pool (an eighth in one hour, 0.234375 in two); a gain
// goes 35 % to growth and 65 % to the pool; at night the loss is charged to the release and the
// pool loses what it released. Whenever growth was not cut at 0, the carbon fixed equals growth
// plus the pool's change plus the surplus.
TEST_P(CarbonPoolHour, ReleasesSplitsAndChargesTheNight) {
    const auto& c = GetParam();
    const Plant::CarbonPoolHour hour =
        Plant::carbonPoolHour(c.pool, c.capacity, c.fixed, c.timeStep);
    EXPECT_NEAR(hour.growth, c.growth, 1e-15);
    EXPECT_NEAR(hour.pool, c.poolAfter, 1e-15);
    EXPECT_NEAR(hour.surplus, c.surplus, 1e-15);
    // In a night whose loss exceeds the release, growth stops at 0 and the rest of the loss is
    // charged to nothing: the pool falls by 0.25 while -0.4 was fixed, so the sum does not close
    // and is not checked.
    if (c.growth > 0.0) {
        EXPECT_NEAR(hour.growth + (hour.pool - c.pool) + hour.surplus, c.fixed, 1e-15);
    }
}

// The first case releases 2.0 / 8 = 0.25, grows 0.25 + 0.35 = 0.6 and leaves 2.0 - 0.25 + 0.65 =
// 2.4; a capacity of 2.2 turns the last 0.2 into surplus. Two hours release 2.0 * 0.234375 =
// 0.46875, and a night loss of 0.1 leaves 0.25 - 0.1 = 0.15 for growth.
INSTANTIATE_TEST_SUITE_P(
    Plant, CarbonPoolHour,
    testing::Values(PoolCase{"DayBelowCapacity", 2.0, 10.0, 1.0, 1.0, 0.6, 2.4, 0.0},
                    PoolCase{"DayOverflowsCapacity", 2.0, 2.2, 1.0, 1.0, 0.6, 2.2, 0.2},
                    PoolCase{"DayTwoHourStep", 2.0, 10.0, 1.0, 2.0, 0.81875, 2.18125, 0.0},
                    PoolCase{"DayEmptyPool", 0.0, 10.0, 1.0, 1.0, 0.35, 0.65, 0.0},
                    PoolCase{"NightLossBelowRelease", 2.0, 10.0, -0.1, 1.0, 0.15, 1.75, 0.0},
                    PoolCase{"NightLossAboveRelease", 2.0, 10.0, -0.4, 1.0, 0.0, 1.75, 0.0},
                    PoolCase{"NothingFixed", 2.0, 10.0, 0.0, 1.0, 0.25, 1.75, 0.0},
                    PoolCase{"NightEmptyPool", 0.0, 10.0, -0.1, 1.0, 0.0, 0.0, 0.0}),
    [](const testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

struct ReserveCase {
    int cultivarSwitch;
    double carbonPool;
    double nitrogenPool;
};

class PlantReserves : public testing::TestWithParam<ReserveCase> {};

TEST_P(PlantReserves, FollowTheCultivarSwitch) {
    const auto& c = GetParam();
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters(), c.cultivarSwitch);
    const Simulation simulation(dir.path());
    const Plant& plant = simulation.plant();
    EXPECT_EQ(plant.reserveSwitch(), c.cultivarSwitch != 0);
    EXPECT_DOUBLE_EQ(plant.carbonPool(), c.carbonPool);
    EXPECT_DOUBLE_EQ(plant.initialNitrogenPool(), c.nitrogenPool);
    EXPECT_DOUBLE_EQ(plant.nitrogenPool(), c.nitrogenPool);
    // The opening pool counts as taken up, on top of a fixed 0.0025: 0.00603 with the switch on,
    // 0.00405 with it off.
    EXPECT_DOUBLE_EQ(plant.nitrogenTakenUpInTotal(), 0.0025 + c.nitrogenPool);
    EXPECT_DOUBLE_EQ(plant.vegetativeNitrogenStress(), 1.0);
    EXPECT_DOUBLE_EQ(plant.expansionFactor(), 1.0);
    EXPECT_DOUBLE_EQ(plant.lintPercentage(), 29.0);
}

INSTANTIATE_TEST_SUITE_P(Plant, PlantReserves,
                         testing::Values(ReserveCase{1, 0.02, 0.00353},
                                         ReserveCase{0, 0.0, 0.00155}));

TEST(PlantSeason, EmergesOnItsDayAndStepsFromTheNextHour) {
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters("4/15/97", "4/25/97", "4/26/97"));
    Simulation simulation(dir.path());
    // Before emergence every plant-side bridge query is 0.
    EXPECT_DOUBLE_EQ(simulation.plantHeight(), 0.0);
    EXPECT_DOUBLE_EQ(simulation.canopyCoverFraction(), 0.0);
    EXPECT_DOUBLE_EQ(simulation.plantTranspiration(), 0.0);
    EXPECT_DOUBLE_EQ(simulation.rootGrowthSupply(), 0.0);
    EXPECT_DOUBLE_EQ(simulation.nitrateDemand(), 0.0);
    EXPECT_DOUBLE_EQ(simulation.waterUptakePerPlant(), 0.0);

    EXPECT_EQ(simulation.runSeason(), 0);
    const Plant& plant = simulation.plant();
    // 23 steps on the emergence day, 24 on the next.
    EXPECT_NEAR(plant.daysAfterEmergence(), 47.0 / 24.0, 1e-12);
    // Two daily steps have lengthened the first internode.
    EXPECT_GT(simulation.plantHeight(), 0.2);
    EXPECT_DOUBLE_EQ(simulation.plantHeight(), plant.plantHeight());
    const double rowSpacing = simulation.field().rowSpacing();
    EXPECT_DOUBLE_EQ(simulation.canopyCoverFraction(), (plant.plantHeight() + 2.0) / rowSpacing);
    // The daily sums were cleared after the last daily step.
    EXPECT_DOUBLE_EQ(plant.potentialPhotosynthesisSum(), 0.0);
    EXPECT_DOUBLE_EQ(plant.leafPhysiology().turgorLimitedHours(), 0.0);
    // Unlike the sums above, the interception keeps its last values past the end of the day; the
    // spray tests rely on this.
    EXPECT_GT(plant.leafPhysiology().interceptedRadiation(), 0.0);
    EXPECT_GT(plant.leafPhysiology().groundLightInterception(), 0.0);
    EXPECT_DOUBLE_EQ(simulation.plantTranspiration(),
                     plant.leafPhysiology().actualTranspiration() * 0.0001 * 24.0);
}

TEST(PlantSeason, NeverSteppedWhenEmergenceComesAfterTheEnd) {
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters("4/15/97", "5/10/97", "4/20/97"));
    Simulation simulation(dir.path());
    EXPECT_EQ(simulation.runSeason(), 0);
    EXPECT_FALSE(simulation.emerged());
    // The plant exists from the start and can be asked before emergence; it has just not been
    // stepped.
    const Plant& plant = simulation.plant();
    EXPECT_DOUBLE_EQ(plant.daysAfterEmergence(), 0.0);
    EXPECT_DOUBLE_EQ(plant.leafPhysiology().potentialTranspiration(), 0.0);
    EXPECT_DOUBLE_EQ(plant.leafPhysiology().interceptedRadiation(), 0.0);
    EXPECT_DOUBLE_EQ(simulation.plantHeight(), 0.0);
}

// A season that has just emerged, so that the canopy intercepts light.
class Spray : public testing::Test {
protected:
    Spray() {
        // Start, emergence and end fall on one day, which is enough to give the plant its first
        // steps and so an interception above 0.
        test::writePlantRun(dir_, test::plantRunParameters("4/25/97", "4/25/97", "4/25/97"));
        simulation_ = std::make_unique<Simulation>(dir_.path());
        simulation_->runSeason();
    }

    Plant& plant() { return simulation_->plant(); }
    int warnings() const { return static_cast<int>(simulation_->warnings().size()); }
    // Needs at least one warning, as back() of an empty container is undefined; the caller asserts
    // the count first.
    std::string lastWarning() const { return simulation_->warnings().back(); }

    RunDirectory dir_;
    std::unique_ptr<Simulation> simulation_;
};

struct SprayCase {
    const char* name;
    char material;
    char method;
    bool regulator;      // the regulator flag is set
    int amountFrom;      // 0 none, 1 ground interception, 2 hedgerow interception
    const char* warning; // nullptr: none
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in next to the one from Spray.
class SprayMaterials : public Spray, public testing::WithParamInterface<SprayCase> {};

TEST_P(SprayMaterials, ActByMaterialAndMethod) {
    const auto& c = GetParam();
    const int before = warnings();
    plant().applyGrowthRegulator(c.material, c.method, 2.0);
    EXPECT_EQ(plant().growthRegulatorPresent(), c.regulator);
    const LeafPhysiology& physiology = plant().leafPhysiology();
    const double expected = c.amountFrom == 1   ? physiology.groundLightInterception() * 2.0
                            : c.amountFrom == 2 ? physiology.hedgerowLightInterception() * 2.0
                                                : 0.0;
    EXPECT_DOUBLE_EQ(plant().mepiquatChlorideAmount(), expected);
    if (c.warning == nullptr) {
        EXPECT_EQ(warnings(), before);
    } else {
        ASSERT_EQ(warnings(), before + 1);
        // The warning starts with its date and four blanks, so the end of the line is compared.
        EXPECT_TRUE(lastWarning().ends_with("    " + std::string(c.warning))) << lastWarning();
    }
}

// A wrong method still sets the regulator flag, but warns and leaves no amount. The defoliant
// accepts the same 'X' without a warning, and an unknown material does not set the flag.
INSTANTIATE_TEST_SUITE_P(
    Plant, SprayMaterials,
    testing::Values(
        SprayCase{"MepiquatBroadcast", 'M', 'B', true, 1, nullptr},
        SprayCase{"MepiquatBanded", 'M', 'N', true, 2, nullptr},
        SprayCase{"MepiquatOther", 'M', 'X', true, 0, "spray method incorrectly defined"},
        SprayCase{"OtherRegulatorBroadcast", 'T', 'B', true, 0, nullptr},
        SprayCase{"OtherRegulatorBanded", 'T', 'N', true, 0, nullptr},
        SprayCase{"OtherRegulatorOther", 'T', 'I', true, 0, "spray method incorrectly defined"},
        SprayCase{"Defoliant", 'D', 'X', false, 0, nullptr},
        SprayCase{"Unknown", 'Q', 'B', false, 0, "spray material incorrectly defined"}),
    [](const testing::TestParamInfo<SprayCase>& info) { return info.param.name; });

TEST_F(Spray, SecondMepiquatAmountReplacesTheFirstAndDilutionSetsTheConcentration) {
    plant().applyGrowthRegulator('M', 'B', 2.0);
    // The smaller second spray shows the difference: replacing gives a factor of 0.5, adding would
    // give 2.5 and keeping the larger 2.0.
    plant().applyGrowthRegulator('M', 'B', 0.5);
    const double amount = plant().leafPhysiology().groundLightInterception() * 0.5;
    EXPECT_DOUBLE_EQ(plant().mepiquatChlorideAmount(), amount);
    EXPECT_DOUBLE_EQ(plant().mepiquatChlorideConcentration(), 0.0);
    plant().diluteGrowthRegulator();
    // Nothing was shed, so the whole amount is spread over the plant's weight.
    const double plantWeight =
        plant().taproot().dryWeight() + plant().shootWeight() + simulation_->rootWeight();
    EXPECT_GT(simulation_->rootWeight(), 0.0);
    EXPECT_DOUBLE_EQ(plant().mepiquatChlorideConcentration(), amount / plantWeight);
}

TEST_F(Spray, DefoliantMarksAllButTheTwoYoungestLeaves) {
    // Progress must be set before develop(), which turns it into the new nodes whose leaves make
    // up the four counted below.
    plant().mainStem().lastNode()->setNodeProgress(3.0);
    plant().mainStem().develop();
    const auto& leaves = plant().leaves();
    ASSERT_EQ(leaves.size(), 4u);
    // Shed before the spray, so that the oldest leaf is passed over and leaves[1] is the one left
    // to mark.
    leaves[0]->shedLeaf();
    plant().applyGrowthRegulator('D', 'B', 1.0);
    EXPECT_FALSE(leaves[0]->isMarkedForShedding()); // already shed
    EXPECT_TRUE(leaves[1]->isMarkedForShedding());
    EXPECT_FALSE(leaves[2]->isMarkedForShedding());
    EXPECT_FALSE(leaves[3]->isMarkedForShedding());
    // The shed leaf is out of the count, while the one that is only marked is still in it.
    EXPECT_EQ(plant().leafPhysiology().leavesInLight(), 3);
    EXPECT_FALSE(plant().growthRegulatorPresent());
}

TEST(PlantSeason, SprayEventOfTheDayReachesThePlant) {
    RunDirectory dir;
    // The season ends on the spray day, so that the interception read below is the one the
    // spray met.
    test::writePlantRun(dir, test::plantRunParameters("4/24/97", "4/24/97", "4/25/97"));
    // The file gives the method before the material, the other way round from
    // applyGrowthRegulator().
    dir.write("spray.evt", "1\n4/25/97 'B' 'M' 1.5 9.0\n");
    Simulation simulation(dir.path());
    simulation.runSeason();
    const Plant& plant = simulation.plant();
    EXPECT_TRUE(plant.growthRegulatorPresent());
    // The event's 1.5 becomes an amount per plant in steps: 1.5 / 0.03527 is about 42.53, over
    // 4047 that is 0.01051 per square metre, and the field's plants per square metre divide the
    // result.
    const double perPlant = 1.5 / 0.03527 / 4047.0 / simulation.field().plantsPerSquareMetre();
    EXPECT_DOUBLE_EQ(plant.mepiquatChlorideAmount(),
                     plant.leafPhysiology().groundLightInterception() * perPlant);
    // The test never calls diluteGrowthRegulator(), so a value above 0 shows that the season's own
    // steps diluted the spray.
    EXPECT_GT(plant.mepiquatChlorideConcentration(), 0.0);
}

} // namespace
} // namespace tavo
