/*
 * Divides the day's released carbon and available nitrogen among the organs by passing one running
 * remainder through a chain of steps, each drawing on what the earlier ones left. The steps also
 * add to shared totals of carbon and nitrogen used, and a group's share is read off as the growth
 * of those totals, so moving a step changes the bookkeeping as well as the priority. Fruits
 * receive their result as a supply ratio set on them, while the other results stay in members. The
 * last step compares the supplies saved at the start with the demands gathered on the way.
 */
#include "plant/Allocation.hpp"

#include "plant/Development.hpp"
#include "plant/Fruit.hpp"
#include "plant/LeafPhysiology.hpp"
#include "plant/MainStem.hpp"
#include "plant/Plant.hpp"
#include "plant/Taproot.hpp"

#include <algorithm>

namespace tavo {

namespace {

// Root dry matter holds 2 % nitrogen and costs 0.475 carbon per unit weight.
constexpr double kRootNitrogenShare = 0.02;
constexpr double kRootCarbonCost = 0.475;
// Remainders at or below this are spent.
constexpr double kSpent = 1e-8;
// Boll ages (days after flowering) that separate young fruits, middle-aged and old bolls.
constexpr double kMiddleAgedBoll = 7.0;
// Both limits belong to the older group: a boll of exactly 7 days is middle-aged, one of exactly
// 14 is old.
constexpr double kOldBoll = 14.0;

} // namespace

Allocation::Allocation(Plant& plant) : PlantProcess(plant) {}

// Makes no check of its own: callers scale the demand by a supply ratio first. Moving the same
// amount out of the remainder and into the totals lets allocate() derive group shares by
// subtraction.
void Allocation::give(Remainder& left, double carbon, double nitrogen) {
    left.carbon -= carbon;
    carbonUsed_ += carbon;
    left.nitrogen -= nitrogen;
    nitrogenUsed_ += nitrogen;
}

void Allocation::clamp(Remainder& left) {
    // Rounding in ratio times demand can leave a trace on either side of zero; a negative one
    // would give the next organ a negative supply ratio.
    if (left.carbon <= kSpent)
        left.carbon = 0.0;
    if (left.nitrogen <= kSpent)
        left.nitrogen = 0.0;
}

void Allocation::allocate() {
    Plant& plant = this->plant();
    const std::vector<Fruit*>& fruits = plant.fruits();

    // The steps add to these four, so yesterday's values must go first.
    fruitNitrogenToday_ = 0.0;
    vegetativeNitrogenToday_ = 0.0;
    carbonUsed_ = 0.0;
    nitrogenUsed_ = 0.0;

    // Supplies.
    Remainder left{plant.carbonReleasedToday(), plant.nitrogenAvailableToday()};
    // Kept before the roots draw on the remainder, because the supply/demand ratios need the full
    // amounts.
    carbonSupply_ = left.carbon;
    nitrogenSupply_ = left.nitrogen;

    const double rootNitrogen = allocateToRoots(left);
    // A nitrogen debt of the roots waits until the taproot has been served.
    const bool nitrogenOverdrawn = left.nitrogen < 0.0;
    const double nitrogenDebt = left.nitrogen;
    // Root nitrogen is not limited by the supply: with 0.10 available and 0.12 taken, the debt is
    // -0.02. Zero in its place keeps the ratios of the following organs from turning negative.
    if (nitrogenOverdrawn)
        left.nitrogen = 0.0;

    allocateToOldBolls(left, fruits);
    const Demand young = allocateToMiddleAgedBolls(left, fruits);
    // Must be read before allocateToShoot(), which adds the young fruits' share to these two and
    // the shoot's to the totals.
    carbonToFruits_ = carbonUsed_ - carbonToRootsForWater_;
    nitrogenToFruits_ = nitrogenUsed_ - nitrogenToRoots_;

    allocateToShoot(left, young, fruits);
    // The young fruits' part is already in carbonToFruits_ by now, so the difference is leaves and
    // internodes alone.
    carbonToVegetativeShoot_ = carbonUsed_ - carbonToRootsForWater_ - carbonToFruits_;
    nitrogenToVegetativeShoot_ = nitrogenUsed_ - nitrogenToRoots_ - nitrogenToFruits_;

    allocateToTaproot(left);
    carbonToTaproot_ =
        carbonUsed_ - carbonToRootsForWater_ - carbonToFruits_ - carbonToVegetativeShoot_;
    // The debt returns before the root steps, which send excess carbon by the sign of the nitrogen
    // left and carry the debt into the leftover.
    if (nitrogenOverdrawn)
        left.nitrogen = nitrogenDebt;

    fillPoolAndRoots(left);
    const double rootNitrogenTopUp = topUpRootNitrogen(left, rootNitrogen);

    // Carbon put into the pool is not in carbonUsed_. The fixed 0.03 stands in on a day without
    // carbon use and avoids a division by zero.
    nitrogenPerUnitCarbon_ = carbonUsed_ <= 0.0 ? 0.03 : nitrogenUsed_ / carbonUsed_;

    updateSupplyDemandRatios(fruits, rootNitrogen, rootNitrogenTopUp);
}

// Roots first: half the carbon while the plant is young, more on turgor-limited hours, and the
// nitrogen that root matter holds. Returns that nitrogen.
double Allocation::allocateToRoots(Remainder& left) {
    const Plant& plant = this->plant();
    const double clock = plant.development().preFruitingClock();
    const double limitedHours = plant.leafPhysiology().turgorLimitedHours();
    // With 12 carbon, a clock of 0.4 and 6 limited hours, the roots get 3.6 + 1.5 = 5.1. At clock
    // 0 and 24 limited hours the two terms add up to the whole supply.
    rootCarbonForWater_ =
        0.5 * left.carbon * (1.0 - clock) + (0.5 * left.carbon / 24.0) * limitedHours;
    left.carbon -= rootCarbonForWater_;
    carbonUsed_ += rootCarbonForWater_;
    // The total equals the root share only because this is the first step after the reset.
    carbonToRootsForWater_ = carbonUsed_;
    // Carbon divided by its cost gives root weight, and 2 % of that is nitrogen: 4.75 carbon makes
    // 10 of root matter holding 0.2.
    const double rootNitrogen = rootCarbonForWater_ * kRootNitrogenShare / kRootCarbonCost;
    left.nitrogen -= rootNitrogen;
    nitrogenUsed_ += rootNitrogen;
    nitrogenToRoots_ = nitrogenUsed_;
    vegetativeNitrogenToday_ += rootNitrogen;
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
    // The scarcer element limits both, so they are given in the proportion demanded. With 2 of 4
    // nitrogen and 9 of 10 carbon the ratio is 0.5, and 2 nitrogen and 5 carbon are given.
    const double ratio =
        oldCarbon <= 0.0 ? 0.0
                         : std::min({left.nitrogen / oldNitrogen, left.carbon / oldCarbon, 1.0});
    // One shared ratio means that list position gives no old boll an advantage.
    for (Fruit* fruit : fruits)
        if (fruit->bollAge() >= kOldBoll)
            fruit->setSupplyRatio(ratio);
    give(left, ratio * oldCarbon, ratio * oldNitrogen);
    fruitNitrogenToday_ += ratio * oldNitrogen;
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
            // Taken from what the bolls before it left, so shortage falls on the later ones: with
            // ample nitrogen, 5 carbon left and demands of 3 and 4, the first gets ratio 1 and the
            // second 2 / 4 = 0.5.
            const double ratio =
                carbon <= 0.0 ? 0.0
                              : std::min({left.nitrogen / nitrogen, left.carbon / carbon, 1.0});
            fruit->setSupplyRatio(ratio);
            give(left, ratio * carbon, ratio * nitrogen);
            fruitNitrogenToday_ += ratio * nitrogen;
            clamp(left);
        } else if (age < kMiddleAgedBoll) {
            // Young fruits are only summed here; their ratio depends on the shoot's demand too.
            young.carbon += fruit->carbonDemand();
            young.nitrogen += fruit->nitrogenDemand();
        }
    }
    return young;
}

