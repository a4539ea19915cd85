/*
 * Checks the plant's nitrogen accounting at two scales. The hourly part steps a real run for three
 * days and compares each step's balance with the values saved from the step before. The daily part
 * writes the day's allocation, the floor and the shed weights straight into the plant, calls the
 * vegetative update once and compares the result with a tissue capacity worked out in the test.
 */
#include "foundation/Clock.hpp"
#include "hub/Simulation.hpp"
#include "plant/Allocation.hpp"
#include "plant/Plant.hpp"

#include "support/PlantDays.hpp"
#include "support/PlantRun.hpp"
#include "support/PlantTestAccess.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tavo {
namespace {

using test::RunDirectory;

// Without soil delivery the hourly balance only loses each step's need; it starts again once a
// day, in the step that holds hour 1, from the pool and the vegetative deficit, whatever the
// length of the step.
class HourlyNitrogen : public testing::TestWithParam<int> {};
TEST_P(HourlyNitrogen, WithoutSoilDeliveryTheBalanceFallsByEachStepsNeed) {
    const int stepHours = GetParam();
    RunDirectory dir;
    std::string parameters = test::plantRunParameters("4/25/97", "4/25/97", "4/30/97");
    // The last three characters, a one-digit step length, a blank and a 0, are swapped for the
    // wanted step; a default line with a longer ending would be cut in the wrong place.
    parameters.replace(parameters.size() - 3, 3, std::to_string(stepHours) + " 0");
    test::writePlantRun(dir, parameters);
    Simulation simulation(dir.path());
    const double takenUp = simulation.plant().nitrogenTakenUpInTotal();
    double available = 0.0;
    double needed = 0.0;
    int rebases = 0;
    test::stepPlant(
        simulation, 72 / stepHours,
        [&](Plant& plant) {
            const double hour = simulation.clock().hour();
            // True when hour 1 lies within the step, its end excluded: a one-hour step must start
            // at 1, while a three-hour step starting at 0 covers 0 to 3 and qualifies.
            if (hour <= 1.0 && 1.0 < hour + stepHours) {
                ++rebases;
                EXPECT_DOUBLE_EQ(plant.nitrogenPerUnitCarbon(),
                                 plant.allocation().nitrogenPerUnitCarbon());
                EXPECT_DOUBLE_EQ(plant.nitrogenAvailableThisHour(),
                                 plant.nitrogenPool() - plant.vegetativeNitrogenDeficit());
            } else {
                EXPECT_DOUBLE_EQ(plant.nitrogenAvailableThisHour(), available - needed) << hour;
            }
            EXPECT_DOUBLE_EQ(plant.nitrogenNeededThisHour(),
                             plant.carbonForGrowthThisHour() * plant.nitrogenPerUnitCarbon());
            // The balance is not held at 0, so an unmet need carries over: with 1 available and 3
            // needed the shortfall is 2, the next step starts at -2, and another need of 3 makes
            // it 5.
            EXPECT_DOUBLE_EQ(
                plant.nitrogenShortfallThisHour(),
                std::max(0.0, plant.nitrogenNeededThisHour() - plant.nitrogenAvailableThisHour()));
            EXPECT_DOUBLE_EQ(plant.nitrogenUptakeToday(), 0.0);
            EXPECT_DOUBLE_EQ(plant.nitrogenTakenUpInTotal(), takenUp);
            EXPECT_DOUBLE_EQ(plant.nitrogenAvailableToday(),
                             plant.nitrogenPool() + plant.mobilisableVegetativeNitrogen());
            available = plant.nitrogenAvailableThisHour();
            needed = plant.nitrogenNeededThisHour();
        },
        [](Plant&) {});
    EXPECT_EQ(rebases, 3);
}
INSTANTIATE_TEST_SUITE_P(StepLengths, HourlyNitrogen, testing::Values(1, 3));

struct StatusCase {
    double share; // of the vegetative capacity given by the day's allocation
    // Expected stress, which is also the share of capacity held: the given share limited to 0 to
    // 1.
    double stress;
    // The held share, but at most 0.6.
    double floorShare;
    // What the given share has above 1.
    double poolShare;
    // What the held share lacks to 1, so a negative allocation still gives 1 and not more.
    double deficitShare;
};

class VegetativeNitrogen : public testing::TestWithParam<StatusCase> {};

TEST_P(VegetativeNitrogen, IsHeldToTheTissueCapacity) {
    const auto& c = GetParam();
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters());
    Simulation simulation(dir.path());
    Plant& plant = simulation.plant();
    const double capacity = 0.02 * plant.internodeWeight() + 0.035 * plant.leafBladeWeight() +
                            0.02 * simulation.rootWeight();
    // With no floor left from before, the day's allocation alone decides what the tissue holds.
    PlantTestAccess::vegetativeNitrogenFloor(plant) = 0.0;
    PlantTestAccess::vegetativeNitrogenToday(plant.allocation()) = c.share * capacity;
    PlantTestAccess::fruitNitrogenToday(plant.allocation()) = 0.001;
    PlantTestAccess::updateVegetativeNitrogen(plant);
    EXPECT_DOUBLE_EQ(plant.vegetativeNitrogenStress(), c.stress);
    EXPECT_NEAR(plant.vegetativeNitrogen(), c.stress * capacity, 1e-15);
    EXPECT_NEAR(plant.vegetativeNitrogenFloor(), c.floorShare * capacity, 1e-15);
    EXPECT_NEAR(plant.mobilisableVegetativeNitrogen(), (c.stress - c.floorShare) * capacity, 1e-15);
    EXPECT_NEAR(plant.nitrogenPool(), c.poolShare * capacity, 1e-15);
    EXPECT_NEAR(plant.vegetativeNitrogenDeficit(), c.deficitShare * capacity, 1e-15);
    EXPECT_DOUBLE_EQ(plant.fruitNitrogen(), 0.001);
}

