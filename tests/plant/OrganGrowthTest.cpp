/*
 * Puts single organs of a young plant into chosen states and checks what one growth step does to
 * them. A test writes ages, weights and temperature sums through PlantTestAccess, runs a step on
 * the organ itself or through the main stem's walk, and compares the result with figures worked
 * out from the growth formulas. The order matters: potentialGrowth sets the day's potential and
 * demands, a supply ratio is then set, and actualGrowth adds the share that was supplied. Plant
 * totals change only at a census, so tests that read them run one first.
 */
#include "hub/Simulation.hpp"
#include "plant/Allocation.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Development.hpp"
#include "plant/Fruit.hpp"
#include "plant/FruitingNode.hpp"
#include "plant/Internode.hpp"
#include "plant/Leaf.hpp"
#include "plant/LeafBlade.hpp"
#include "plant/MainStem.hpp"
#include "plant/Node.hpp"
#include "plant/Petiole.hpp"
#include "plant/Plant.hpp"
#include "plant/Taproot.hpp"
#include "weather/Weather.hpp"

#include "input/CropParameters.hpp"
#include "support/PlantRun.hpp"
#include "support/PlantTestAccess.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tavo {
namespace {

using test::RunDirectory;

// A plant on the first day of its run, with the day's weather; the tests set the organ states.
class Organs : public testing::Test {
protected:
    // The run files must be on disk before the simulation opens the directory. The weather is
    // updated by hand because no main loop runs here and the organs' development uses today's mean
    // temperature.
    Organs() {
        test::writePlantRun(dir_, test::plantRunParameters());
        simulation_ = std::make_unique<Simulation>(dir_.path());
        simulation_->weather().update(simulation_->clock().dayOfYear(), simulation_->firstPass(),
                                      simulation_->emerged());
    }

    Plant& plant() { return simulation_->plant(); }
    Node& firstNode() { return *plant().mainStem().firstNode(); }
    // The first fruit, on the fruiting branch that grows once fruiting starts.
    Fruit& firstFruit() {
        // Advancing the clock by 1.0 starts fruiting, and the next walk makes the first branches;
        // without both, the fruit list would be empty and front() undefined. Each call advances
        // the plant again, so a test calls this once, before it sets any state, and keeps the
        // reference.
        plant().development().advancePreFruitingClock(1.0);
        plant().mainStem().develop();
        return *plant().fruits().front();
    }