// The vegetative shoot, together with the young fruits, at the vegetative supply ratio.
void Allocation::allocateToShoot(Remainder& left, const Demand& young,
                                 const std::vector<Fruit*>& fruits) {
    const MainStem& stem = plant().mainStem();
    // Kept in members because updateSupplyDemandRatios() adds them to the day's total demand.
    leafCarbonDemand_ = stem.leafCarbonDemand();
    internodeCarbonDemand_ = stem.internodeCarbonDemand();
    leafNitrogenDemand_ = stem.leafNitrogenDemand();
    internodeNitrogenDemand_ = stem.internodeNitrogenDemand();
    const double shootCarbon = leafCarbonDemand_ + internodeCarbonDemand_;
    const double shootNitrogen = leafNitrogenDemand_ + internodeNitrogenDemand_;
    if (young.carbon <= 0.0) {
        // Without demand there is nothing to divide by, and 1 stands for a shoot that lacks
        // nothing.
        if (shootCarbon <= 0.0) {
            vegetativeCarbonRatio_ = 1.0;
            vegetativeNitrogenRatio_ = 1.0;
            vegetativeSupplyRatio_ = 1.0;
        } else {
            // The two separate ratios may exceed 1, as with 8 carbon left for a demand of 4; only
            // the combined supply ratio is capped.
            vegetativeCarbonRatio_ = left.carbon / shootCarbon;
            vegetativeNitrogenRatio_ = left.nitrogen / shootNitrogen;
            vegetativeSupplyRatio_ = std::min(vegetativeCarbonRatio_, vegetativeNitrogenRatio_);
        }
        if (vegetativeSupplyRatio_ >= 1.0)
            vegetativeSupplyRatio_ = 1.0;
        const double ratio = vegetativeSupplyRatio_;
        give(left, shootCarbon * ratio, shootNitrogen * ratio);
        vegetativeNitrogenToday_ += shootNitrogen * ratio;
        clamp(left);
        return;
    }
    vegetativeCarbonRatio_ = left.carbon / (shootCarbon + young.carbon);
    vegetativeNitrogenRatio_ = left.nitrogen / (shootNitrogen + young.nitrogen);
    // Development also reads this ratio, to slow new main-stem and branch nodes once the plant
    // flowers.
    vegetativeSupplyRatio_ = std::min(vegetativeCarbonRatio_, vegetativeNitrogenRatio_);
    if (vegetativeSupplyRatio_ > 1.0)
        vegetativeSupplyRatio_ = 1.0;
    const double ratio = vegetativeSupplyRatio_;
    give(left, (shootCarbon + young.carbon) * ratio, (shootNitrogen + young.nitrogen) * ratio);
    // give() booked shoot and young fruits as one sum. With demands of 6 and 2 carbon at ratio
    // 0.5, it books 4, of which 1 is moved to the fruits here.
    carbonToFruits_ += ratio * young.carbon;
    nitrogenToFruits_ += ratio * young.nitrogen;
    vegetativeNitrogenToday_ += shootNitrogen * ratio;
    fruitNitrogenToday_ += ratio * young.nitrogen;
    clamp(left);
    for (Fruit* fruit : fruits)
        if (fruit->bollAge() < kMiddleAgedBoll)
            fruit->setSupplyRatio(vegetativeSupplyRatio_);
}

