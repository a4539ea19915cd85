#include "plant/Internode.hpp"

#include "plant/Cultivar.hpp"
#include "plant/Node.hpp"
#include "plant/Plant.hpp"

namespace tavo {

Internode::Internode(Node &node) : Organ(kInternodeKind, &node), node_(&node) {
    initialLength_ = initialLengthAt(node.n(), node.b());
    length_ = initialLength_;
    previousPotentialLength_ = initialLength_;
    dryWeight_ = initialLength_ * initialLength_ * 0.0005;
    const Cultivar &cultivar = plant().cultivar();
    durationParameter_ = cultivar.internodeDurationParameter();
    elongationFactor_ = cultivar.internodeElongationFactor();
    weightFactor_ = cultivar.stemWeightFactor();
}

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

void Internode::develop() {}

void Internode::potentialGrowth() {}

void Internode::actualGrowth() {}

} // namespace tavo