    // Declared before the simulation, so it is destroyed after it and the directory outlives its
    // user.
    RunDirectory dir_;
    std::unique_ptr<Simulation> simulation_;
};

// The state of one boll before shedding, and whether it is expected to be shed.
struct BollCase {
    double stage;
    double bollAge;       // days
    double shortfallDays; // days
    double dryWeight;     // g
    bool shed;
};

class BollShedding : public Organs, public testing::WithParamInterface<BollCase> {};

// A cumulative potential of 1 g: a boll of 0.1 g is far behind, one of 0.9 g is not.
TEST_P(BollShedding, OnlyGreenBollsUpToFourteenDaysThatFallBehind) {
    const auto& c = GetParam();
    Fruit& fruit = firstFruit();
    fruit.setStage(c.stage);
    PlantTestAccess::bollAge(fruit) = c.bollAge;
    PlantTestAccess::shortfallDays(fruit) = c.shortfallDays;
    PlantTestAccess::dryWeight(fruit) = c.dryWeight;
    PlantTestAccess::cumulativePotential(fruit) = 1.0;
    // Demands above zero, so that the zeros checked below can only come from the shedding.
    fruit.setDemands(0.1, 0.003);
    plant().mainStem().shed();
    EXPECT_EQ(fruit.isShed(), c.shed);
    // A shed fruit stays in the plant's list but its node no longer holds it.
    EXPECT_EQ(fruit.node().hasFruit(), !c.shed);
    if (c.shed) {
        EXPECT_DOUBLE_EQ(fruit.stage(), 7.0);
        EXPECT_FALSE(fruit.isGrowing());
        EXPECT_DOUBLE_EQ(fruit.carbonDemand(), 0.0);
        EXPECT_DOUBLE_EQ(fruit.nitrogenDemand(), 0.0);
        EXPECT_DOUBLE_EQ(fruit.potentialGrowthToday(), 0.0);
        // The shed boll keeps its weight and is counted as a shed boll.
        EXPECT_DOUBLE_EQ(fruit.dryWeight(), c.dryWeight);
        // The plant's boll counts and weights follow the fruit's new stage only after a census.
        plant().census();
        EXPECT_EQ(plant().shedBolls(), 1);
        EXPECT_DOUBLE_EQ(plant().shedBollWeight(), c.dryWeight);
        EXPECT_DOUBLE_EQ(plant().fruitWeight(), 0.0);
    } else {
        // A boll that is kept must come through the walk with its stage and weight untouched.
        EXPECT_DOUBLE_EQ(fruit.stage(), c.stage);
        EXPECT_DOUBLE_EQ(fruit.dryWeight(), c.dryWeight);
    }
}

// The first row is shed, and the later ones probe the limits around it. Age 14.0 still sheds while
// 14.5 does not; one shortfall day is too few where two are enough; 0.9 g against a potential of 1
// g is close enough to stay. Stages 5.1 and 1.5 are not green bolls, so they stay however far
// behind they are.
INSTANTIATE_TEST_SUITE_P(
    Fruit, BollShedding,
    testing::Values(BollCase{3.5, 10.0, 2.0, 0.1, true}, BollCase{4.5, 14.0, 2.0, 0.1, true},
                    BollCase{3.5, 14.5, 2.0, 0.1, false}, BollCase{4.5, 30.0, 9.0, 0.1, false},
                    BollCase{3.5, 10.0, 1.0, 0.1, false}, BollCase{3.5, 10.0, 2.0, 0.9, false},
                    BollCase{5.1, 10.0, 2.0, 0.1, false}, BollCase{1.5, 0.0, 2.0, 0.1, false}));

TEST_F(Organs, AFlowerLosesThirtyPercentOfItsWeight) {
    Fruit& fruit = firstFruit();
    fruit.setStage(2.4);
    PlantTestAccess::dryWeight(fruit) = 0.1;
    PlantTestAccess::cumulativePotential(fruit) = 0.2;
    // Weight and cumulative potential shrink by the same factor, 0.1 to 0.07 g and 0.2 to 0.14 g,
    // so the flower is no further behind its potential, in proportion, than before.
    plant().mainStem().shed();
    EXPECT_DOUBLE_EQ(fruit.dryWeight(), 0.1 * 0.7);
    EXPECT_DOUBLE_EQ(fruit.cumulativePotential(), 0.2 * 0.7);
    EXPECT_FALSE(fruit.isShed());
}

TEST_F(Organs, AFruitOnItsFirstDayIsCostedWithoutOil) {
    Fruit& fruit = firstFruit();
    // Protein is taken as 6.25 times the nitrogen, so 3.25 percent nitrogen gives a protein share
    // of 0.203125.
    const double protein = 3.25 * 6.25 / 100.0;
    fruit.setStage(1.0);
    EXPECT_DOUBLE_EQ(fruit.fruitCarbonCost(),
                     Organ::carbonCost(CropParameters().value(CropParameters::FruitNitrogen)));
    // Carbon per gram is 0.46 for the remainder and 0.58 for protein: 0.796875 x 0.46 + 0.203125 x
    // 0.58 = 0.484375.
    EXPECT_DOUBLE_EQ(fruit.fruitCarbonCost(), (1.0 - protein) * 0.46 + protein * 0.58);
    // Oil takes 0.2 of the weight from the 0.46 part and costs 0.95, which raises the total to
    // 0.582375.
    const double withOil = (1.0 - 0.2 - protein) * 0.46 + protein * 0.58 + 0.2 * 0.95;
    // Stage 1.001 shows that the cost changes as soon as the stage is above 1.0, with no gradual
    // passage between the two values.
    for (double stage : {1.001, 1.9, 3.5, 5.0}) {
        fruit.setStage(stage);
        EXPECT_DOUBLE_EQ(fruit.fruitCarbonCost(), withOil) << stage;
    }
    // Back to the first day, so that the demand below is computed with the cost without oil.
    fruit.setStage(1.0);
    fruit.potentialGrowth();
    EXPECT_GT(fruit.potentialGrowthToday(), 0.0);
    EXPECT_DOUBLE_EQ(fruit.carbonDemand(), fruit.fruitCarbonCost() * fruit.potentialGrowthToday());
    EXPECT_DOUBLE_EQ(fruit.nitrogenDemand(), 3.25 * fruit.potentialGrowthToday() / 100.0);
}

TEST_F(Organs, AFruitReachingSixGramsStopsGrowingAtOnce) {
    Fruit& fruit = firstFruit();
    fruit.setStage(3.5);
    PlantTestAccess::bollAge(fruit) = 10.0;
    // Only 0.05 g short of the limit, so one day's full growth carries the fruit past 6 g.
    PlantTestAccess::dryWeight(fruit) = 5.95;
    PlantTestAccess::cumulativePotential(fruit) = 5.95;
    fruit.potentialGrowth();
    // With less growth than this the fruit would stay under 6 g and the checks below would mean
    // nothing.
    ASSERT_GT(fruit.potentialGrowthToday(), 0.05);
    fruit.setSupplyRatio(1.0);
    fruit.actualGrowth();
    EXPECT_GE(fruit.dryWeight(), 6.0);
    EXPECT_FALSE(fruit.isGrowing());
    EXPECT_DOUBLE_EQ(fruit.potentialGrowthToday(), 0.0);
    EXPECT_DOUBLE_EQ(fruit.carbonDemand(), 0.0);
    EXPECT_DOUBLE_EQ(fruit.nitrogenDemand(), 0.0);
    EXPECT_DOUBLE_EQ(fruit.shortfall(), 0.0);
    // A later day gives no new potential either: the stop lasts beyond the step that caused it.
    fruit.potentialGrowth();
    EXPECT_DOUBLE_EQ(fruit.potentialGrowthToday(), 0.0);
}

TEST_F(Organs, AFruitGrowingBelowItsPotentialCountsShortfallDays) {
    Fruit& fruit = firstFruit();
    fruit.potentialGrowth();
    const double potential = fruit.potentialGrowthToday();
    ASSERT_GT(potential, 0.0);
    // With half the supply a potential p adds p to the cumulative potential but 0.5 p to the
    // weight. Both start from 0.001 g, so the shortfall is 0.5 p.
    fruit.setSupplyRatio(0.5);
    fruit.actualGrowth();
    EXPECT_DOUBLE_EQ(fruit.cumulativePotential(), 0.001 + potential);
    EXPECT_DOUBLE_EQ(fruit.dryWeight(), 0.001 + 0.5 * potential);
    EXPECT_DOUBLE_EQ(fruit.shortfall(), fruit.cumulativePotential() - fruit.dryWeight());
    EXPECT_DOUBLE_EQ(fruit.shortfallDays(), 1.0);
    // No new potentialGrowth is run, so the same potential and ratio apply again and the fruit
    // falls behind for a second day.
    fruit.actualGrowth();
    EXPECT_DOUBLE_EQ(fruit.shortfallDays(), 2.0);
}

struct BladeAreaCase {
    int m;              // node position n + b of the leaf
    double relativeAge; // leaf age / leaf growth duration
    double expected;    // cm2, first potential area increment at expansion factor 1
};

class BladePotentialArea : public Organs, public testing::WithParamInterface<BladeAreaCase> {};

// The first increment is the whole potential area above the initial one: g(x) x initial area x
// exp(-0.22 m) x m^2.42, the expected values worked out by hand.
TEST_P(BladePotentialArea, FollowsRelativeAgeAndNodePosition) {
    const auto& c = GetParam();
    // Each pass adds two nodes, so the stem can end one node past the position: 1, 3, 5, 7, 9, 11
    // for m = 10. The search below therefore starts from the bottom and does not take the last
    // node.
    while (plant().mainStemNodes() < c.m) {
        plant().mainStem().lastNode()->setNodeProgress(2.0);
        plant().mainStem().develop();
    }
    Node* node = &firstNode();
    while (node != nullptr && node->n() + node->b() != c.m)
        node = static_cast<Node*>(node->next());
    ASSERT_NE(node, nullptr) << "no node at position " << c.m;
    Leaf& leaf = *node->leaf();
    // The expected areas hold only for a factor of exactly 1, so another cultivar default must
    // stop the test here.
    ASSERT_EQ(plant().cultivar().bladeExpansionFactor(), 1.0);
    // With a duration of 10 days the relative age x is simply age / 10. The leaf is marked as
    // growing because a leaf that has stopped gets no area increment.
    PlantTestAccess::age(leaf) = c.relativeAge * 10.0;
    PlantTestAccess::growthDuration(leaf) = 10.0;
    PlantTestAccess::growing(leaf) = true;
    plant().mainStem().potentialGrowth();
    // For m = 1 and x = 0.5, g is ((38.459 - 10.52 x 0.5) x 0.5 + 0.43746) x 0.5 = 8.518, and
    // 8.518 x 9 x exp(-0.22) = 61.53 cm2. The tolerance is relative because the areas range from
    // tens to thousands.
    EXPECT_NEAR(leaf.blade().areaIncrement(), c.expected, 1e-12 * c.expected);
    EXPECT_GT(leaf.blade().potentialWeightGrowth(), 0.0);
}

// Initial areas 9 (m = 1), 13 (m = 4), 16 (m = 7) and 16 - 3 x 11 / 19 (m = 10) cm2.
INSTANTIATE_TEST_SUITE_P(LeafBlade, BladePotentialArea,
                         testing::Values(BladeAreaCase{1, 0.5, 61.526162970606734},
                                         BladeAreaCase{4, 0.5, 1315.5625299121077},
                                         BladeAreaCase{7, 0.25, 893.8551046837395},
                                         BladeAreaCase{10, 0.8, 8138.133243681376}));

struct DurationCase {
    bool leaf;              // a leaf (duration parameter 200) or an internode (60)
    double ageBefore;       // days
    double meanTemperature; // deg C, mean of the growing days once today is counted
    double expected;        // days
    bool growing;           // still growing after today
};

class GrowthDuration : public Organs, public testing::WithParamInterface<DurationCase> {};

// Leaves: 200 / T^0.9; internodes: 60 / T^0.56, with T the mean temperature of the growing
// days; growth stops once the duration is no longer above the age. After that the organ only
// ages.
TEST_P(GrowthDuration, FollowsTheMeanTemperatureAndStopsAtTheAge) {
    const auto& c = GetParam();
    Node& node = firstNode();
    Leaf& leaf = *node.leaf();
    Internode& internode = node.internode();
    // The expected durations are worked out from these two cultivar values.
    ASSERT_EQ(plant().cultivar().leafDurationParameter(), 200.0);
    ASSERT_EQ(plant().cultivar().internodeDurationParameter(), 60.0);
    const double today = simulation_->weather().dailyMeanTemperature();
    // Worked backwards so that adding today's temperature gives the wanted mean. For 25 degrees
    // and an age of 4 days, the sum becomes 125 over 5 days.
    const double sumBefore = c.meanTemperature * (c.ageBefore + 1.0) - today;
    // Leaf and internode are different classes, so both sides need the cast to give the
    // conditional one type.
    Organ& organ = c.leaf ? static_cast<Organ&>(leaf) : static_cast<Organ&>(internode);
    PlantTestAccess::age(organ) = c.ageBefore;
    PlantTestAccess::growing(organ) = true;
    if (c.leaf) {
        PlantTestAccess::temperatureSum(leaf) = sumBefore;
        leaf.develop();
    } else {
        PlantTestAccess::temperatureSum(internode) = sumBefore;
        internode.develop();
    }
    const double duration = c.leaf ? leaf.growthDuration() : internode.growthDuration();
    EXPECT_NEAR(duration, c.expected, 1e-12 * c.expected);
    EXPECT_EQ(organ.age(), c.ageBefore + 1.0);
    // The duration is compared with the age after today is added. A leaf 9 days old at 30 degrees
    // has a duration of 9.37 days, still above 9, but it stops because its age is now 10.
    EXPECT_EQ(organ.isGrowing(), c.growing);

    if (c.leaf)
        leaf.develop();
    else
        internode.develop();
    EXPECT_EQ(organ.age(), c.ageBefore + 2.0);
    // Once growth has stopped, the second day changes the age alone; the temperature sum still
    // holds only the days up to the stop.
    if (!c.growing) {
        EXPECT_EQ(c.leaf ? leaf.growthDuration() : internode.growthDuration(), duration);
        EXPECT_EQ(c.leaf ? leaf.temperatureSum() : internode.temperatureSum(), sumBefore + today);
    }
}

// 25^0.9 = 18.1195, 30^0.9 = 21.3505, 25^0.56 = 6.06522, 30^0.56 = 6.71719.
INSTANTIATE_TEST_SUITE_P(Organs, GrowthDuration,
                         testing::Values(DurationCase{true, 4.0, 25.0, 11.03783729168972, true},
                                         DurationCase{true, 11.0, 25.0, 11.03783729168972, false},
                                         DurationCase{true, 9.0, 30.0, 9.367438843224306, false},
                                         DurationCase{false, 4.0, 25.0, 9.892472360576285, true},
                                         DurationCase{false, 9.0, 25.0, 9.892472360576285, false},
                                         DurationCase{false, 7.0, 30.0, 8.932300964463925, true}));

// The first internode and the first leaf blade on their second day, of a growth period of 10
// days, under a mepiquat chloride concentration mc.
struct Increments {
    double length; // cm
    double area;   // cm2
};
// Each call builds its own simulation, so the results for different concentrations start from the
// same plant and can be divided by one another.
Increments secondDayIncrements(double mc) {
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters());
    Simulation simulation(dir.path());
    simulation.weather().update(simulation.clock().dayOfYear(), simulation.firstPass(),
                                simulation.emerged());
    Plant& plant = simulation.plant();
    PlantTestAccess::mepiquatChlorideConcentration(plant) = mc;
    Node& node = *plant.mainStem().firstNode();
    // Age 2 of 10 days gives x = 0.2 for the internode here and for the leaf below.
    PlantTestAccess::age(node.internode()) = 2.0;
    PlantTestAccess::growthDuration(node.internode()) = 10.0;
    PlantTestAccess::age(*node.leaf()) = 2.0;
    PlantTestAccess::growthDuration(*node.leaf()) = 10.0;
    plant.mainStem().potentialGrowth();
    return {node.internode().lengthIncrement(), node.leaf()->blade().areaIncrement()};
}

