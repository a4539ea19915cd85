#include "plant/Development.hpp"

#include "plant/Cultivar.hpp"
#include "plant/Plant.hpp"
#include "run/Clock.hpp"

namespace tavo {

Development::Development(Plant &plant)
    : PlantProcess(plant), preFruitingRateFactor_(plant.cultivar().preFruitingRateFactor()),
      branchNodeRateFactor_(plant.cultivar().branchNodeRateFactor()),
      mainStemNodeRateFactor_(plant.cultivar().mainStemNodeRateFactor()) {}

void Development::updateRates() {}

void Development::advancePreFruitingClock(double increment) {
    preFruitingClock_ += increment;
    if (preFruitingClock_ >= 1.0) {
        preFruitingClock_ = 1.0;
        fruitingStarted_ = true;
        plant().setFirstSquareDay(plant().clock().dayOfYear());
    }
}

} // namespace tavo
