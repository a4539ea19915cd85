#include "hub/Simulation.hpp"
#include "plant/Allocation.hpp"
#include "plant/Fruit.hpp"
#include "plant/MainStem.hpp"
#include "plant/Node.hpp"
#include "plant/Plant.hpp"
#include "plant/Taproot.hpp"

#include "support/PlantDays.hpp"
#include "support/PlantRun.hpp"
#include "support/PlantTestAccess.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tavo {
namespace {

using test::RunDirectory;

// The census identities and the balances of the day's allocation.
void expectDailyInvariants(const Plant& plant, int day) {
    int squares = 0, flowers = 0, greenBolls = 0, openBolls = 0, shedBolls = 0;
    double squareWeight = 0.0, flowerWeight = 0.0, greenWeight = 0.0, openWeight = 0.0;
    double shedBollWeight = 0.0;
    for (const Fruit* fruit : plant.fruits()) {
        const int stage = static_cast<int>(fruit->stage());
        const double weight = fruit->dryWeight();
        ASSERT_TRUE(std::isfinite(weight)) << day;
        if (stage == 1) {
            ++squares;
            squareWeight += weight;
        } else if (stage == 2) {
            ++flowers;
            flowerWeight += weight;
        } else if (stage == 3 || stage == 4) {
            ++greenBolls;
            greenWeight += weight;
        } else if (stage == 5) {
            ++openBolls;
            openWeight += weight;
        } else {
            ASSERT_EQ(stage, 7) << "day " << day << ": no fruit takes another stage";
            EXPECT_TRUE(fruit->isShed());
            ++shedBolls;
            shedBollWeight += weight;
        }
    }
    EXPECT_EQ(plant.squares(), squares) << day;
    EXPECT_EQ(plant.totalFlowers(), flowers) << day;
    EXPECT_EQ(plant.greenBolls(), greenBolls) << day;
    EXPECT_EQ(plant.openBolls(), openBolls) << day;
    EXPECT_EQ(plant.shedBolls(), shedBolls) << day;
    EXPECT_EQ(plant.shedSquares(), 0) << day;
    EXPECT_EQ(plant.totalBolls(), plant.greenBolls() + plant.openBolls()) << day;
    EXPECT_DOUBLE_EQ(plant.fruitWeight(), squareWeight + flowerWeight + greenWeight + openWeight)
        << day;
    EXPECT_DOUBLE_EQ(plant.fruitWeight(), plant.squareWeight() + plant.flowerWeight() +
                                              plant.greenBollWeight() + plant.openBollWeight());
    EXPECT_DOUBLE_EQ(plant.shedFruitWeight(), plant.shedSquareWeight() + plant.shedBollWeight());
    EXPECT_DOUBLE_EQ(plant.shedBollWeight(), shedBollWeight) << day;
    EXPECT_DOUBLE_EQ(plant.shootWeight(), plant.leafBladeWeight() + plant.petioleWeight() +
                                              plant.internodeWeight() + plant.fruitWeight())
        << day;
    // The tree's fruit weight is that of the fruits its nodes still hold.
    double heldFruitWeight = 0.0;
    for (ListNode* item = plant.mainStem().nodes().head(); item != nullptr; item = item->next())
        heldFruitWeight += static_cast<const Node*>(item)->fruitWeight();
    EXPECT_NEAR(heldFruitWeight, plant.fruitWeight(), 1e-12) << day;

    // Every unit of the day's carbon is used or goes to the pool, every unit of nitrogen is
    // used or left over, up to the remainders the allocation drops (at most 1e-8 a give).
    const Allocation& a = plant.allocation();
    EXPECT_NEAR(a.carbonSupply(), a.carbonUsed() + a.carbonToPool(), 1e-7) << day;
    EXPECT_NEAR(a.carbonUsed(),
                a.carbonToRootsForWater() + a.carbonToFruits() + a.carbonToVegetativeShoot() +
                    a.carbonToTaproot() + a.carbonToRootsForNitrogen(),
                1e-12)
        << day;
    EXPECT_NEAR(a.nitrogenSupply(), a.nitrogenUsed() + a.nitrogenLeftover(), 1e-7) << day;
    EXPECT_NEAR(a.nitrogenUsed(),
                a.nitrogenToRoots() + a.nitrogenToFruits() + a.nitrogenToVegetativeShoot(), 1e-12)
        << day;
    EXPECT_GE(a.vegetativeSupplyRatio(), 0.0);
    EXPECT_LE(a.vegetativeSupplyRatio(), 1.0);
    EXPECT_GE(plant.carbonPool(), 0.0);
    EXPECT_GE(plant.vegetativeNitrogenStress(), 0.0);
    EXPECT_LE(plant.vegetativeNitrogenStress(), 1.0);
}

// A season of plain warm days, stepped by hand without the soil; a daily nitrogen gift stands
// in for the soil's uptake so that the crop is not starved.
TEST(PlantGrowthSeason, CensusAndAllocationBalancesHoldAfterEveryDailyStep) {
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters("4/25/97", "4/25/97", "10/30/97"));
    Simulation simulation(dir.path());
    int days = 0;
    double lastHeight = 0.0;
    test::stepPlantDays(simulation, 120, [&](Plant& plant) {
        ++days;
        expectDailyInvariants(plant, days);
        EXPECT_GE(plant.plantHeight(), lastHeight) << days;
        lastHeight = plant.plantHeight();
        PlantTestAccess::nitrogenPool(plant) += 0.01;
    });
    const Plant& plant = simulation.plant();
    // Nodes and branches appeared, squares formed and flowered, leaves and bolls were shed.
    EXPECT_GT(plant.mainStemNodes(), 10);
    EXPECT_GT(plant.vegetativeBranchNodes(), 0);
    EXPECT_GT(plant.fruitingNodes(), 10);
    EXPECT_GT(plant.firstSquareDay(), 0);
    EXPECT_GT(plant.firstFlowerDay(), plant.firstSquareDay());
    EXPECT_GT(plant.shedBolls(), 0);
    EXPECT_GT(plant.shedLeafWeight(), 0.0);
    EXPECT_GT(plant.leafArea(), 9.0);
    EXPECT_GT(plant.nitrogenLostByAbscission(), 0.0);
}

// Through the main loop with the soil: the plant asks the soil for nitrate, takes some up, and
// supplies carbon for root growth; its taproot follows the rooted depth.
TEST(PlantGrowthSeason, NitrogenDemandAndRootSupplyReachTheSoil) {
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters("4/24/97", "4/25/97", "5/31/97"));
    Simulation simulation(dir.path());
    const double initialNitrogen = simulation.plant().nitrogenTakenUpInTotal();
    simulation.runSeason();
    const Plant& plant = simulation.plant();
    EXPECT_GT(plant.mainStemNodes(), 1);
    EXPECT_GT(plant.nitrogenShortfallThisHour(), 0.0);
    EXPECT_GT(simulation.nitrateDemand(), 0.0);
    EXPECT_GT(plant.nitrogenTakenUpInTotal(), initialNitrogen);
    EXPECT_GT(simulation.rootGrowthSupply(), 0.0);
    EXPECT_GT(simulation.rootWeight(), 0.0);
    EXPECT_DOUBLE_EQ(plant.taproot().depth(), std::min(30.0, simulation.maxRootDepth()));
    EXPECT_GT(plant.taproot().dryWeight(), 0.0);
    EXPECT_DOUBLE_EQ(plant.nitrogenUptakeToday(), 0.0);
}

} // namespace
} // namespace tavo
