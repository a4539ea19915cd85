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

Development::Development(Plant& plant)
    : PlantProcess(plant), preFruitingRateFactor_(plant.cultivar().preFruitingRateFactor()),
      branchNodeRateFactor_(plant.cultivar().branchNodeRateFactor()),
      mainStemNodeRateFactor_(plant.cultivar().mainStemNodeRateFactor()) {}

void Development::updateRates() {
    Plant& plant = this->plant();
    const bool cultivarSwitch = plant.cultivar().cultivarSwitch();
    const double t = weather().dailyMeanTemperature();
    temperature_ = t;
    vegetativeSupplyRatio_ = plant.allocation().vegetativeSupplyRatio();
    greenBolls_ = plant.greenBolls();

    const double stress = std::min(1.0, plant.vegetativeNitrogenStress());
    nitrogenFactor_ = 10.112 - 13.156 * std::exp(-stress) - 4.273 * stress;
    if (nitrogenFactor_ < 0.0)
        nitrogenFactor_ = 0.0;

    if (!fruitingStarted_) {
        double rate = cultivarSwitch ? (0.01473 - 0.0002749 * t) * t - 0.1593
                                     : (0.01142 - 0.0001949 * t) * t - 0.1265;
        if (rate < 0.0)
            rate = 0.0;
        else
            rate *= preFruitingRateFactor_;
        advancePreFruitingClock(rate);
    }

    // Main-stem nodes slow down with the carbon and nitrogen supply once the plant flowers, and
    // with the load of more than three green bolls.
    const double d = t - 14.25;
    const double base = (0.0479 - 0.00228 * d) * d;
    if (!firstFlowerSeen_) {
        for (const Fruit* fruit : plant.fruits()) {
            if (fruit->hasFlowered()) {
                plant.setFirstFlowerDay(plant.clock().dayOfYear());
                firstFlowerSeen_ = true;
                break;
            }
        }
        mainStemNodeRate_ = base * nitrogenFactor_;
    } else {
        mainStemNodeRate_ = base * nitrogenFactor_ * vegetativeSupplyRatio_;
        if (greenBolls_ > 3.0)
            mainStemNodeRate_ *= 3.0 / greenBolls_;
    }
    if (mainStemNodeRate_ < 0.0)
        mainStemNodeRate_ = 0.0;
    else
        mainStemNodeRate_ *= mainStemNodeRateFactor_;

    branchNodeRate_ =
        branchNodeRateFactor_ * nitrogenFactor_ * ((0.03389 - 0.0005199 * t) * t - 0.3645);
    if (firstFlowerSeen_)
        branchNodeRate_ *= vegetativeSupplyRatio_;
    if (branchNodeRate_ < 0.0)
        branchNodeRate_ = 0.0;

    squareRate_ = cultivarSwitch ? 1.5 * ((0.006187 - 9.917e-05 * t) * t - 0.06096)
                                 : 1.5 * ((0.0099 - 0.000152 * t) * t - 0.115);
    if (squareRate_ < 0.0)
        squareRate_ = 0.0;

    bollRate_ = cultivarSwitch ? (0.001803 - 1.368e-05 * t) * t - 0.01863
                               : (0.002159 - 1.528e-05 * t) * t - 0.0261;
    if (bollRate_ < 0.0)
        bollRate_ = 0.0;
}

void Development::advancePreFruitingClock(double increment) {
    preFruitingClock_ += increment;
    if (preFruitingClock_ >= 1.0) {
        preFruitingClock_ = 1.0;
        fruitingStarted_ = true;
        plant().setFirstSquareDay(plant().clock().dayOfYear());
    }
}

} // namespace tavo