TEST(GrowthRegulator, ShortensElongationToATenthAndExpansionToSeventyPercent) {
    const Increments free = secondDayIncrements(0.0);
    // g(0.2) of the initial length 0.2 cm and of the initial area 9 cm2 at m = 1.
    const double g = ((38.459 - 10.52 * 0.2) * 0.2 + 0.43746) * 0.2;
    // g is 1.5417, so the internode gains 0.3083 cm and the blade about 11.14 cm2.
    EXPECT_DOUBLE_EQ(free.length, g * 0.2);
    EXPECT_NEAR(free.area, g * 9.0 * std::exp(-0.22), 1e-12);

    const Increments regulated = secondDayIncrements(1000.0);
    // At a very high concentration the constants in the denominators vanish, leaving 1 - 27 / 30 =
    // 0.1 for length and 1 - 15 / 50 = 0.7 for area.
    EXPECT_NEAR(regulated.length / free.length, 0.1, 1e-6);
    EXPECT_NEAR(regulated.area / free.area, 0.7, 1e-6);
    const Increments some = secondDayIncrements(1e-4);
    // The concentration enters the formula times 1000, so 1e-4 appears as 0.1. Length keeps 1 -
    // 2.7 / 3.9 = 0.308 of its free increment and area 1 - 1.5 / 5.3 = 0.717.
    EXPECT_DOUBLE_EQ(some.length, (1.0 - 27.0 * 0.1 / (30.0 * 0.1 + 0.9)) * free.length);
    EXPECT_DOUBLE_EQ(some.area, (1.0 - 15.0 * 0.1 / (50.0 * 0.1 + 0.3)) * free.area);
}

