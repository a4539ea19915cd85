/*
 * Divides one day's carbon and nitrogen among the plant's organs by passing a single Remainder
 * from step to step, so that a later sink sees just what the earlier ones left. The steps also
 * share the running totals in supply_: allocate() derives what several sinks received from the
 * growth of those totals between steps, which ties the results to the order of the calls. Fruits
 * are told their share through a supply ratio, the met fraction of their demand. The organs'
 * demands must be up to date before allocate() runs.
 */
#include "plant/Allocation.hpp"

#include "input/CropParameters.hpp"
#include "plant/Development.hpp"
#include "plant/Fruit.hpp"
#include "plant/LeafPhysiology.hpp"
#include "plant/MainStem.hpp"
#include "plant/Plant.hpp"
#include "plant/Taproot.hpp"

#include <algorithm>

namespace tavo {

namespace {

// Remainders at or below this are spent.
constexpr double kSpent = 1e-8;
// Boll ages (days after flowering) that separate young fruits, middle-aged and old bolls.
constexpr double kMiddleAgedBoll = 7.0;
// The age classes are half open: a boll of exactly 7 days is middle-aged and one of exactly 14
// days is old, so no fruit falls into two classes.
constexpr double kOldBoll = 14.0;
// A seedling gives its roots this share of the day's carbon, falling to none as the pre-fruiting
// clock runs out; each turgor-limited hour adds the same share per hour of the day.
constexpr double kYoungRootCarbonShare = 0.5;
constexpr double kHoursPerDay = 24.0;

} // namespace

Allocation::Allocation(Plant& plant) : PlantProcess(plant) {
    const CropParameters& crop = plant.crop();
    rootNitrogenShare_ = crop.fraction(CropParameters::RootNitrogen);
    rootCarbonCost_ = crop.value(CropParameters::RootCarbonCost);
    nitrogenPerCarbonWithoutGrowth_ = crop.value(CropParameters::NitrogenPerCarbon);
    // Gives readers the crop's value, not the member's default, until the first allocate() has
    // run.
    ratios_.nitrogenPerUnitCarbon = nitrogenPerCarbonWithoutGrowth_;
}

// Both totals must move together with the remainder, since allocate() works out the sinks' amounts
// from differences of supply_.
void Allocation::give(Remainder& left, double carbon, double nitrogen) {
    left.carbon -= carbon;
    supply_.carbonUsed += carbon;
    left.nitrogen -= nitrogen;
    supply_.nitrogenUsed += nitrogen;
}

// The dropped residue is not booked as used. A negative remainder is wiped out too, which is why
// allocate() keeps the roots' nitrogen debt outside the remainder while the organs are served.
void Allocation::clamp(Remainder& left) {
    if (left.carbon <= kSpent)
        left.carbon = 0.0;
    if (left.nitrogen <= kSpent)
        left.nitrogen = 0.0;
}

void Allocation::allocate() {
    Plant& plant = this->plant();
    const std::vector<Fruit*>& fruits = plant.fruits();

    // These four are running sums that the steps add to, so they must start the day at zero;
    // otherwise yesterday's amounts would be counted again.
    allocated_.fruitNitrogenToday = 0.0;
    allocated_.vegetativeNitrogenToday = 0.0;
    supply_.carbonUsed = 0.0;
    supply_.nitrogenUsed = 0.0;

    // Supplies.
    Remainder left{plant.carbonReleasedToday(), plant.nitrogenAvailableToday()};
    supply_.carbonSupply = left.carbon;
    supply_.nitrogenSupply = left.nitrogen;

    const double rootNitrogen = allocateToRoots(left);
    // A nitrogen debt of the roots waits until the taproot has been served.
    const bool nitrogenOverdrawn = left.nitrogen < 0.0;
    // With 0.10 g nitrogen and 0.12 g taken by the roots the debt is -0.02. Left in place it would
    // give the bolls and the shoot negative supply ratios; at zero, an organ with a nitrogen
    // demand simply gets ratio 0.
    const double nitrogenDebt = left.nitrogen;
    if (nitrogenOverdrawn)
        left.nitrogen = 0.0;

    allocateToOldBolls(left, fruits);
    const Demand young = allocateToMiddleAgedBolls(left, fruits);
    // At this point only the roots, the old and the middle-aged bolls have drawn on the supply.
    // The young fruits' share is added inside allocateToShoot(), so this must come before that
    // call.
    allocated_.carbonToFruits = supply_.carbonUsed - allocated_.carbonToRootsForWater;
    allocated_.nitrogenToFruits = supply_.nitrogenUsed - allocated_.nitrogenToRoots;

    allocateToShoot(left, young, fruits);
    // The shoot step books shoot and young fruits as one sum; because it has already raised
    // carbonToFruits by the young fruits' part, the subtraction leaves the shoot alone.
    allocated_.carbonToVegetativeShoot =
        supply_.carbonUsed - allocated_.carbonToRootsForWater - allocated_.carbonToFruits;
    allocated_.nitrogenToVegetativeShoot =
        supply_.nitrogenUsed - allocated_.nitrogenToRoots - allocated_.nitrogenToFruits;

    allocateToTaproot(left);
    allocated_.carbonToTaproot = supply_.carbonUsed - allocated_.carbonToRootsForWater -
                                 allocated_.carbonToFruits - allocated_.carbonToVegetativeShoot;
    if (nitrogenOverdrawn)
        left.nitrogen = nitrogenDebt;

    fillPoolAndRoots(left);
    const double rootNitrogenTopUp = topUpRootNitrogen(left, rootNitrogen);

    // Carbon put into the pool is not in carbonUsed, so a day that only fills the pool takes the
    // crop's constant instead of dividing by zero.
    ratios_.nitrogenPerUnitCarbon = supply_.carbonUsed <= 0.0
                                        ? nitrogenPerCarbonWithoutGrowth_
                                        : supply_.nitrogenUsed / supply_.carbonUsed;

    updateSupplyDemandRatios(fruits, rootNitrogen, rootNitrogenTopUp);
}

// Roots first: half the carbon while the plant is young, more on turgor-limited hours, and the
// nitrogen that root matter holds. Returns that nitrogen.
double Allocation::allocateToRoots(Remainder& left) {
    const Plant& plant = this->plant();
    const double clock = plant.development().preFruitingClock();
    const double limitedHours = plant.leafPhysiology().turgorLimitedHours();
    // With 2.4 g carbon, a clock of 0.5 and 4 limited hours the roots get 0.5 * 2.4 * 0.5 = 0.6 g
    // plus 0.05 g * 4 = 0.2 g, together 0.8 g. Both terms use the carbon before any deduction.
    allocated_.rootCarbonForWater =
        kYoungRootCarbonShare * left.carbon * (1.0 - clock) +
        (kYoungRootCarbonShare * left.carbon / kHoursPerDay) * limitedHours;
    left.carbon -= allocated_.rootCarbonForWater;
    supply_.carbonUsed += allocated_.rootCarbonForWater;
    // The total equals the roots' share here because allocate() zeroed it just before and nothing
    // else has been booked.
    allocated_.carbonToRootsForWater = supply_.carbonUsed;
    const double rootNitrogen =
        allocated_.rootCarbonForWater * rootNitrogenShare_ / rootCarbonCost_;
    // No check against the supply: the remainder may turn negative, and allocate() handles that as
    // a debt.
    left.nitrogen -= rootNitrogen;
    supply_.nitrogenUsed += rootNitrogen;
    allocated_.nitrogenToRoots = supply_.nitrogenUsed;
    allocated_.vegetativeNitrogenToday += rootNitrogen;
    return rootNitrogen;
}

// Old bolls, all together, at one supply ratio.
void Allocation::allocateToOldBolls(Remainder& left, const std::vector<Fruit*>& fruits) {
    double oldCarbon = 0.0;
    double oldNitrogen = 0.0;
    bool anyOld = false;
    for (const Fruit* fruit : fruits) {
        if (fruit->bollAge() >= kOldBoll) {
            anyOld = true;
            oldCarbon += fruit->carbonDemand();
            oldNitrogen += fruit->nitrogenDemand();
        }
    }
    if (!anyOld)
        return;
    // The scarcer element limits both. With demands of 4 g carbon and 0.2 g nitrogen and 3 g and
    // 0.1 g left, the ratio is min(0.5, 0.75, 1) = 0.5, so 2 g carbon and 0.1 g nitrogen are
    // given.
    const double ratio =
        oldCarbon <= 0.0 ? 0.0
                         : std::min({left.nitrogen / oldNitrogen, left.carbon / oldCarbon, 1.0});
    for (Fruit* fruit : fruits)
        if (fruit->bollAge() >= kOldBoll)
            fruit->setSupplyRatio(ratio);
    give(left, ratio * oldCarbon, ratio * oldNitrogen);
    allocated_.fruitNitrogenToday += ratio * oldNitrogen;
    clamp(left);
}

// Middle-aged bolls one by one in list order; returns the young fruits' summed demands.
Allocation::Demand Allocation::allocateToMiddleAgedBolls(Remainder& left,
                                                         const std::vector<Fruit*>& fruits) {
    Demand young;
    for (Fruit* fruit : fruits) {
        const double age = fruit->bollAge();
        if (age >= kMiddleAgedBoll && age < kOldBoll) {
            const double carbon = fruit->carbonDemand();
            const double nitrogen = fruit->nitrogenDemand();
            // The ratio is taken afresh for each boll from what its predecessors left, so list
            // order decides who goes short: with 1.5 g carbon, ample nitrogen and two bolls
            // wanting 1 g each, the first gets ratio 1 and the second 0.5.
            const double ratio =
                carbon <= 0.0 ? 0.0
                              : std::min({left.nitrogen / nitrogen, left.carbon / carbon, 1.0});
            fruit->setSupplyRatio(ratio);
            give(left, ratio * carbon, ratio * nitrogen);
            allocated_.fruitNitrogenToday += ratio * nitrogen;
            clamp(left);
        } else if (age < kMiddleAgedBoll) {
            // Young fruits are only summed here; they are served later, at the same ratio as the
            // shoot.
            young.carbon += fruit->carbonDemand();
            young.nitrogen += fruit->nitrogenDemand();
        }
    }
    return young;
}

namespace {
// Demands at or below this (g per plant per day) are round-off residuals of sums of organ
// demands, not demands: a ratio of a supply to one is the ratio for no demand, 1.
constexpr double kNegligibleDemand = 1e-12;
// The result is not capped: a supply of 6 for a demand of 4 gives 1.5. Callers limit it where a
// share is handed out.
double supplyRatio(double supply, double demand) {
    return demand <= kNegligibleDemand ? 1.0 : supply / demand;
}
} // namespace

// The vegetative shoot, together with the young fruits, at the vegetative supply ratio.
void Allocation::allocateToShoot(Remainder& left, const Demand& young,
                                 const std::vector<Fruit*>& fruits) {
    const MainStem& stem = plant().mainStem();
    // Kept in demand_ because updateSupplyDemandRatios() needs the same figures at the end of the
    // day.
    demand_.leafCarbonDemand = stem.leafCarbonDemand();
    demand_.internodeCarbonDemand = stem.internodeCarbonDemand();
    demand_.leafNitrogenDemand = stem.leafNitrogenDemand();
    demand_.internodeNitrogenDemand = stem.internodeNitrogenDemand();
    const double shootCarbon = demand_.leafCarbonDemand + demand_.internodeCarbonDemand;
    const double shootNitrogen = demand_.leafNitrogenDemand + demand_.internodeNitrogenDemand;
    if (young.carbon <= 0.0) {
        if (shootCarbon <= 0.0) {
            ratios_.vegetativeCarbonRatio = 1.0;
            ratios_.vegetativeNitrogenRatio = 1.0;
            ratios_.vegetativeSupplyRatio = 1.0;
        } else {
            ratios_.vegetativeCarbonRatio = supplyRatio(left.carbon, shootCarbon);
            ratios_.vegetativeNitrogenRatio = supplyRatio(left.nitrogen, shootNitrogen);
            ratios_.vegetativeSupplyRatio =
                std::min(ratios_.vegetativeCarbonRatio, ratios_.vegetativeNitrogenRatio);
        }
        // Only the combined ratio is capped, so that no more than the demand is given; the
        // separate carbon and nitrogen ratios may stay above 1 and show a surplus.
        if (ratios_.vegetativeSupplyRatio >= 1.0)
            ratios_.vegetativeSupplyRatio = 1.0;
        const double ratio = ratios_.vegetativeSupplyRatio;
        give(left, shootCarbon * ratio, shootNitrogen * ratio);
        allocated_.vegetativeNitrogenToday += shootNitrogen * ratio;
        clamp(left);
        return;
    }
    // Shoot and young fruits compete as one demand. If carbon covers 1.5 times the sum and
    // nitrogen 0.8 times, both groups get 0.8 of what they ask for.
    ratios_.vegetativeCarbonRatio = supplyRatio(left.carbon, shootCarbon + young.carbon);
    ratios_.vegetativeNitrogenRatio = supplyRatio(left.nitrogen, shootNitrogen + young.nitrogen);
    ratios_.vegetativeSupplyRatio =
        std::min(ratios_.vegetativeCarbonRatio, ratios_.vegetativeNitrogenRatio);
    if (ratios_.vegetativeSupplyRatio > 1.0)
        ratios_.vegetativeSupplyRatio = 1.0;
    const double ratio = ratios_.vegetativeSupplyRatio;
    give(left, (shootCarbon + young.carbon) * ratio, (shootNitrogen + young.nitrogen) * ratio);
    // Added to, not assigned: the field already holds the older bolls' share.
    allocated_.carbonToFruits += ratio * young.carbon;
    allocated_.nitrogenToFruits += ratio * young.nitrogen;
    allocated_.vegetativeNitrogenToday += shootNitrogen * ratio;
    allocated_.fruitNitrogenToday += ratio * young.nitrogen;
    clamp(left);
    for (Fruit* fruit : fruits)
        if (fruit->bollAge() < kMiddleAgedBoll)
            fruit->setSupplyRatio(ratios_.vegetativeSupplyRatio);
}

// The taproot takes carbon only.
void Allocation::allocateToTaproot(Remainder& left) {
    const double taprootDemand = plant().taproot().carbonDemand();
    // Below 1 the taproot takes all the carbon left, since ratio times demand is then the
    // remainder itself; otherwise it takes its full demand and the ratio is reported as 1.
    ratios_.taprootSupplyRatio = taprootDemand <= 0.0 ? 1.0 : left.carbon / taprootDemand;
    if (ratios_.taprootSupplyRatio < 1.0) {
        left.carbon -= ratios_.taprootSupplyRatio * taprootDemand;
        supply_.carbonUsed += ratios_.taprootSupplyRatio * taprootDemand;
    } else {
        ratios_.taprootSupplyRatio = 1.0;
        left.carbon -= taprootDemand;
        supply_.carbonUsed += taprootDemand;
    }
    if (left.carbon <= kSpent)
        left.carbon = 0.0;
}

// What is left fills the pool; the excess goes to the roots, for water while nitrogen remains,
// for nitrogen once it is exhausted.
void Allocation::fillPoolAndRoots(const Remainder& left) {
    const Plant& plant = this->plant();
    const double room = plant.carbonPoolCapacity() - plant.carbonPool();
    // The remainder is read but not reduced. With room for 1.0 g and 1.3 g left, the pool gets 1.0
    // g and the roots 0.3 g; only the 0.3 g counts as used.
    if (left.carbon < room) {
        allocated_.carbonToPool = left.carbon;
        allocated_.rootCarbonForNitrogen = 0.0;
    } else {
        allocated_.carbonToPool = room;
        const double excess = left.carbon - room;
        // A restored debt is negative and a spent remainder was clamped to exactly 0, so both take
        // the second branch.
        if (left.nitrogen > 0.0) {
            allocated_.rootCarbonForNitrogen = 0.0;
            allocated_.rootCarbonForWater += excess;
            allocated_.carbonToRootsForWater += excess;
        } else {
            allocated_.rootCarbonForNitrogen = excess;
        }
        supply_.carbonUsed += excess;
    }
    allocated_.carbonToRootsForNitrogen = allocated_.rootCarbonForNitrogen;
    allocated_.rootCarbon = allocated_.rootCarbonForNitrogen + allocated_.rootCarbonForWater;
}

// The roots' nitrogen for all the root carbon of the day, beyond the rootNitrogen they had first;
// the nitrogen still left goes to the vegetative tissue. Returns the top-up.
double Allocation::topUpRootNitrogen(const Remainder& left, double rootNitrogen) {
    // The nitrogen need is recomputed for the whole root carbon and the first share subtracted, so
    // the top-up covers just the excess from fillPoolAndRoots() and is zero, up to rounding,
    // without one.
    const double rootNitrogenTopUp =
        allocated_.rootCarbon * rootNitrogenShare_ / rootCarbonCost_ - rootNitrogen;
    supply_.nitrogenUsed += rootNitrogenTopUp;
    allocated_.nitrogenToRoots += rootNitrogenTopUp;
    allocated_.vegetativeNitrogenToday += rootNitrogenTopUp;
    // May be negative after a nitrogen debt or a large top-up; adding it below then lowers the
    // vegetative tissue's nitrogen for the day.
    supply_.nitrogenLeftover = left.nitrogen - rootNitrogenTopUp;
    allocated_.vegetativeNitrogenToday += supply_.nitrogenLeftover;
    return rootNitrogenTopUp;
}

// Demand sums and the supply/demand ratios of the day.
void Allocation::updateSupplyDemandRatios(const std::vector<Fruit*>& fruits, double rootNitrogen,
                                          double rootNitrogenTopUp) {
    demand_.fruitCarbonDemand = 0.0;
    demand_.fruitNitrogenDemand = 0.0;
    for (const Fruit* fruit : fruits) {
        demand_.fruitCarbonDemand += fruit->carbonDemand();
        demand_.fruitNitrogenDemand += fruit->nitrogenDemand();
    }
    // The roots have no demand of their own, so what they received stands in for it. The taproot's
    // demand is not part of the sum.
    demand_.totalCarbonDemand = demand_.fruitCarbonDemand + demand_.leafCarbonDemand +
                                demand_.internodeCarbonDemand + allocated_.rootCarbon;
    demand_.totalNitrogenDemand = demand_.fruitNitrogenDemand + demand_.leafNitrogenDemand +
                                  demand_.internodeNitrogenDemand + rootNitrogen +
                                  rootNitrogenTopUp;
    ratios_.carbonSupplyDemand =
        demand_.totalCarbonDemand <= 0.0
            ? 1.0
            : std::min(1.0, supply_.carbonSupply / demand_.totalCarbonDemand);
    // Nitrogen the vegetative tissue can mobilise is taken off the supply first: 0.10 g supplied,
    // 0.04 g of it mobilisable and a demand of 0.12 g give 0.5.
    ratios_.nitrogenSupplyDemand =
        demand_.totalNitrogenDemand <= 0.0
            ? 1.0
            : std::min(1.0, (supply_.nitrogenSupply - plant().mobilisableVegetativeNitrogen()) /
                                demand_.totalNitrogenDemand);
}

} // namespace tavo