INSTANTIATE_TEST_SUITE_P(Plant, VegetativeNitrogen,
                         testing::Values(StatusCase{2.0, 1.0, 0.6, 1.0, 0.0},
                                         StatusCase{0.8, 0.8, 0.6, 0.0, 0.2},
                                         StatusCase{0.3, 0.3, 0.3, 0.0, 0.7},
                                         StatusCase{-0.5, 0.0, 0.0, 0.0, 1.0}));

TEST(VegetativeNitrogenLosses, ShedOrgansTakeTheirNitrogen) {
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters());
    Simulation simulation(dir.path());
    Plant& plant = simulation.plant();
    PlantTestAccess::vegetativeNitrogenToday(plant.allocation()) = 0.0;
    PlantTestAccess::vegetativeNitrogenFloor(plant) = 0.01;
    PlantTestAccess::fruitNitrogenToday(plant.allocation()) = 0.0;
    PlantTestAccess::shedLeafWeightToday(plant) = 0.1;
    PlantTestAccess::shedFruitWeightToday(plant) = 0.2;
    PlantTestAccess::updateVegetativeNitrogen(plant);
    EXPECT_DOUBLE_EQ(plant.nitrogenLostByAbscission(), 0.014 * 0.1 + 0.013 * 0.2);
    // Fruit nitrogen starts at 0 here and is not held there, so the shed fruit takes it to
    // -0.0065.
    EXPECT_DOUBLE_EQ(plant.fruitNitrogen(), -0.0325 * 0.2);
    // Shed fruit costs the fruit 0.0325 per unit of weight but only 0.013 is lost; the other
    // 0.0195 returns to the vegetative tissue: 0.01 - 0.0014 + 0.0039 = 0.0125, before the
    // capacity limits it.
    const double held = 0.01 - 0.014 * 0.1 + 0.0195 * 0.2;
    const double capacity = 0.02 * plant.internodeWeight() + 0.035 * plant.leafBladeWeight() +
                            0.02 * simulation.rootWeight();
    EXPECT_DOUBLE_EQ(plant.vegetativeNitrogen(), std::min(held, capacity));
}

} // namespace
} // namespace tavo
