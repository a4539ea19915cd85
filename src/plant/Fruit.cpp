#include "plant/Fruit.hpp"

#include "plant/Burr.hpp"
#include "plant/Cultivar.hpp"
#include "plant/FruitingNode.hpp"
#include "plant/Lint.hpp"
#include "plant/Plant.hpp"
#include "plant/Seed.hpp"

namespace tavo {

Fruit::Fruit(FruitingNode &node) : Organ(kFruitKind, &node), node_(&node) {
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

void Fruit::shed() {}

void Fruit::actualGrowth() {}

void Fruit::develop() {}

void Fruit::potentialGrowth() {}

} // namespace tavo