TEST_F(Organs, InternodeWeighsForTheLeavesItCarries) {
    plant().mainStem().lastNode()->setNodeProgress(2.0);
    plant().mainStem().develop();
    ASSERT_EQ(plant().mainStemNodes(), 3);
    Node& bottom = firstNode();
    Internode& internode = bottom.internode();
    // With elongation stopped the length is fixed, so the weight still wanted comes only from the
    // carried leaves and the present length.
    PlantTestAccess::growing(internode) = false;
    plant().mainStem().potentialGrowth();
    // Before fruiting: 0.015 per unit of carried leaf weight (all three leaves) and length.
    double leaves = 0.0;
    for (ListNode* item = &bottom; item != nullptr; item = item->next())
        leaves += static_cast<Node*>(item)->leaf()->dryWeight();
    const double target = internode.length() * (0.015 * leaves * 1.0 + 0.03);
    EXPECT_DOUBLE_EQ(internode.lengthIncrement(), 0.0);
    // The potential is the gap between the target and the present weight, not a daily rate.
    EXPECT_DOUBLE_EQ(internode.potentialWeightGrowth(), target - internode.dryWeight());
    EXPECT_DOUBLE_EQ(internode.carbonDemand(),
                     Organ::carbonCost(2.0) * internode.potentialWeightGrowth());
    // The top internode carries only its own node's leaf.
    Internode& top = plant().mainStem().lastNode()->internode();
    EXPECT_DOUBLE_EQ(top.carriedLeafWeight(), plant().mainStem().lastNode()->leaf()->dryWeight());
}

