/*
 * Sizes the petiole's daily growth from its blade: potentialGrowth turns the gap to a target
 * weight into carbon and nitrogen demands, and actualGrowth, run after allocation, adds the
 * supplied share of it.
 */
#include "plant/Petiole.hpp"

#include "input/CropParameters.hpp"
#include "plant/Allocation.hpp"
#include "plant/Leaf.hpp"
#include "plant/LeafBlade.hpp"
#include "plant/Plant.hpp"

namespace tavo {

Petiole::Petiole(Leaf& leaf) : Organ(kPetioleKind, &leaf), leaf_(&leaf) {}

void Petiole::potentialGrowth() {
    // The petiole grows towards a weight set by the blade's weight after its potential growth.
    const LeafBlade& blade = leaf_->blade();
    const double bladeWeight = blade.dryWeight() + blade.potentialWeightGrowth();
    // A blade of 1 g gives 0.072 / 0.22, about 0.33 g; heavier blades approach 1.8 g of petiole
    // per g.
    const double target = 0.072 * (bladeWeight * bladeWeight) / (0.04 * bladeWeight + 0.18);
    potentialWeightGrowth_ = target - dryWeight_;
    if (potentialWeightGrowth_ < 0.0)
        potentialWeightGrowth_ = 0.0;
    const double nitrogenPercent = plant().crop().value(CropParameters::PetioleNitrogen);
    setDemandsForGrowth(potentialWeightGrowth_, carbonCost(nitrogenPercent), nitrogenPercent);
}

void Petiole::actualGrowth() {
    const double ratio = plant().allocation().vegetativeSupplyRatio();
    supplyRatio_ = ratio;
    dryWeight_ += ratio * potentialWeightGrowth_;
}

} // namespace tavo
