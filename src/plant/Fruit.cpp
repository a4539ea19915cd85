#include "plant/Fruit.hpp"

#include "input/CropParameters.hpp"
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

namespace {

// A new square's dry weight and cumulative potential growth (g).
constexpr double kNewSquareWeight = 0.001;

// Fruit carbon cost: protein from the nitrogen content, oil after the first day, the rest
// carbohydrate, each with its carbon cost per unit of dry matter.
constexpr double kProteinPerNitrogen = 6.25;
constexpr double kPercent = 100.0;
constexpr double kOilShare = 0.20;
constexpr double kCarbohydrateCarbonCost = 0.46;
constexpr double kProteinCarbonCost = 0.58;
constexpr double kOilCarbonCost = 0.95;

// A shed flower keeps this share of its weight.
constexpr double kShedFlowerWeightShare = 0.7;
// A green boll can be shed after more than this many days short of its potential (days) and up
// to this boll age (days), when its weight ratio falls under exp(-a w) - b with w in g.
constexpr double kShedShortfallDays = 1.0;
constexpr double kShedLatestBollAge = 14.0;
constexpr double kShedWeightDecay = 0.43; // per g
constexpr double kShedWeightOffset = 0.25;

// Stage progress of a boll per unit of the day's boll rate, and a flower's extra day.
constexpr double kBollStagesPerRate = 2.0;
constexpr double kFlowerStageStep = 1.0;

// Potential square growth (g per day): a t - b - c t^2 with t in degrees C.
constexpr double kSquareGrowthLinear = 0.001253;
constexpr double kSquareGrowthOffset = 0.010168;
constexpr double kSquareGrowthQuadratic = 1.95e-05;
// Potential boll growth (g per day), linear in t on each side of the turning temperature,
// capped, and cut for young bolls.
constexpr double kBollGrowthTurningTemperature = 28.5; // degrees C
constexpr double kBollGrowthHotOffset = 2.73285;
constexpr double kBollGrowthHotSlope = 0.08285; // per degree C
constexpr double kBollGrowthSlope = 0.031;      // per degree C
constexpr double kBollGrowthOffset = 0.5057;
constexpr double kBollGrowthCap = 0.3;
constexpr double kYoungBollAge = 7.0; // days
constexpr double kYoungBollGrowthShare = 0.3;

} // namespace

Fruit::Fruit(FruitingNode& node) : Organ(kFruitKind, &node), node_(&node) {
    parts_.burr = std::make_unique<Burr>(*this);
    parts_.seed = std::make_unique<Seed>(*this);
    parts_.lint = std::make_unique<Lint>(*this);
    parts_.hasBurr = true;
    parts_.hasSeed = true;
    parts_.hasLint = true;
    dryWeight_ = kNewSquareWeight;
    cumulativePotential_ = kNewSquareWeight;
    fruitGrowthFactor_ = plant().cultivar().fruitGrowthFactor();
}

Fruit::~Fruit() {
    if (parts_.hasBurr)
        parts_.burr.reset();
    if (parts_.hasSeed)
        parts_.seed.reset();
    if (parts_.hasLint)
        parts_.lint.reset();
}

double Fruit::fruitCarbonCost() const {
    const double protein =
        plant().crop().value(CropParameters::FruitNitrogen) * kProteinPerNitrogen / kPercent;
    // A fruit on its first day holds no oil yet.
    const double oil = state_.stage == stageStart(FruitStage::Square) ? 0.0 : kOilShare;
    return (1.0 - oil - protein) * kCarbohydrateCarbonCost + protein * kProteinCarbonCost +
           oil * kOilCarbonCost;
}

void Fruit::shed() {
    switch (stageCode()) {
    case FruitStage::Flower:
        // A flower loses 30 % of its weight.
        dryWeight_ *= kShedFlowerWeightShare;
        cumulativePotential_ *= kShedFlowerWeightShare;
        break;
    case FruitStage::GreenBollFirstHalf:
    case FruitStage::GreenBollSecondHalf:
        if (state_.shortfallDays > kShedShortfallDays && state_.bollAge <= kShedLatestBollAge &&
            dryWeight_ / cumulativePotential_ <
                std::exp(-kShedWeightDecay * dryWeight_) - kShedWeightOffset)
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
    state_.stage = stageStart(FruitStage::ShedBoll);
    potentialGrowthToday_ = 0.0;
    carbonDemand_ = 0.0;
    nitrogenDemand_ = 0.0;
}

void Fruit::actualGrowth() {
    cumulativePotential_ += potentialGrowthToday_;
    dryWeight_ += supplyRatio_ * potentialGrowthToday_;
    if (cumulativePotential_ <= dryWeight_) {
        state_.shortfall = 0.0;
        state_.shortfallDays = 0.0;
    } else {
        state_.shortfall = cumulativePotential_ - dryWeight_;
        state_.shortfallDays += 1.0;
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
        state_.stage += development.squareRate();
        if (state_.stage >= stageStart(FruitStage::Flower))
            state_.flowered = true;
        break;
    case FruitStage::Flower:
        // A flower lasts one day.
        state_.stage += kBollStagesPerRate * development.bollRate() + kFlowerStageStep;
        state_.bollAge += 1.0;
        break;
    case FruitStage::GreenBollFirstHalf:
    case FruitStage::GreenBollSecondHalf:
        state_.stage += kBollStagesPerRate * development.bollRate();
        state_.bollAge += 1.0;
        break;
    default:
        growing_ = false;
        state_.bollAge += 1.0;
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
        growth = kSquareGrowthLinear * t - kSquareGrowthOffset - kSquareGrowthQuadratic * (t * t);
        break;
    case FruitStage::Flower:
    case FruitStage::GreenBollFirstHalf:
    case FruitStage::GreenBollSecondHalf:
        growth = t > kBollGrowthTurningTemperature ? kBollGrowthHotOffset - kBollGrowthHotSlope * t
                                                   : kBollGrowthSlope * t - kBollGrowthOffset;
        if (growth > kBollGrowthCap)
            growth = kBollGrowthCap;
        growth *= fruitGrowthFactor_;
        // Young bolls grow slowly.
        if (state_.bollAge <= kYoungBollAge)
            growth *= kYoungBollGrowthShare;
        break;
    default:
        growth = 0.0;
        break;
    }
    if (growth < 0.0)
        growth = 0.0;
    potentialGrowthToday_ = growth;
    setDemandsForGrowth(growth, fruitCarbonCost(),
                        plant().crop().value(CropParameters::FruitNitrogen));
}

} // namespace tavo