TEST_F(Organs, ALeafThatStoppedGrowingStillLetsItsPetioleGrow) {
    Leaf& leaf = *firstNode().leaf();
    PlantTestAccess::growing(leaf) = false;
    plant().mainStem().potentialGrowth();
    EXPECT_DOUBLE_EQ(leaf.blade().areaIncrement(), 0.0);
    EXPECT_DOUBLE_EQ(leaf.blade().potentialWeightGrowth(), 0.0);
    EXPECT_DOUBLE_EQ(leaf.blade().carbonDemand(), 0.0);
    const double blade = leaf.blade().dryWeight();
    const double target = 0.072 * (blade * blade) / (0.04 * blade + 0.18);
    // The petiole weighs nothing yet, so its whole target is still to be grown.
    EXPECT_DOUBLE_EQ(leaf.petiole().potentialWeightGrowth(), target);
    EXPECT_GT(leaf.petiole().carbonDemand(), 0.0);

    // No allocation has run, so the ratio that the actual growth uses is set by hand.
    PlantTestAccess::vegetativeSupplyRatio(plant().allocation()) = 0.5;
    plant().mainStem().actualGrowth();
    EXPECT_DOUBLE_EQ(leaf.petiole().dryWeight(), 0.5 * target);
    EXPECT_DOUBLE_EQ(leaf.petiole().supplyRatio(), 0.5);
    // The blade had no potential, so the half supply leaves its weight as it was.
    EXPECT_DOUBLE_EQ(leaf.blade().dryWeight(), blade);
}

