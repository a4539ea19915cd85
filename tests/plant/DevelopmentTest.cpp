/*
 * Checks how a plant's daily development rates follow temperature, the cultivar switch, nitrogen
 * stress, green bolls and the shoot's supply ratio. The fixture's start() must come first in a
 * test, since it builds the simulation and loads the day's weather that the rates depend on. Tests
 * then overwrite selected plant state through PlantTestAccess, call updateRates() by hand instead
 * of running a season, and read the results back from Development. The last test also drives the
 * main stem and a fruit, because the first flower is noticed only when updateRates() runs after
 * the fruit has flowered.
 */
#include "plant/Development.hpp"
#include "hub/Simulation.hpp"
#include "plant/Allocation.hpp"
#include "plant/Fruit.hpp"
#include "plant/MainStem.hpp"
#include "plant/Node.hpp"
#include "plant/Plant.hpp"
#include "weather/Weather.hpp"

#include "support/PlantRun.hpp"
#include "support/PlantTestAccess.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tavo {
namespace {

using test::RunDirectory;

// The same record every day, with the given maximum and minimum temperatures (F).
std::string weatherOf(const std::string& maximum, const std::string& minimum) {
    std::string text = "dew_point synthetic site\n";
    // Records for 366 days cover a leap year too, so the start date of the run does not matter.
    for (int day = 1; day <= 366; ++day)
        text += std::to_string(day) + " 1/1 500.0 " + maximum + " " + minimum +
                " 0.000 100.0 65.0 75.0 30.0 50.0\n";
    return text;
}

// The development of a plant on the first day of its run.
class DevelopmentDay : public testing::Test {
protected:
    // The order matters: the standard run files come first, then a given weather text under its
    // own file name, and only then is Simulation handed the directory. An empty text leaves the
    // standard weather in place.
    void start(int cultivarSwitch = 1, const std::string& weather = "") {
        test::writePlantRun(dir_, test::plantRunParameters(), cultivarSwitch);
        if (!weather.empty())
            dir_.write("weather.wth", weather);
        simulation_ = std::make_unique<Simulation>(dir_.path());
        simulation_->weather().update(simulation_->clock().dayOfYear(), simulation_->firstPass(),
                                      simulation_->emerged());
    }

    Plant& plant() { return simulation_->plant(); }
    Development& development() { return plant().development(); }