// The taproot takes carbon only.
void Allocation::allocateToTaproot(Remainder& left) {
    const double taprootDemand = plant().taproot().carbonDemand();
    taprootSupplyRatio_ = taprootDemand <= 0.0 ? 1.0 : left.carbon / taprootDemand;
    // Below 1 the ratio times the demand is just the carbon left, so the taproot takes all of it;
    // otherwise it takes its full demand and the ratio is capped at 1.
    if (taprootSupplyRatio_ < 1.0) {
        left.carbon -= taprootSupplyRatio_ * taprootDemand;
        carbonUsed_ += taprootSupplyRatio_ * taprootDemand;
    } else {
        taprootSupplyRatio_ = 1.0;
        left.carbon -= taprootDemand;
        carbonUsed_ += taprootDemand;
    }
    if (left.carbon <= kSpent)
        left.carbon = 0.0;
}

// What is left fills the pool; the excess goes to the roots, for water while nitrogen remains,
// for nitrogen once it is exhausted.
void Allocation::fillPoolAndRoots(const Remainder& left) {
    const Plant& plant = this->plant();
    // With a capacity of 10, a pool of 8 and 5 carbon left, 2 go to the pool and 3 to the roots.
    // The pool itself is not changed here; only the amount for it is recorded.
    const double room = plant.carbonPoolCapacity() - plant.carbonPool();
    if (left.carbon < room) {
        carbonToPool_ = left.carbon;
        rootCarbonForNitrogen_ = 0.0;
    } else {
        carbonToPool_ = room;
        const double excess = left.carbon - room;
        if (left.nitrogen > 0.0) {
            rootCarbonForNitrogen_ = 0.0;
            // Added to what the roots got first, so both water figures cover the whole day.
            rootCarbonForWater_ += excess;
            carbonToRootsForWater_ += excess;
        } else {
            rootCarbonForNitrogen_ = excess;
        }
        carbonUsed_ += excess;
    }
    carbonToRootsForNitrogen_ = rootCarbonForNitrogen_;
    rootCarbon_ = rootCarbonForNitrogen_ + rootCarbonForWater_;
}

