/*
 * Carries one fruit from square to open boll, a day at a time. develop moves the stage by the
 * plant's square and boll rates, potentialGrowth turns the day's mean temperature into a growth
 * and the carbon and nitrogen to ask for it, and actualGrowth adds the supplied share of that
 * growth. The gap between cumulative potential and dry weight that builds up there is what shed
 * judges a green boll by.
 */
#include "plant/Fruit.hpp"

#include "plant/Burr.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Development.hpp"
#include "plant/FruitingNode.hpp"
#include "plant/Lint.hpp"
#include "plant/Plant.hpp"
#include "plant/Seed.hpp"
#include "weather/Weather.hpp"

#include <cmath>

namespace tavo {

Fruit::Fruit(FruitingNode& node) : Organ(kFruitKind, &node), node_(&node) {
    burr_ = std::make_unique<Burr>(*this);
    seed_ = std::make_unique<Seed>(*this);
    lint_ = std::make_unique<Lint>(*this);
    hasBurr_ = true;
    hasSeed_ = true;
    hasLint_ = true;
    dryWeight_ = 0.001;
    cumulativePotential_ = 0.001;
    fruitGrowthFactor_ = plant().cultivar().fruitGrowthFactor();
}

Fruit::~Fruit() {
    if (hasBurr_)
        burr_.reset();
    if (hasSeed_)
        seed_.reset();
    if (hasLint_)
        lint_.reset();
}

double Fruit::fruitCarbonCost() const {
    const double protein = kNitrogenPercent * 6.25 / 100.0;
    // A fruit on its first day holds no oil yet.
    const double oil = stage_ == stageStart(FruitStage::Square) ? 0.0 : 0.20;
    // Protein is 3.25 * 6.25 / 100 = 0.203, so the cost is 0.484 without oil on the first day and
    // 0.582 with it.
    return (1.0 - oil - protein) * 0.46 + protein * 0.58 + oil * 0.95;
}

void Fruit::shed() {
    switch (stageCode()) {
    case FruitStage::Flower:
        // A flower loses 30 % of its weight.
        dryWeight_ *= 0.7;
        // Scaled like the weight, so the ratio a boll is later judged by does not change.
        cumulativePotential_ *= 0.7;
        break;
    case FruitStage::GreenBollFirstHalf:
    case FruitStage::GreenBollSecondHalf:
        // At 1 g the limit is 0.65 - 0.25 = 0.40 of the potential; above about 3.2 g it is
        // negative and the boll stays.
        if (shortfallDays_ > 1.0 && bollAge_ <= 14.0 &&
            dryWeight_ / cumulativePotential_ < std::exp(-0.43 * dryWeight_) - 0.25)
            shedBoll();
        break;
    default:
        break; // squares and open bolls are never shed
    }
}

void Fruit::shedBoll() {
    shed_ = true;
    growing_ = false;
    node_->setHasFruit(false);
    stage_ = stageStart(FruitStage::ShedBoll);
    potentialGrowthToday_ = 0.0;
    carbonDemand_ = 0.0;
    nitrogenDemand_ = 0.0;
}

void Fruit::actualGrowth() {
    cumulativePotential_ += potentialGrowthToday_;
    dryWeight_ += supplyRatio_ * potentialGrowthToday_;
    if (cumulativePotential_ <= dryWeight_) {
        shortfall_ = 0.0;
        shortfallDays_ = 0.0;
    } else {
        // A later day of full supply adds the same to both sums, so an old gap stays open and its
        // days keep counting.
        shortfall_ = cumulativePotential_ - dryWeight_;
        shortfallDays_ += 1.0;
    }
    if (dryWeight_ >= kFullWeight) {
        growing_ = false;
        potentialGrowthToday_ = 0.0;
        carbonDemand_ = 0.0;
        nitrogenDemand_ = 0.0;
    }
}

void Fruit::develop() {
    age_ += 1.0;
    const Development& development = plant().development();
    switch (stageCode()) {
    case FruitStage::Square:
        stage_ += development.squareRate();
        if (stage_ >= stageStart(FruitStage::Flower))
            flowered_ = true;
        break;
    case FruitStage::Flower:
        // A flower lasts one day.
        stage_ += 2.0 * development.bollRate() + 1.0;
        bollAge_ += 1.0;
        break;
    case FruitStage::GreenBollFirstHalf:
    case FruitStage::GreenBollSecondHalf:
        // Stages 3 and 4 together take 1 / bollRate days: at 0.025 per day the step is 0.05, which
        // makes 40 days from 3 to 5.
        stage_ += 2.0 * development.bollRate();
        bollAge_ += 1.0;
        break;
    default:
        growing_ = false;
        bollAge_ += 1.0;
        break;
    }
}

void Fruit::potentialGrowth() {
    if (!growing_) {
        potentialGrowthToday_ = 0.0;
        carbonDemand_ = 0.0;
        nitrogenDemand_ = 0.0;
        return;
    }
    const double t = weather().dailyMeanTemperature();
    double growth = 0.0;
    switch (stageCode()) {
    case FruitStage::Square:
        growth = 0.001253 * t - 0.010168 - 1.95e-05 * (t * t);
        break;
    case FruitStage::Flower:
    case FruitStage::GreenBollFirstHalf:
    case FruitStage::GreenBollSecondHalf:
        // The cap below holds from about 26 to 29.4 degrees; growth reaches zero near 16.3 and 33
        // degrees.
        growth = t > 28.5 ? 2.73285 - 0.08285 * t : 0.031 * t - 0.5057;
        if (growth > 0.3)
            growth = 0.3;
        growth *= fruitGrowthFactor_;
        // Young bolls grow slowly.
        if (bollAge_ <= 7.0)
            growth *= 0.3;
        break;
    default:
        growth = 0.0;
        break;
    }
    if (growth < 0.0)
        growth = 0.0;
    potentialGrowthToday_ = growth;
    setDemandsForGrowth(growth, fruitCarbonCost(), kNitrogenPercent);
}

} // namespace tavo
