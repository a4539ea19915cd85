#include "plant/LeafBlade.hpp"

#include "plant/Cultivar.hpp"
#include "plant/Leaf.hpp"
#include "plant/Node.hpp"
#include "plant/Plant.hpp"
#include "weather/Weather.hpp"

namespace tavo {

LeafBlade::LeafBlade(Leaf &leaf) : Organ(kLeafBladeKind, &leaf), leaf_(&leaf) {
    const Node &node = leaf.node();
    leafArea_ = initialAreaAt(node.n() + node.b());
    initialArea_ = leafArea_;
    previousPotentialArea_ = leafArea_;
    const Cultivar &cultivar = plant().cultivar();
    expansionFactor_ = cultivar.bladeExpansionFactor();
    specificWeightFactor_ = cultivar.specificLeafWeightFactor();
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
    return area <= 0.0 ? 0.001 : area;
}

double LeafBlade::weightForArea(double area) const {
    const Weather &today = weather();
    const double co2 = today.co2Concentration();
    const double p = 0.0001203 * co2 + 0.4043;
    const double q = 2.381e-06 * co2 + 7.3e-05;
    const double d = today.dailyMeanTemperature() - (35.349 - 0.006005 * co2);
    return (q * d * d + p) * area / 100.0 * specificWeightFactor_;
}

void LeafBlade::potentialGrowth() {}

void LeafBlade::actualGrowth() {}

} // namespace tavo