// The roots' nitrogen for all the root carbon of the day, beyond the rootNitrogen they had first;
// the nitrogen still left goes to the vegetative tissue. Returns the top-up.
double Allocation::topUpRootNitrogen(const Remainder& left, double rootNitrogen) {
    // If 4.75 root carbon took 0.2 nitrogen first and excess raises it to 5.7, the need is 0.24
    // and the top-up 0.04. Without excess it is zero apart from rounding. It needs the rootCarbon_
    // that fillPoolAndRoots() has just set.
    const double rootNitrogenTopUp =
        rootCarbon_ * kRootNitrogenShare / kRootCarbonCost - rootNitrogen;
    nitrogenUsed_ += rootNitrogenTopUp;
    nitrogenToRoots_ += rootNitrogenTopUp;
    vegetativeNitrogenToday_ += rootNitrogenTopUp;
    // Negative after a debt: in the case of 0.10 available and 0.12 for the roots, -0.02 brings
    // the vegetative nitrogen back to 0.10 if no other organ got any.
    nitrogenLeftover_ = left.nitrogen - rootNitrogenTopUp;
    vegetativeNitrogenToday_ += nitrogenLeftover_;
    return rootNitrogenTopUp;
}

// Demand sums and the supply/demand ratios of the day.
void Allocation::updateSupplyDemandRatios(const std::vector<Fruit*>& fruits, double rootNitrogen,
                                          double rootNitrogenTopUp) {
    fruitCarbonDemand_ = 0.0;
    fruitNitrogenDemand_ = 0.0;
    for (const Fruit* fruit : fruits) {
        fruitCarbonDemand_ += fruit->carbonDemand();
        fruitNitrogenDemand_ += fruit->nitrogenDemand();
    }
    // The roots state no demand of their own, so the carbon they were given counts as demand.
    totalCarbonDemand_ =
        fruitCarbonDemand_ + leafCarbonDemand_ + internodeCarbonDemand_ + rootCarbon_;
    totalNitrogenDemand_ = fruitNitrogenDemand_ + leafNitrogenDemand_ + internodeNitrogenDemand_ +
                           rootNitrogen + rootNitrogenTopUp;
    carbonSupplyDemand_ =
        totalCarbonDemand_ <= 0.0 ? 1.0 : std::min(1.0, carbonSupply_ / totalCarbonDemand_);
    // Nitrogen that can be mobilised from vegetative tissue does not count as supply here: 0.5
    // supplied with 0.2 mobilisable against a demand of 0.6 gives 0.5.
    nitrogenSupplyDemand_ =
        totalNitrogenDemand_ <= 0.0
            ? 1.0
            : std::min(1.0, (nitrogenSupply_ - plant().mobilisableVegetativeNitrogen()) /
                                totalNitrogenDemand_);
}

} // namespace tavo
