#include "plant/Allocation.hpp"
#include "hub/Simulation.hpp"
#include "plant/Development.hpp"
#include "plant/Fruit.hpp"
#include "plant/Internode.hpp"
#include "plant/MainStem.hpp"
#include "plant/Node.hpp"
#include "plant/Plant.hpp"

#include "support/PlantRun.hpp"
#include "support/PlantTestAccess.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace tavo {
namespace {

using test::RunDirectory;

// Root dry matter: 2 % nitrogen at 0.475 carbon per unit weight.
constexpr double kRootNitrogenPerCarbon = 0.02 / 0.475;

// One day's allocation on a plant whose supplies and demands the test sets; the pool is empty
// and has no room, so what is left goes to the roots.
class AllocationPlant : public testing::Test {
protected:
    AllocationPlant() {
        test::writePlantRun(dir_, test::plantRunParameters());
        simulation_ = std::make_unique<Simulation>(dir_.path());
        PlantTestAccess::carbonPool(plant()) = 0.0;
        PlantTestAccess::carbonPoolCapacity(plant()) = 0.0;
    }

    Plant& plant() { return simulation_->plant(); }
    Allocation& allocation() { return plant().allocation(); }

    // Grows one main-stem node per fruit, each with a fruiting branch bearing one fruit.
    void growFruits(int count) {
        plant().mainStem().lastNode()->setNodeProgress(count - 1);
        plant().mainStem().develop();
        ASSERT_EQ(static_cast<int>(plant().fruits().size()), count);
    }
    void setFruit(int index, double bollAge, double carbon, double nitrogen) {
        Fruit& fruit = *plant().fruits()[static_cast<std::size_t>(index)];
        PlantTestAccess::bollAge(fruit) = bollAge;
        fruit.setDemands(carbon, nitrogen);
    }
    double fruitRatio(int index) {
        return plant().fruits()[static_cast<std::size_t>(index)]->supplyRatio();
    }
    // The whole vegetative demand, held by the first internode.
    void setShootDemand(double carbon, double nitrogen) {
        plant().mainStem().firstNode()->internode().setDemands(carbon, nitrogen);
    }
    void allocate(double carbon, double nitrogen) {
        PlantTestAccess::carbonReleasedToday(plant()) = carbon;
        PlantTestAccess::nitrogenAvailableToday(plant()) = nitrogen;
        allocation().allocate();
        const Allocation& a = allocation();
        EXPECT_NEAR(a.carbonSupply(), a.carbonUsed() + a.carbonToPool(), 1e-7);
        EXPECT_NEAR(a.nitrogenSupply(), a.nitrogenUsed() + a.nitrogenLeftover(), 1e-7);
    }