    RunDirectory dir_;
    // Declared after dir_, so it is destroyed first, while the run directory still exists.
    std::unique_ptr<Simulation> simulation_;
};

class ColdDay : public DevelopmentDay, public testing::WithParamInterface<int> {};

// 50 F is 10 C and 35 F is 1.7 C, so a mean between them stays below 10. At 5 degrees the square
// polynomial for switch 1 gives 0.0285 - 0.0610, which is negative; the expected zeros therefore
// require a floor, without which the pre-fruiting clock would run backwards.
TEST_P(ColdDay, GivesRatesOfZeroWithEitherCoefficientSet) {
    start(GetParam(), weatherOf("50.0", "35.0"));
    ASSERT_LT(simulation_->weather().dailyMeanTemperature(), 10.0);
    development().updateRates();
    EXPECT_DOUBLE_EQ(development().preFruitingClock(), 0.0);
    EXPECT_DOUBLE_EQ(development().mainStemNodeRate(), 0.0);
    EXPECT_DOUBLE_EQ(development().branchNodeRate(), 0.0);
    EXPECT_DOUBLE_EQ(development().squareRate(), 0.0);
    EXPECT_DOUBLE_EQ(development().bollRate(), 0.0);
}

// Guards the cold case: rates stuck at zero would pass there but fail here.
TEST_P(ColdDay, HasWarmCounterpartsThatDevelop) {
    start(GetParam());
    development().updateRates();
    EXPECT_GT(development().preFruitingClock(), 0.0);
    EXPECT_GT(development().mainStemNodeRate(), 0.0);
    EXPECT_GT(development().branchNodeRate(), 0.0);
    EXPECT_GT(development().squareRate(), 0.0);
    EXPECT_GT(development().bollRate(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Development, ColdDay, testing::Values(0, 1));

// Coefficients (a - b T) T - c of a rate polynomial.
struct Polynomial {
    double a, b, c;
    // b and c are stored positive and subtracted. With the square coefficients of switch 1 at T =
    // 20: (0.006187 - 0.0019834) * 20 - 0.06096 = 0.0231.
    double at(double t) const { return (a - b * t) * t - c; }
};

struct CoefficientCase {
    int cultivarSwitch;
    // Cases are filled by position, so swapping two coefficient sets would still compile.
    Polynomial square, boll, preFruiting;
};

class CoefficientSet : public DevelopmentDay,
                       public testing::WithParamInterface<CoefficientCase> {};

TEST_P(CoefficientSet, FollowsTheCultivarSwitch) {
    const auto& c = GetParam();
    start(c.cultivarSwitch);
    const double t = simulation_->weather().dailyMeanTemperature();
    development().updateRates();
    EXPECT_DOUBLE_EQ(development().squareRate(), 1.5 * c.square.at(t));
    EXPECT_DOUBLE_EQ(development().bollRate(), c.boll.at(t));
    // The clock equals one day's rate only because the plant is new and updateRates() has run
    // once.
    EXPECT_DOUBLE_EQ(development().preFruitingClock(), c.preFruiting.at(t));
}

INSTANTIATE_TEST_SUITE_P(Development, CoefficientSet,
                         testing::Values(CoefficientCase{1,
                                                         {0.006187, 9.917e-05, 0.06096},
                                                         {0.001803, 1.368e-05, 0.01863},
                                                         {0.01473, 0.0002749, 0.1593}},
                                         CoefficientCase{0,
                                                         {0.0099, 0.000152, 0.115},
                                                         {0.002159, 1.528e-05, 0.0261},
                                                         {0.01142, 0.0001949, 0.1265}}));

TEST_F(DevelopmentDay, NoVegetativeNitrogenMeansNoNewNodes) {
    start();
    PlantTestAccess::vegetativeNitrogenStress(plant()) = 0.0;
    development().updateRates();
    EXPECT_DOUBLE_EQ(development().nitrogenFactor(), 0.0);
    EXPECT_DOUBLE_EQ(development().mainStemNodeRate(), 0.0);
    EXPECT_DOUBLE_EQ(development().branchNodeRate(), 0.0);
    // The fruit rates do not depend on nitrogen.
    EXPECT_GT(development().squareRate(), 0.0);
}

TEST_F(DevelopmentDay, MoreThanThreeGreenBollsSlowTheMainStemInProportion) {
    start();
    PlantTestAccess::firstFlowerSeen(development()) = true;
    // A ratio of 1 leaves the rate unscaled, so the bolls alone account for the change: 3 give the
    // full rate, 6 give 3/6 of it.
    PlantTestAccess::vegetativeSupplyRatio(plant().allocation()) = 1.0;
    PlantTestAccess::greenBolls(plant()) = 3;
    development().updateRates();
    const double threeBolls = development().mainStemNodeRate();
    ASSERT_GT(threeBolls, 0.0);
    PlantTestAccess::greenBolls(plant()) = 6;
    development().updateRates();
    EXPECT_DOUBLE_EQ(development().mainStemNodeRate(), threeBolls * (3.0 / 6.0));

    // After the first flower the rates follow the shoot's supply ratio.
    PlantTestAccess::greenBolls(plant()) = 0;
    // With no bolls to slow the stem, the rate is the three-boll rate times 0.25, which also shows
    // that 0 and 3 bolls count alike.
    PlantTestAccess::vegetativeSupplyRatio(plant().allocation()) = 0.25;
    development().updateRates();
    EXPECT_DOUBLE_EQ(development().mainStemNodeRate(), threeBolls * 0.25);
}

TEST_F(DevelopmentDay, FirstFlowerDayIsTheDayAFloweredFruitIsFirstSeen) {
    start();
    development().advancePreFruitingClock(1.0);
    plant().mainStem().develop(); // the first fruiting branch and its square
    ASSERT_EQ(plant().fruits().size(), 1u);
    EXPECT_EQ(plant().firstSquareDay(), simulation_->clock().dayOfYear());
    // Set by hand so that a single develop() carries the square to flowering.
    PlantTestAccess::squareRate(development()) = 1.5;
    plant().fruits()[0]->develop();
    ASSERT_TRUE(plant().fruits()[0]->hasFlowered());
    EXPECT_FALSE(development().firstFlowerSeen());
    // Set below 1 so that applying it a day early would halve the rate and fail the last check.
    PlantTestAccess::vegetativeSupplyRatio(plant().allocation()) = 0.5;
    development().updateRates();
    EXPECT_TRUE(development().firstFlowerSeen());
    EXPECT_EQ(plant().firstFlowerDay(), simulation_->clock().dayOfYear());
    // On the day of the find the main-stem rate does not yet follow the supply ratio.
    const double d = development().temperature() - 14.25;
    // The product has no factor of 0.5. At 24.25 degrees, d is 10 and the temperature part is
    // (0.0479 - 0.0228) * 10 = 0.251.
    EXPECT_DOUBLE_EQ(development().mainStemNodeRate(), (0.0479 - 0.00228 * d) * d *
                                                           development().nitrogenFactor() *
                                                           development().mainStemNodeRateFactor());
}

} // namespace
} // namespace tavo
