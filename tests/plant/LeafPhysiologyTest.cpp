#include "plant/LeafPhysiology.hpp"
#include "hub/Simulation.hpp"
#include "plant/Leaf.hpp"
#include "plant/MainStem.hpp"
#include "plant/Node.hpp"
#include "plant/Plant.hpp"

#include "support/PlantRun.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tavo {
namespace {

using test::RunDirectory;

struct TurgorCase {
    double turgor;
    double expected; // hours in a two-hour step
};

class TurgorLimitedHours : public testing::TestWithParam<TurgorCase> {};

TEST_P(TurgorLimitedHours, CountFullBelowTwoNoneFromFive) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(LeafPhysiology::turgorLimitedHoursOf(c.turgor, 2.0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(LeafPhysiology, TurgorLimitedHours,
                         testing::Values(TurgorCase{-1.0, 2.0}, TurgorCase{2.0, 2.0},
                                         TurgorCase{3.5, 1.0}, TurgorCase{5.0, 0.0},
                                         TurgorCase{7.0, 0.0}));

struct WiltingCase {
    double guardCellWaterPotential; // bar
    bool wilting;
};

class WiltingPotential : public testing::TestWithParam<WiltingCase> {};

TEST_P(WiltingPotential, IsMinusFifteenBarUpToAFewUlps) {
    const auto& c = GetParam();
    EXPECT_EQ(LeafPhysiology::atWiltingPotential(c.guardCellWaterPotential), c.wilting);
}

// One ulp of 15 is 2^-49 = 1.78e-15.
INSTANTIATE_TEST_SUITE_P(LeafPhysiology, WiltingPotential,
                         testing::Values(WiltingCase{-15.0, true}, WiltingCase{-15.5, true},
                                         WiltingCase{-15.0 - 1.7763568394002505e-15, true},
                                         WiltingCase{-15.0 + 1.7763568394002505e-15, true},
                                         WiltingCase{-15.0 + 4 * 1.7763568394002505e-15, true},
                                         WiltingCase{-15.0 + 1e-12, false},
                                         WiltingCase{-14.9, false}));

// When the uptake U limits the transpiration, the stomata are set to pass U (conductance
// U / D / 639.7), the canopy transpires D x conductance x 639.7 over its interception G, and the
// guard cells stand at psi - Et (15 + psi) / U = -15 bar whatever the soil's potential psi. The
// rounding of that chain lands a few ulps on either side of -15; all of it is the wilting branch.
TEST(LeafPhysiology, GuardCellsOfAnUptakeLimitedHourAreWilting) {
    int above = 0;
    for (const double soil : {-0.557155, -0.563931, -1.3, -2.7})
        for (const double uptake : {805.396, 738.822, 43.1416, 32.7513})
            for (const double deficit : {1.9, 2.7, 3.4})
                for (const double interception : {0.3, 0.55, 0.83}) {
                    const double conductance = uptake / deficit / 639.7;
                    const double actual = interception * (deficit * conductance * 639.7);
                    const double transpired = actual / interception;
                    const double guard = soil - transpired * (15.0 + soil) / uptake;
                    EXPECT_NEAR(guard, -15.0, 1e-14);
                    EXPECT_TRUE(LeafPhysiology::atWiltingPotential(guard))
                        << "soil " << soil << ", uptake " << uptake << ": " << guard + 15.0;
                    if (guard > -15.0)
                        ++above;
                }
    EXPECT_GT(above, 0) << "no case rounded above -15";
}

// One emerged day of a plant whose population is given in plants per foot of row.
class EmergedDay : public testing::Test {
protected:
    void run(double plantsPerFoot = 3.5, const std::string& end = "4/25/97") {
        test::writePlantRun(dir_,
                            test::plantRunParameters("4/25/97", "4/25/97", end, plantsPerFoot));
        simulation_ = std::make_unique<Simulation>(dir_.path());
        simulation_->runSeason();
    }

    Plant& plant() { return simulation_->plant(); }
    LeafPhysiology& physiology() { return plant().leafPhysiology(); }

    RunDirectory dir_;
    std::unique_ptr<Simulation> simulation_;
};

class Interception : public EmergedDay, public testing::WithParamInterface<double> {};

TEST_P(Interception, FollowsTheHedgerowLeafAreaIndexAndIsCompleteAbove88) {
    run(GetParam());
    // The daily step has grown the plant since the last hour: intercept again for the plant as
    // it is now.
    physiology().updateCanopyPhotosynthesis();
    const double rowSpacing = simulation_->field().rowSpacing();
    const double plantsPerMetre = simulation_->field().plantsPerMetreOfRow();
    const double leafArea = plant().leafArea();
    const double width = std::min(rowSpacing, plant().plantHeight() + 2.0);
    EXPECT_DOUBLE_EQ(physiology().hedgerowLeafAreaIndex(),
                     leafArea * plantsPerMetre / 100.0 / width);
    EXPECT_DOUBLE_EQ(physiology().leafAreaIndexOfRow(), leafArea * plantsPerMetre / 10000.0);
    const double kL = 1.06 * physiology().hedgerowLeafAreaIndex();
    if (kL > 88.0)
        EXPECT_EQ(physiology().hedgerowLightInterception(), 1.0);
    else
        EXPECT_DOUBLE_EQ(physiology().hedgerowLightInterception(), 1.0 - std::exp(-kL));
    EXPECT_DOUBLE_EQ(physiology().groundLightInterception(),
                     width / rowSpacing * physiology().hedgerowLightInterception());
}

// 3.5 plants per foot give an open canopy, 700 a hedgerow index far above 88 / 1.06.
INSTANTIATE_TEST_SUITE_P(LeafPhysiology, Interception, testing::Values(3.5, 700.0));

TEST_F(EmergedDay, FirstDaysKeepEverythingFinite) {
    run(3.5, "4/30/97");
    const LeafPhysiology& p = physiology();
    for (double value :
         {p.actualNetPhotosynthesis(), p.actualTranspiration(), p.canopyConductance(),
          p.guardCellWaterPotential(), p.leafOsmoticPotential(), p.leafTurgor(),
          p.leafWaterPotential(), p.maintenanceRespiration(), p.grossPhotosynthesis(),
          p.potentialTranspiration(), p.interceptedRadiation(), p.waterTranspired(),
          p.senescenceFactor(), p.stomatalConductance(), p.stomatalSensitivityFactor(),
          p.waterSupplyDemand(), plant().potentialNetPhotosynthesis(), plant().expansionFactor()})
        EXPECT_TRUE(std::isfinite(value)) << value;
    // The seedling's roots take up water from the soil, so it transpires.
    EXPECT_GT(simulation_->waterUptakePerPlant(), 0.0);
    EXPECT_GE(p.stomatalConductance(), 0.0);
    EXPECT_GT(p.waterTranspired(), 0.0);
    EXPECT_GT(p.potentialTranspiration(), 0.0);
    EXPECT_DOUBLE_EQ(p.leafTurgor(), p.leafWaterPotential() - p.leafOsmoticPotential());
}

TEST_F(EmergedDay, WindowOfEvaluatedLeavesReachesOneAboveTheHighestInactiveLeaf) {
    run();
    plant().mainStem().lastNode()->setNodeProgress(3.0);
    plant().mainStem().develop();
    const auto& leaves = plant().leaves();
    ASSERT_EQ(leaves.size(), 4u);
    ASSERT_EQ(physiology().leavesInLight(), 1);

    leaves[0]->addCarbonBalance(-1.0);
    physiology().updateLeavesInLight();
    EXPECT_EQ(physiology().leavesInLight(), 2);
    leaves[1]->addCarbonBalance(-1.0);
    physiology().updateLeavesInLight();
    EXPECT_EQ(physiology().leavesInLight(), 3);
    // A day on which every evaluated leaf stays active shrinks the window to the oldest leaf.
    physiology().updateLeavesInLight();
    EXPECT_EQ(physiology().leavesInLight(), 1);

    // A shed leaf in the window counts as inactive; the window never passes the youngest leaf.
    physiology().defoliate();
    EXPECT_EQ(physiology().leavesInLight(), 3);
    leaves[2]->shedLeaf();
    physiology().updateLeavesInLight();
    EXPECT_EQ(physiology().leavesInLight(), 4);
    leaves[3]->addCarbonBalance(-1.0);
    physiology().updateLeavesInLight();
    EXPECT_EQ(physiology().leavesInLight(), 4);
}

TEST_F(EmergedDay, MarkedLeafIsShedOnTheSixthCheck) {
    run();
    Leaf& leaf = *plant().leaves()[0];
    leaf.markForShedding();
    for (int check = 1; check <= 5; ++check) {
        EXPECT_FALSE(leaf.dailyCheck());
        EXPECT_FALSE(leaf.isShed()) << check;
    }
    EXPECT_FALSE(leaf.dailyCheck());
    EXPECT_TRUE(leaf.isShed());
    EXPECT_FALSE(leaf.node().hasLeaf());
    EXPECT_DOUBLE_EQ(plant().leafArea(), 0.0);
}

TEST_F(EmergedDay, LeaflessCanopyStaysFinite) {
    run();
    plant().leaves()[0]->shedLeaf();
    plant().hourlyStep();
    plant().dailyStep();
    const LeafPhysiology& p = physiology();
    EXPECT_DOUBLE_EQ(p.hedgerowLightInterception(), 0.0);
    EXPECT_DOUBLE_EQ(p.grossPhotosynthesis(), 0.0);
    EXPECT_TRUE(std::isfinite(p.senescenceFactor()));
    EXPECT_TRUE(std::isfinite(p.leafWaterPotential()));
    EXPECT_TRUE(std::isfinite(plant().potentialNetPhotosynthesis()));
}

} // namespace
} // namespace tavo
