/*
 * Grows one stem segment day by day. develop() ages it and derives from the mean temperature how
 * long it may elongate, potentialGrowth() works out the day's wanted length and weight and the
 * demands that follow, and actualGrowth() adds the share that the plant's allocation supplies.
 * They depend on one another in that order: growthDuration_ is 0 until develop() has run, and
 * actualGrowth() uses the stored increments.
 */
#include "plant/Internode.hpp"

#include "input/CropParameters.hpp"
#include "plant/Allocation.hpp"
#include "plant/Axis.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Development.hpp"
#include "plant/Leaf.hpp"
#include "plant/Node.hpp"
#include "plant/Plant.hpp"
#include "weather/Weather.hpp"

#include <cmath>

namespace tavo {

Internode::Internode(Node& node) : Organ(kInternodeKind, &node), node_(&node) {
    initialLength_ = initialLengthAt(node.n(), node.b());
    length_ = initialLength_;
    previousPotentialLength_ = initialLength_;
    dryWeight_ = initialLength_ * initialLength_ * 0.0005;
    const Cultivar& cultivar = plant().cultivar();
    durationParameter_ = cultivar.internodeDurationParameter();
    elongationFactor_ = cultivar.internodeElongationFactor();
    weightFactor_ = cultivar.stemWeightFactor();
}

// Both rules reach 0.8 cm at position 12, hold it to 15 and then fall, so position 20 gives 0.8 -
// 5 * 0.8 / 15 = 0.53 cm.
double Internode::initialLengthAt(int n, int b) {
    double length = 0.0;
    if (b == 0) {
        if (n <= 3)
            length = 0.2;
        else if (n <= 12)
            length = 0.2 + (n - 3) * 0.6 / 9;
        else if (n <= 15)
            length = 0.8;
        else
            length = 0.8 - (n - 15) * 0.8 / 15;
    } else {
        // Branches have no flat start: m = 2 gives 0.2 - 0.6 / 9 = 0.13 cm.
        const int m = n + b;
        if (m <= 12)
            length = 0.2 + (m - 3) * 0.6 / 9;
        else if (m <= 15)
            length = 0.8;
        else
            length = 0.8 - (m - 15) * 0.8 / 15;
    }
    return length < 0.0 ? 0.001 : length;
}

void Internode::develop() {
    age_ += 1.0;
    if (!growing_)
        return;
    temperatureSum_ += weather().dailyMeanTemperature();
    // Age already includes today, so the quotient is the mean temperature so far; a warmer mean
    // shortens the duration.
    growthDuration_ = durationParameter_ / std::pow(temperatureSum_ / age_, 0.56);
    if (growthDuration_ <= age_)
        growing_ = false;
}

void Internode::potentialGrowth() {
    Plant& plant = this->plant();
    if (growing_) {
        const double potentialLength = initialLength_ + growthSigmoid(age_ / growthDuration_) *
                                                            initialLength_ * elongationFactor_;
        // Mepiquat chloride shortens the elongation, down to a tenth.
        const double mc = plant.mepiquatChlorideConcentration();
        lengthIncrement_ = (1.0 - 27.0 * 1000.0 * mc / (30.0 * 1000.0 * mc + 0.9)) *
                           (potentialLength - previousPotentialLength_);
        if (lengthIncrement_ < 0.0)
            lengthIncrement_ = 0.0;
        // The unreduced potential is kept, so length withheld by mepiquat chloride or short supply
        // is not made up later.
        previousPotentialLength_ = potentialLength;
    } else {
        lengthIncrement_ = 0.0;
    }
    const double slope = plant.development().fruitingStarted() ? 0.006 : 0.015;
    const double weightPerLength = slope * carriedLeafWeight() * weightFactor_ + 0.03;
    // Growth is the gap to a target weight, so weight left unsupplied is asked for again, and the
    // segment can still thicken after elongation ends as its leaves gain weight.
    potentialWeightGrowth_ = (length_ + lengthIncrement_) * weightPerLength - dryWeight_;
    if (potentialWeightGrowth_ < 0.0)
        potentialWeightGrowth_ = 0.0;
    const double nitrogenPercent = plant.crop().value(CropParameters::StemNitrogen);
    setDemandsForGrowth(potentialWeightGrowth_, carbonCost(nitrogenPercent), nitrogenPercent);
}

double Internode::carriedLeafWeight() const {
    // A node's index along its axis (n on the main stem, b or c on a branch) is its position in
    // the axis's list, so the nodes from this one to the tip are the rest of the list.
    double weight = 0.0;
    for (const ListNode* item = node_; item != nullptr; item = item->next()) {
        const Node& node = *static_cast<const Node*>(item);
        if (node.hasLeaf())
            weight += node.leaf()->dryWeight();
        if (node.hasBranch())
            weight += node.branch()->carriedLeafWeight();
    }
    return weight;
}

void Internode::actualGrowth() {
    const double ratio = plant().allocation().vegetativeSupplyRatio();
    supplyRatio_ = ratio;
    length_ += ratio * lengthIncrement_;
    dryWeight_ += ratio * potentialWeightGrowth_;
}

} // namespace tavo
