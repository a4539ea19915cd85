#include "plant/Development.hpp"

#include "foundation/Clock.hpp"
#include "plant/Allocation.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Fruit.hpp"
#include "plant/Plant.hpp"
#include "weather/Weather.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

// A daily rate quadratic in the mean temperature t (degrees C): (linear - quadratic * t) * t -
// offset, in the rate's unit per day.
struct TemperatureQuadratic {
    double linear;    // per degree C
    double quadratic; // per degree C squared
    double offset;

    double at(double t) const { return (linear - quadratic * t) * t - offset; }
};

// Nitrogen factor of the node rates from the vegetative nitrogen stress s (dimensionless):
// a - b exp(-s) - c s.
constexpr double kNitrogenFactorBase = 10.112;
constexpr double kNitrogenFactorExponential = 13.156;
constexpr double kNitrogenFactorLinear = 4.273;

// Pre-fruiting clock progress per day, by cultivar kind (the cultivar switch on, off).
constexpr TemperatureQuadratic kPreFruitingRateSwitched{0.01473, 0.0002749, 0.1593};
constexpr TemperatureQuadratic kPreFruitingRate{0.01142, 0.0001949, 0.1265};

// Main-stem node progress per day: (a - b d) d with d the mean temperature above the base.
constexpr double kMainStemNodeBaseTemperature = 14.25; // degrees C
constexpr double kMainStemNodeLinear = 0.0479;         // per degree C
constexpr double kMainStemNodeQuadratic = 0.00228;     // per degree C squared
// Green bolls a plant carries before they slow its main-stem nodes.
constexpr double kGreenBollLoad = 3.0;

// Fruiting-branch node progress per day.
constexpr TemperatureQuadratic kBranchNodeRate{0.03389, 0.0005199, 0.3645};

// Square stage progress per day, a multiple of a quadratic, by cultivar kind.
constexpr double kSquareRateMultiple = 1.5;
constexpr TemperatureQuadratic kSquareRateSwitched{0.006187, 9.917e-05, 0.06096};
constexpr TemperatureQuadratic kSquareRate{0.0099, 0.000152, 0.115};

// Boll stage progress per day, by cultivar kind.
constexpr TemperatureQuadratic kBollRateSwitched{0.001803, 1.368e-05, 0.01863};
constexpr TemperatureQuadratic kBollRate{0.002159, 1.528e-05, 0.0261};

} // namespace

Development::Development(Plant& plant)
    : PlantProcess(plant), parameters_{plant.cultivar().preFruitingRateFactor(),
                                       plant.cultivar().branchNodeRateFactor(),
                                       plant.cultivar().mainStemNodeRateFactor()} {}

void Development::updateRates() {
    Plant& plant = this->plant();
    const bool cultivarSwitch = plant.cultivar().cultivarSwitch();
    const double t = weather().dailyMeanTemperature();
    Rates& r = rates_;
    r.temperature = t;
    r.vegetativeSupplyRatio = plant.allocation().vegetativeSupplyRatio();
    r.greenBolls = plant.greenBolls();

    const double stress = std::min(1.0, plant.vegetativeNitrogenStress());
    r.nitrogenFactor = kNitrogenFactorBase - kNitrogenFactorExponential * std::exp(-stress) -
                       kNitrogenFactorLinear * stress;
    if (r.nitrogenFactor < 0.0)
        r.nitrogenFactor = 0.0;

    if (!state_.fruitingStarted) {
        double rate = cultivarSwitch ? kPreFruitingRateSwitched.at(t) : kPreFruitingRate.at(t);
        if (rate < 0.0)
            rate = 0.0;
        else
            rate *= parameters_.preFruitingRateFactor;
        advancePreFruitingClock(rate);
    }

    // Main-stem nodes slow down with the carbon and nitrogen supply once the plant flowers, and
    // with the load of more than three green bolls.
    const double d = t - kMainStemNodeBaseTemperature;
    const double base = (kMainStemNodeLinear - kMainStemNodeQuadratic * d) * d;
    if (!state_.firstFlowerSeen) {
        for (const Fruit* fruit : plant.fruits()) {
            if (fruit->hasFlowered()) {
                plant.setFirstFlowerDay(plant.clock().dayOfYear());
                state_.firstFlowerSeen = true;
                break;
            }
        }
        r.mainStemNodeRate = base * r.nitrogenFactor;
    } else {
        r.mainStemNodeRate = base * r.nitrogenFactor * r.vegetativeSupplyRatio;
        if (r.greenBolls > kGreenBollLoad)
            r.mainStemNodeRate *= kGreenBollLoad / r.greenBolls;
    }
    if (r.mainStemNodeRate < 0.0)
        r.mainStemNodeRate = 0.0;
    else
        r.mainStemNodeRate *= parameters_.mainStemNodeRateFactor;

    r.branchNodeRate = parameters_.branchNodeRateFactor * r.nitrogenFactor * kBranchNodeRate.at(t);
    if (state_.firstFlowerSeen)
        r.branchNodeRate *= r.vegetativeSupplyRatio;
    if (r.branchNodeRate < 0.0)
        r.branchNodeRate = 0.0;

    r.squareRate = cultivarSwitch ? kSquareRateMultiple * kSquareRateSwitched.at(t)
                                  : kSquareRateMultiple * kSquareRate.at(t);
    if (r.squareRate < 0.0)
        r.squareRate = 0.0;

    r.bollRate = cultivarSwitch ? kBollRateSwitched.at(t) : kBollRate.at(t);
    if (r.bollRate < 0.0)
        r.bollRate = 0.0;
}

void Development::advancePreFruitingClock(double increment) {
    state_.preFruitingClock += increment;
    if (state_.preFruitingClock >= 1.0) {
        state_.preFruitingClock = 1.0;
        state_.fruitingStarted = true;
        plant().setFirstSquareDay(plant().clock().dayOfYear());
    }
}

} // namespace tavo
