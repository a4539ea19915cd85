/*
 * Couples a blade and a petiole under one age, growth period and shedding state. Growth calls pass
 * to both parts, and develop() must come first because the blade divides by the duration it sets.
 * Carbon balances added between checks are judged and cleared by dailyCheck().
 */
#include "plant/Leaf.hpp"

#include "input/CropParameters.hpp"

#include "plant/Cultivar.hpp"
#include "plant/LeafBlade.hpp"
#include "plant/Node.hpp"
#include "plant/Petiole.hpp"
#include "plant/Plant.hpp"
#include "weather/Weather.hpp"

#include <cmath>

namespace tavo {

Leaf::Leaf(Node& node) : Organ(kLeafKind, &node), node_(&node) {
    // The parts are built once node_ is set, since the blade's constructor reads node().
    petiole_ = std::make_unique<Petiole>(*this);
    blade_ = std::make_unique<LeafBlade>(*this);
    hasBlade_ = true;
    hasPetiole_ = true;
    durationParameter_ = plant().cultivar().leafDurationParameter();
}

Leaf::~Leaf() {
    if (hasPetiole_)
        petiole_.reset();
    if (hasBlade_)
        blade_.reset();
}

void Leaf::actualGrowth() {
    blade_->actualGrowth();
    petiole_->actualGrowth();
}

void Leaf::develop() {
    age_ += 1.0;
    if (!growing_)
        return;
    temperatureSum_ += weather().dailyMeanTemperature();
    growthDuration_ = durationParameter_ / std::pow(temperatureSum_ / age_, 0.9);
    if (growthDuration_ <= age_)
        growing_ = false;
}

double Leaf::dryWeight() const { return blade_->dryWeight() + petiole_->dryWeight(); }

void Leaf::potentialGrowth() {
    blade_->potentialGrowth();
    petiole_->potentialGrowth();
}

double Leaf::leafArea() const { return blade_->leafArea(); }

double Leaf::bladeCarbonDemand() const {
    return carbonCost(plant().crop().value(CropParameters::LeafNitrogen)) *
           blade_->potentialWeightGrowth();
}

double Leaf::bladePotentialGrowth() const { return blade_->potentialWeightGrowth(); }

bool Leaf::dailyCheck() {
    active_ = true;
    // The mark is tested before today's balance can set it. A leaf marked on its third negative
    // day running counts down from 5 to 0 over the next five checks and is shed on the sixth, even
    // if its balance recovers.
    if (markedForShedding_) {
        active_ = false;
        if (defoliationCountdown_ == 0)
            shedLeaf();
        else
            defoliationCountdown_ -= 1;
    }
    if (dailyCarbonBalance_ >= 0.0) {
        daysOfNegativeBalance_ = 0;
    } else {
        active_ = false;
        daysOfNegativeBalance_ += 1;
    }
    if (daysOfNegativeBalance_ > 2)
        markedForShedding_ = true;
    dailyCarbonBalance_ = 0.0;
    return active_;
}

void Leaf::shedLeaf() {
    // Members are used after this call, so releaseLeaf() must leave the leaf alive.
    node_->releaseLeaf();
    blade_->setDemands(0.0, 0.0);
    petiole_->setDemands(0.0, 0.0);
    shed_ = true;
}

} // namespace tavo