TEST_F(Organs, TaprootFollowsTheRootedDepthUntilFruitingThenKeepsItsDepthUpTo30Cm) {
    Taproot& taproot = plant().taproot();
    // A depth that fits neither rule, so the next step must replace it with the rooted depth, held
    // to 30 cm.
    PlantTestAccess::depth(taproot) = 12.0;
    taproot.potentialGrowth();
    EXPECT_DOUBLE_EQ(taproot.depth(), std::min(30.0, simulation_->maxRootDepth()));
    EXPECT_DOUBLE_EQ(plant().taprootDemandFactor(), 0.006 * plant().shootWeight() + 0.03);

    plant().development().advancePreFruitingClock(1.0);
    // Once fruiting has started the root's own depth counts: 45 cm is cut to 30 and the rooted
    // depth is no longer followed.
    PlantTestAccess::depth(taproot) = 45.0;
    PlantTestAccess::shootWeight(plant()) = 10.0;
    taproot.potentialGrowth();
    EXPECT_DOUBLE_EQ(taproot.depth(), 30.0);
    // The bracket is 0.006 x 10 + 0.03 = 0.09, and 0.09 x 30 / 2 gives 1.35 before the cultivar's
    // stem weight factor.
    const double target =
        plant().cultivar().stemWeightFactor() * (0.006 * 10.0 + 0.03) * 30.0 / 2.0;
    EXPECT_DOUBLE_EQ(taproot.potentialWeightGrowth(), target);
    EXPECT_DOUBLE_EQ(taproot.carbonDemand(), 0.46 * target);

    // Grown to its target, it needs nothing more until the shoot grows.
    PlantTestAccess::dryWeight(taproot) = target + 0.1;
    // Shoot weight and depth are unchanged, so the target is too. The root is 0.1 above it, and
    // the negative gap must become a potential of zero.
    taproot.potentialGrowth();
    EXPECT_DOUBLE_EQ(taproot.depth(), 30.0);
    EXPECT_DOUBLE_EQ(taproot.potentialWeightGrowth(), 0.0);
    EXPECT_DOUBLE_EQ(taproot.carbonDemand(), 0.0);
}

} // namespace
} // namespace tavo
