/*
 * Sets the taproot's target weight from shoot weight and rooted depth, then adds the share of the
 * missing weight that allocation supplies, so potentialGrowth must run before actualGrowth.
 */
#include "plant/Taproot.hpp"

#include "plant/Allocation.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Development.hpp"
#include "plant/Plant.hpp"
#include "plant/PlantEnvironment.hpp"

namespace tavo {

namespace {

constexpr double kMaxDepth = 30.0; // cm

} // namespace

void Taproot::potentialGrowth() {
    Plant& plant = *plant_;
    const double demandFactor = 0.006 * plant.shootWeight() + 0.03;
    plant.setTaprootDemandFactor(demandFactor);
    // The taproot follows the rooted depth until fruiting starts.
    if (!plant.development().fruitingStarted())
        depth_ = plant.environment().maxRootDepth();
    if (depth_ > kMaxDepth)
        depth_ = kMaxDepth;
    // Target less present weight: a 10 g shoot at 30 cm targets 0.09 * 15 = 1.35 times the stem
    // factor.
    potentialGrowth_ =
        plant.cultivar().stemWeightFactor() * demandFactor * depth_ / 2.0 - dryWeight_;
    // A lighter shoot can lower the target below the present weight; demand then stops at zero.
    if (potentialGrowth_ < 0.0)
        potentialGrowth_ = 0.0;
    carbonDemand_ = 0.46 * potentialGrowth_;
}

void Taproot::actualGrowth() {
    dryWeight_ += plant_->allocation().taprootSupplyRatio() * potentialGrowth_;
}

} // namespace tavo
