/*
 * Expands a leaf blade and converts the new area into weight. Age and growth period belong to the
 * leaf, so its develop() has to run before potentialGrowth(), which stores the day's increments
 * for actualGrowth() to scale by the supply ratio. Weight accumulates at each day's conditions and
 * is not recomputed from the total area.
 */
#include "plant/LeafBlade.hpp"

#include "input/CropParameters.hpp"
#include "plant/Allocation.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Leaf.hpp"
#include "plant/Node.hpp"
#include "plant/Plant.hpp"
#include "weather/Weather.hpp"

#include <cmath>

namespace tavo {

LeafBlade::LeafBlade(Leaf& leaf) : Organ(kLeafBladeKind, &leaf), leaf_(&leaf) {
    const Node& node = leaf.node();
    leafArea_ = initialAreaAt(node.n() + node.b());
    initialArea_ = leafArea_;
    previousPotentialArea_ = leafArea_;
    const Cultivar& cultivar = plant().cultivar();
    expansionFactor_ = cultivar.bladeExpansionFactor();
    specificWeightFactor_ = cultivar.specificLeafWeightFactor();
    // Needs specificWeightFactor_, so it comes after the cultivar's factors are read.
    dryWeight_ = weightForArea(leafArea_);
}

double LeafBlade::initialAreaAt(int m) {
    double area = 0.0;
    if (m == 1)
        area = 9.0;
    else if (m <= 4)
        area = m * 13.0 / 4.0;
    else if (m <= 7)
        area = m + 9.0;
    else
        area = 16.0 - (m - 7) * 11.0 / 19.0;
    // The floor takes over from m = 35, where 16 - 28 * 11 / 19 = -0.2; it must be positive
    // because potential growth is a multiple of the initial area.
    return area <= 0.0 ? 0.001 : area;
}

double LeafBlade::weightForArea(double area) const {
    const Weather& today = weather();
    const double co2 = today.co2Concentration();
    const double p = 0.0001203 * co2 + 0.4043;
    const double q = 2.381e-06 * co2 + 7.3e-05;
    // Weight per area is lowest where d is 0. At a CO2 of 400 that is 32.9 degrees C, with 0.45
    // per 100 cm2 before the cultivar's factor, against 0.55 ten degrees cooler.
    const double d = today.dailyMeanTemperature() - (35.349 - 0.006005 * co2);
    return (q * (d * d) + p) * area / 100.0 * specificWeightFactor_;
}

void LeafBlade::potentialGrowth() {
    const Leaf& leaf = *leaf_;
    if (!leaf.isGrowing()) {
        areaIncrement_ = 0.0;
        potentialWeightGrowth_ = 0.0;
        carbonDemand_ = 0.0;
        nitrogenDemand_ = 0.0;
        return;
    }
    const int m = leaf.node().n() + leaf.node().b();
    // The two terms in m together peak at m = 2.42 / 0.22 = 11, so blades near that position
    // expand most relative to their initial area.
    const double potentialArea = initialArea_ + growthSigmoid(leaf.age() / leaf.growthDuration()) *
                                                    initialArea_ * std::exp(-0.22 * m) *
                                                    std::pow(m, 2.42) * expansionFactor_;
    // Mepiquat chloride reduces the expansion, down to 70 %.
    const double mc = plant().mepiquatChlorideConcentration();
    areaIncrement_ = (1.0 - 15.0 * 1000.0 * mc / (50.0 * 1000.0 * mc + 0.3)) *
                     (potentialArea - previousPotentialArea_);
    if (areaIncrement_ < 0.0)
        areaIncrement_ = 0.0;
    previousPotentialArea_ = potentialArea;
    potentialWeightGrowth_ = weightForArea(areaIncrement_);
    const double nitrogenPercent = plant().crop().value(CropParameters::LeafNitrogen);
    setDemandsForGrowth(potentialWeightGrowth_, carbonCost(nitrogenPercent), nitrogenPercent);
}

void LeafBlade::actualGrowth() {
    const double ratio = plant().allocation().vegetativeSupplyRatio();
    supplyRatio_ = ratio;
    leafArea_ += ratio * areaIncrement_;
    dryWeight_ += ratio * potentialWeightGrowth_;
}

} // namespace tavo