    RunDirectory dir_;
    std::unique_ptr<Simulation> simulation_;
};

// The pre-fruiting clock is complete and no hour was turgor-limited: the roots take nothing
// first.
class AllocationDay : public AllocationPlant {
protected:
    AllocationDay() { plant().development().advancePreFruitingClock(1.0); }
};

TEST_F(AllocationDay, WithoutFruitsTheShootRatiosComeFromItsOwnDemand) {
    setShootDemand(0.2, 0.01);
    allocate(0.1, 1.0);
    const Allocation& a = allocation();
    EXPECT_DOUBLE_EQ(a.vegetativeCarbonRatio(), 0.5);
    EXPECT_DOUBLE_EQ(a.vegetativeNitrogenRatio(), 100.0);
    EXPECT_DOUBLE_EQ(a.vegetativeSupplyRatio(), 0.5);
    EXPECT_DOUBLE_EQ(a.carbonToVegetativeShoot(), 0.1);
    EXPECT_DOUBLE_EQ(a.nitrogenToVegetativeShoot(), 0.005);
    EXPECT_DOUBLE_EQ(a.carbonToFruits(), 0.0);
    EXPECT_DOUBLE_EQ(a.fruitCarbonDemand(), 0.0);
    EXPECT_DOUBLE_EQ(a.totalCarbonDemand(), 0.2);
    EXPECT_DOUBLE_EQ(a.carbonSupplyDemand(), 0.5);

    // Plenty of carbon: the ratio is capped at 1 and the rest goes to the roots.
    allocate(1.0, 1.0);
    EXPECT_DOUBLE_EQ(a.vegetativeCarbonRatio(), 5.0);
    EXPECT_DOUBLE_EQ(a.vegetativeSupplyRatio(), 1.0);
    EXPECT_DOUBLE_EQ(a.carbonToVegetativeShoot(), 0.2);
    EXPECT_DOUBLE_EQ(a.rootCarbonForWater(), 0.8);
    EXPECT_DOUBLE_EQ(a.carbonSupplyDemand(), 1.0);

    // No demand at all: every ratio is 1.
    setShootDemand(0.0, 0.0);
    allocate(0.0, 0.0);
    EXPECT_DOUBLE_EQ(a.vegetativeCarbonRatio(), 1.0);
    EXPECT_DOUBLE_EQ(a.vegetativeNitrogenRatio(), 1.0);
    EXPECT_DOUBLE_EQ(a.vegetativeSupplyRatio(), 1.0);
    EXPECT_DOUBLE_EQ(a.carbonSupplyDemand(), 1.0);
    EXPECT_DOUBLE_EQ(a.nitrogenSupplyDemand(), 1.0);
}

// A demand that is a round-off residual is no demand: its ratio is 1, not the supply over 1e-17.
struct ResidualDemandCase {
    double carbonDemand;
    double nitrogenDemand;
    double carbonRatio;
    double nitrogenRatio;
    double supplyRatio;
};
class ResidualDemand : public AllocationDay,
                       public testing::WithParamInterface<ResidualDemandCase> {};
TEST_P(ResidualDemand, GivesTheRatioOfNoDemand) {
    const ResidualDemandCase& c = GetParam();
    setShootDemand(c.carbonDemand, c.nitrogenDemand);
    allocate(0.1, 0.001);
    const Allocation& a = allocation();
    EXPECT_DOUBLE_EQ(a.vegetativeCarbonRatio(), c.carbonRatio);
    EXPECT_DOUBLE_EQ(a.vegetativeNitrogenRatio(), c.nitrogenRatio);
    EXPECT_DOUBLE_EQ(a.vegetativeSupplyRatio(), c.supplyRatio);
}
INSTANTIATE_TEST_SUITE_P(Allocation, ResidualDemand,
                         testing::Values(ResidualDemandCase{1e-17, 1e-17, 1.0, 1.0, 1.0},
                                         ResidualDemandCase{0.2, 1e-17, 0.5, 1.0, 0.5},
                                         ResidualDemandCase{1e-17, 0.002, 1.0, 0.5, 0.5}));

TEST_F(AllocationDay, WithoutCarbonNothingGrowsAndNothingFillsThePool) {
    growFruits(3);
    setFruit(0, 20.0, 0.05, 0.002);
    setFruit(1, 10.0, 0.05, 0.002);
    setFruit(2, 2.0, 0.05, 0.002);
    setShootDemand(0.2, 0.01);
    PlantTestAccess::carbonPoolCapacity(plant()) = 0.5;
    allocate(0.0, 0.1);
    const Allocation& a = allocation();
    EXPECT_DOUBLE_EQ(a.rootCarbonForWater(), 0.0);
    EXPECT_DOUBLE_EQ(a.rootCarbon(), 0.0);
    EXPECT_DOUBLE_EQ(fruitRatio(0), 0.0);
    EXPECT_DOUBLE_EQ(fruitRatio(1), 0.0);
    EXPECT_DOUBLE_EQ(fruitRatio(2), 0.0);
    EXPECT_DOUBLE_EQ(a.vegetativeSupplyRatio(), 0.0);
    EXPECT_DOUBLE_EQ(a.carbonToPool(), 0.0);
    EXPECT_DOUBLE_EQ(a.carbonUsed(), 0.0);
    EXPECT_DOUBLE_EQ(a.nitrogenUsed(), 0.0);
    EXPECT_DOUBLE_EQ(a.nitrogenPerUnitCarbon(), 0.03);
    // The day's nitrogen stays with the vegetative tissue.
    EXPECT_DOUBLE_EQ(a.nitrogenLeftover(), 0.1);
    EXPECT_DOUBLE_EQ(a.vegetativeNitrogenToday(), 0.1);
    EXPECT_DOUBLE_EQ(a.carbonSupplyDemand(), 0.0);
}

struct RootsFirstCase {
    double preFruitingClock;
    double turgorLimitedHours;
    double rootShare; // of the day's carbon
};

class RootsFirst : public AllocationPlant, public testing::WithParamInterface<RootsFirstCase> {};

TEST_P(RootsFirst, TakeHalfTheCarbonOfAYoungPlantAndMoreOnLimitedHours) {
    const auto& c = GetParam();
    plant().development().advancePreFruitingClock(c.preFruitingClock);
    PlantTestAccess::turgorLimitedHours(plant().leafPhysiology()) = c.turgorLimitedHours;
    // The shoot would take far more than there is, so no carbon is left for the roots' excess.
    setShootDemand(10.0, 1.0);
    PlantTestAccess::carbonPoolCapacity(plant()) = 1.0;
    allocate(1.0, 1.0);
    const Allocation& a = allocation();
    EXPECT_DOUBLE_EQ(a.rootCarbonForWater(), c.rootShare);
    EXPECT_DOUBLE_EQ(a.carbonToRootsForWater(), c.rootShare);
    EXPECT_DOUBLE_EQ(a.nitrogenToRoots(), c.rootShare * kRootNitrogenPerCarbon);
    EXPECT_NEAR(a.carbonToVegetativeShoot(), 1.0 - c.rootShare, 1e-15);
    EXPECT_DOUBLE_EQ(a.carbonToPool(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Allocation, RootsFirst,
                         testing::Values(RootsFirstCase{0.0, 0.0, 0.5},
                                         RootsFirstCase{1.0, 0.0, 0.0},
                                         RootsFirstCase{0.5, 12.0, 0.5},
                                         RootsFirstCase{0.0, 24.0, 1.0}));

struct LeftoverCase {
    double capacity;
    double nitrogen;
    double toPool;
    double rootCarbonForWater;
    double rootCarbonForNitrogen;
};

class Leftover : public AllocationDay, public testing::WithParamInterface<LeftoverCase> {};

// The shoot takes 0.2 of the day's 1.0; of the 0.8 left the pool takes what it has room for and
// the roots the excess: for water while nitrogen remains, for nitrogen once it is exhausted.
TEST_P(Leftover, FillsThePoolThenGoesToTheRoots) {
    const auto& c = GetParam();
    setShootDemand(0.2, c.nitrogen > 0.0 ? 0.01 : 0.0);
    PlantTestAccess::carbonPoolCapacity(plant()) = c.capacity;
    allocate(1.0, c.nitrogen);
    const Allocation& a = allocation();
    EXPECT_NEAR(a.carbonToPool(), c.toPool, 1e-15);
    EXPECT_NEAR(a.rootCarbonForWater(), c.rootCarbonForWater, 1e-15);
    EXPECT_NEAR(a.carbonToRootsForWater(), c.rootCarbonForWater, 1e-15);
    EXPECT_NEAR(a.rootCarbonForNitrogen(), c.rootCarbonForNitrogen, 1e-15);
    EXPECT_NEAR(a.carbonToRootsForNitrogen(), c.rootCarbonForNitrogen, 1e-15);
    EXPECT_DOUBLE_EQ(a.rootCarbon(), a.rootCarbonForWater() + a.rootCarbonForNitrogen());
    // The roots get nitrogen for all their carbon.
    EXPECT_DOUBLE_EQ(a.nitrogenToRoots(), a.rootCarbon() * kRootNitrogenPerCarbon);
}

INSTANTIATE_TEST_SUITE_P(Allocation, Leftover,
                         testing::Values(LeftoverCase{1.0, 1.0, 0.8, 0.0, 0.0},
                                         LeftoverCase{0.5, 1.0, 0.5, 0.3, 0.0},
                                         LeftoverCase{0.5, 0.0, 0.5, 0.0, 0.3}));

TEST_F(AllocationDay, OldBollsTogetherThenMiddleAgedBollsInListOrderThenYoungFruitsWithTheShoot) {
    growFruits(5);
    setFruit(0, 10.0, 0.3, 0.01); // middle-aged, first in the list
    setFruit(1, 20.0, 0.2, 0.01); // old
    setFruit(2, 8.0, 0.3, 0.01);  // middle-aged, second
    setFruit(3, 14.0, 0.2, 0.01); // old
    setFruit(4, 3.0, 0.1, 0.01);  // young
    setShootDemand(0.1, 0.01);
    allocate(0.6, 1.0);
    const Allocation& a = allocation();
    // The old bolls take 0.4 together; the first middle-aged boll the remaining 0.2.
    EXPECT_DOUBLE_EQ(fruitRatio(1), 1.0);
    EXPECT_DOUBLE_EQ(fruitRatio(3), 1.0);
    EXPECT_NEAR(fruitRatio(0), 2.0 / 3.0, 1e-15);
    EXPECT_DOUBLE_EQ(fruitRatio(2), 0.0);
    EXPECT_DOUBLE_EQ(fruitRatio(4), 0.0);
    EXPECT_DOUBLE_EQ(a.vegetativeSupplyRatio(), 0.0);
    EXPECT_NEAR(a.carbonToFruits(), 0.6, 1e-15);
    EXPECT_DOUBLE_EQ(a.carbonToVegetativeShoot(), 0.0);
    EXPECT_NEAR(a.fruitNitrogenToday(), 0.02 + 0.01 * 2.0 / 3.0, 1e-15);
    EXPECT_DOUBLE_EQ(a.fruitCarbonDemand(), 1.1);
    EXPECT_DOUBLE_EQ(a.totalCarbonDemand(), 1.2);

    // With more carbon the young fruit shares the shoot's ratio.
    allocate(1.1, 1.0);
    EXPECT_DOUBLE_EQ(fruitRatio(0), 1.0);
    EXPECT_DOUBLE_EQ(fruitRatio(2), 1.0);
    EXPECT_NEAR(a.vegetativeSupplyRatio(), 0.5, 1e-14);
    EXPECT_NEAR(fruitRatio(4), 0.5, 1e-14);
    EXPECT_NEAR(a.carbonToFruits(), 1.05, 1e-14);
    EXPECT_NEAR(a.carbonToVegetativeShoot(), 0.05, 1e-14);
    EXPECT_NEAR(a.nitrogenToFruits(), 0.045, 1e-14);
}

// A young plant: the roots take half the carbon and more nitrogen than there is.
TEST_F(AllocationPlant, ANitrogenDebtOfTheRootsIsLeftOverAfterTheTaproot) {
    setShootDemand(0.1, 0.002);
    allocate(1.0, 0.001);
    const Allocation& a = allocation();
    const double rootNitrogen = 0.5 * kRootNitrogenPerCarbon;
    // Nothing is left for the shoot; the excess carbon builds roots for nitrogen.
    EXPECT_DOUBLE_EQ(a.vegetativeSupplyRatio(), 0.0);
    EXPECT_DOUBLE_EQ(a.rootCarbonForWater(), 0.5);
    EXPECT_DOUBLE_EQ(a.rootCarbonForNitrogen(), 0.5);
    EXPECT_DOUBLE_EQ(a.nitrogenToRoots(), kRootNitrogenPerCarbon);
    EXPECT_DOUBLE_EQ(a.nitrogenLeftover(), (0.001 - rootNitrogen) - rootNitrogen);
    EXPECT_DOUBLE_EQ(a.nitrogenPerUnitCarbon(), kRootNitrogenPerCarbon);
}

} // namespace
} // namespace tavo
