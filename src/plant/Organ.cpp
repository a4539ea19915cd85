/*
 * Gives organs do-nothing defaults and passes weather, plant and clock requests up the parent
 * chain, so an organ without a parent must override those three.
 */
#include "plant/Organ.hpp"

namespace tavo {

Organ::Organ(int kind, Organ* parent) : kind_(kind), parent_(parent) {}

void Organ::shed() {}

void Organ::actualGrowth() {}

void Organ::develop() {}

double Organ::dryWeight() const { return dryWeight_; }

const Weather& Organ::weather() const { return parent_->weather(); }

Plant& Organ::plant() const { return parent_->plant(); }

const Clock& Organ::clock() const { return parent_->clock(); }

void Organ::potentialGrowth() {}

// At 3 % nitrogen, protein is 0.1875 and the cost 0.4825.
double Organ::carbonCost(double nitrogenPercent) {
    const double protein = nitrogenPercent * 6.25 / 100.0;
    return (1.0 - protein) * 0.46 + protein * 0.58;
}

double Organ::growthSigmoid(double x) { return ((38.459 - 10.52 * x) * x + 0.43746) * x; }

} // namespace tavo
