/*
 * Moves one plant through time, by hourly steps for water, carbon and nitrogen and by a daily step
 * for growth. Each hour turns net photosynthesis into carbon for growth and a carbon pool, then
 * sets the nitrogen that this growth needs against the supply. The daily step collects the organs'
 * potential growth, lets the allocation share out what there is, and has the organs grow and shed.
 * A census at its end refreshes the weights that the next day's hourly and daily calculations
 * read. The day's sums must last until the daily step has used them, so endOfDay comes after it.
 */
#include "plant/Plant.hpp"

#include "input/CropParameters.hpp"
#include "plant/Allocation.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Development.hpp"
#include "plant/Fruit.hpp"
#include "plant/LeafPhysiology.hpp"
#include "plant/MainStem.hpp"
#include "plant/PlantEnvironment.hpp"
#include "plant/Taproot.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

// Grams of lint per square metre to 480-lb bales per acre.
constexpr double kGramsPerSquareMetreToBalesPerAcre = 0.018584;

// The carbon pool (g per plant) and the nitrogen pool a seedling starts with, with and without
// the cultivar's reserve switch.
constexpr double kReserveCarbonPool = 0.02;
constexpr double kReserveNitrogenPool = 0.00353;
constexpr double kSeedlingNitrogenPool = 0.00155;
// The photosynthesis sums count rate x timeStep x 60.
constexpr double kMinutesPerHour = 60.0;
// The model's factor from the canopy's net photosynthesis per m2 of ground to carbon fixed.
constexpr double kFixedCarbonShare = 0.9818;
// The pool holds at most this many g of carbon per g of leaf blade.
constexpr double kPoolCapacityPerLeafWeight = 0.3;
// Share of the pool kept over one hour: 1 - 0.875^dt of it is released for growth in dt hours.
constexpr double kPoolKeptPerHour = 0.875;
// Of the carbon fixed in a sunlit hour, the share that goes straight to growth and the share
// that enters the pool.
constexpr double kFixedToGrowth = 0.35;
// This share and the one above add up to 1; changing one alone would create or lose carbon.
constexpr double kFixedToPool = 0.65;
} // namespace

Plant::Plant(PlantEnvironment& environment, Cultivar cultivar)
    : environment_(&environment), cultivar_(std::make_unique<Cultivar>(std::move(cultivar))) {
    reserveSwitch_ = cultivar_->cultivarSwitch();

    // The parts receive the plant while it is still being built; the environment and the cultivar
    // are already set by then.
    mainStem_ = std::make_unique<MainStem>(*this);
    taproot_ = std::make_unique<Taproot>(*this);
    development_ = std::make_unique<Development>(*this);
    allocation_ = std::make_unique<Allocation>(*this);
    leafPhysiology_ = std::make_unique<LeafPhysiology>(*this);

    // The census asks the main stem for its weights, so it can run only once the stem exists.
    census();

    state_.carbonPool = reserveSwitch_ ? kReserveCarbonPool : 0.0;
    state_.initialNitrogenPool = reserveSwitch_ ? kReserveNitrogenPool : kSeedlingNitrogenPool;
    state_.nitrogenPool = state_.initialNitrogenPool;
    state_.nitrogenPerUnitCarbon = crop().value(CropParameters::NitrogenPerCarbon);
    // The total starts from the nitrogen the seedling already holds; hourly uptake is added on
    // top.
    state_.nitrogenTakenUpInTotal = state_.vegetativeNitrogen + state_.nitrogenPool;
}

// The organ tree owns every leaf and fruit, also the shed ones; the two lists only refer to them.
Plant::~Plant() {
    cultivar_.reset();
    mainStem_.reset();
    taproot_.reset();
    development_.reset();
    allocation_.reset();
    leafPhysiology_.reset();
    leaves_.clear();
    fruits_.clear();
}

const Clock& Plant::clock() const { return environment_->clock(); }

const Weather& Plant::weather() const { return environment_->weather(); }

void Plant::emerge(double daysAfterEmergence) { state_.daysAfterEmergence = daysAfterEmergence; }

// The order matters: the carbon pool needs this step's actual photosynthesis, and the nitrogen
// balance needs the carbon for growth that the pool update has just set.
void Plant::hourlyStep() {
    const double timeStep = clock().timeStep();
    state_.daysAfterEmergence += timeStep / 24.0;
    leafPhysiology_->updatePotentialTranspiration();
    leafPhysiology_->updateCanopyPhotosynthesis();
    hour_.potentialNetPhotosynthesis =
        leafPhysiology_->grossPhotosynthesis() - leafPhysiology_->maintenanceRespiration();
    today_.potentialPhotosynthesisSum +=
        timeStep * hour_.potentialNetPhotosynthesis * kMinutesPerHour;
    leafPhysiology_->updateStomatalConductance();
    leafPhysiology_->updateActualTranspiration();
    leafPhysiology_->updateActualPhotosynthesis();
    updateCarbonPool();
    leafPhysiology_->updateLeafWater();
    leafPhysiology_->updateLeafCarbonBalances();
    updateHourlyNitrogen();
    leafPhysiology_->addSeasonSums();
}

// Potential growth must come before the allocation, which in turn must come before actual growth.
// The nitrogen and growth regulator steps still read the weights of the previous census, because
// the new one is taken last.
void Plant::dailyStep() {
    development_->updateRates();
    mainStem_->develop();
    // Six turgor-limited hours give 1 - 6 / 24 = 0.75. The hours are cleared by endOfDay, so they
    // must be read here first.
    state_.expansionFactor = 1.0 - leafPhysiology_->turgorLimitedHours() / 24.0;
    mainStem_->potentialGrowth();
    taproot_->potentialGrowth();
    allocation_->allocate();
    // This can lift the pool above its capacity; the next hour that fixes carbon moves the excess
    // to the surplus.
    state_.carbonPool += allocation_->carbonToPool();
    updateVegetativeNitrogen();
    if (const SprayApplication* spray = environment_->daySpray())
        applyGrowthRegulator(spray->materialCode, spray->methodCode, spray->amountPerPlant);
    // A spray applied just above sets the flag, so dilution begins on the day of the spray.
    if (state_.growthRegulatorPresent)
        diluteGrowthRegulator();
    mainStem_->actualGrowth();
    taproot_->actualGrowth();
    mainStem_->shed();
    leafPhysiology_->updateLeavesInLight();
    leafPhysiology_->updateSenescence();
    census();
}

void Plant::endOfDay() {
    leafPhysiology_->endOfDay();
    today_ = {};
}

// Counts and weights are rebuilt from zero, but today's shed weights are differences from the
// previous census. A second call with nothing newly shed in between would set them to 0.
void Plant::census() {
    census_.squares = census_.totalFlowers = census_.greenBolls = census_.openBolls =
        census_.shedSquares = census_.shedBolls = 0;
    census_.squareWeight = census_.flowerWeight = census_.greenBollWeight = census_.openBollWeight =
        0.0;
    census_.shedSquareWeight = census_.shedBollWeight = 0.0;
    // Shed fruits stay in the list, so their weights here are totals since the start and not the
    // day's loss.
    for (const Fruit* fruit : fruits_) {
        const double weight = fruit->dryWeight();
        switch (fruit->stageCode()) {
        case FruitStage::Square:
            census_.squares += 1;
            census_.squareWeight += weight;
            break;
        case FruitStage::Flower:
            census_.totalFlowers += 1;
            census_.flowerWeight += weight;
            break;
        case FruitStage::GreenBollFirstHalf:
        case FruitStage::GreenBollSecondHalf:
            census_.greenBolls += 1;
            census_.greenBollWeight += weight;
            break;
        case FruitStage::OpenBoll:
            census_.openBolls += 1;
            census_.openBollWeight += weight;
            break;
        case FruitStage::ShedSquare:
            census_.shedSquares += 1;
            census_.shedSquareWeight += weight;
            break;
        case FruitStage::ShedBoll:
            census_.shedBolls += 1;
            census_.shedBollWeight += weight;
            break;
        default:
            break; // not a fruit stage
        }
    }
    census_.fruitWeight = census_.squareWeight + census_.flowerWeight + census_.greenBollWeight +
                          census_.openBollWeight;
    census_.shedFruitWeight = census_.shedSquareWeight + census_.shedBollWeight;
    // Shed bolls are left out of the total.
    census_.totalBolls = census_.greenBolls + census_.openBolls;

    census_.leafBladeWeight = mainStem_->leafBladeWeight();
    census_.petioleWeight = mainStem_->petioleWeight();
    census_.internodeWeight = mainStem_->internodeWeightOfTree();
    census_.shootWeight = census_.internodeWeight + census_.petioleWeight +
                          census_.leafBladeWeight + census_.fruitWeight;

    // With 5 g shed up to the last census and 7 g now, today's loss is 2 g. The old total must be
    // read before it is replaced.
    census_.shedFruitWeightToday = census_.shedFruitWeight - census_.shedFruitWeightYesterday;
    census_.shedFruitWeightYesterday = census_.shedFruitWeight;
    const double shedLeaves = mainStem_->shedLeafWeight();
    // The leaf total has no separate field for yesterday: until the next line it still holds the
    // previous census.
    census_.shedLeafWeightToday = shedLeaves - census_.shedLeafWeight;
    census_.shedLeafWeight = shedLeaves;
}

void Plant::applyGrowthRegulator(char material, char method, double amountPerPlant) {
    switch (material) {
    case 'D':
        leafPhysiology_->defoliate();
        break;
    case 'M':
        state_.growthRegulatorPresent = true;
        // The amount kept is the intercepted share of the spray: an interception of 0.6 and 10 per
        // plant give 6. The method chooses between the ground and the hedgerow interception.
        if (method == 'B')
            state_.mepiquatChlorideAmount =
                leafPhysiology_->groundLightInterception() * amountPerPlant;
        else if (method == 'N')
            state_.mepiquatChlorideAmount =
                leafPhysiology_->hedgerowLightInterception() * amountPerPlant;
        else
            environment_->addWarning("spray method incorrectly defined");
        break;
    case 'T':
        state_.growthRegulatorPresent = true;
        if (method != 'B' && method != 'N')
            environment_->addWarning("spray method incorrectly defined");
        break;
    default:
        environment_->addWarning("spray material incorrectly defined");
        break;
    }
}

// Shed tissue carries regulator away at the concentration of the previous update, so the loss is
// taken before the concentration is renewed. With an amount of 10, a concentration of 0.1 and 5 g
// shed, 9.5 remains; in a plant of 95 g that is again 0.1.
void Plant::diluteGrowthRegulator() {
    const double plantWeight =
        taproot_->dryWeight() + census_.shootWeight + environment_->rootWeight();
    const double shedToday = census_.shedFruitWeightToday + census_.shedLeafWeightToday;
    state_.mepiquatChlorideAmount -= state_.mepiquatChlorideConcentration * shedToday;
    state_.mepiquatChlorideConcentration = state_.mepiquatChlorideAmount / plantWeight;
}

// Only open bolls count. With 20 g of them per plant, 40 % lint and 10 plants per square metre, 80
// g of lint per square metre gives about 1.49 bales per acre.
double Plant::yield() const {
    return census_.openBollWeight * (state_.lintPercentage / 100.0) *
           environment_->field().plantsPerSquareMetre() * kGramsPerSquareMetreToBalesPerAcre;
}

double Plant::plantHeight() const { return mainStem_->plantHeight(); }

double Plant::leafArea() const { return mainStem_->leafArea(); }

int Plant::mainStemNodes() const { return mainStem_->mainStemNodes(); }

int Plant::vegetativeBranchNodes() const { return mainStem_->vegetativeBranchNodes(); }

int Plant::fruitingNodes() const { return mainStem_->fruitingNodes(); }

int Plant::leafCount() const { return mainStem_->leafCount(); }

Plant::CarbonPoolHour Plant::carbonPoolHour(double pool, double capacity, double fixed,
                                            double timeStep) {
    CarbonPoolHour hour{0.0, pool, 0.0};
    // The power makes the release independent of the step length: two half-hour steps without new
    // carbon keep the same 0.875 of the pool as one full hour.
    const double released = (1.0 - std::pow(kPoolKeptPerHour, timeStep)) * pool;
    if (fixed <= 0.0) {
        // Night respiration is charged to the carbon released: growth gets the release less
        // the respiration, and the pool loses what it released.
        hour.growth = released + fixed;
        hour.pool -= released;
        if (hour.pool < 0.0)
            hour.pool = 0.0;
    } else {
        hour.growth = kFixedToGrowth * fixed + released;
        hour.pool += kFixedToPool * fixed - released;
        if (hour.pool > capacity) {
            hour.surplus = hour.pool - capacity;
            hour.pool = capacity;
        }
    }
    // Respiration above the release stops growth but takes nothing more from the pool: a release
    // of 1 with -1.5 fixed gives 0.
    if (hour.growth < 0.0)
        hour.growth = 0.0;
    return hour;
}

void Plant::updateCarbonPool() {
    const double timeStep = clock().timeStep();
    const LeafPhysiology& physiology = *leafPhysiology_;
    const double photosynthesis = physiology.actualNetPhotosynthesis();
    const double interception = physiology.groundLightInterception();
    // The sum is per unit of intercepted light, so a step without interception is skipped to avoid
    // dividing by zero.
    if (interception > 0.0)
        today_.actualPhotosynthesisSum +=
            timeStep * (photosynthesis / interception) * kMinutesPerHour;
    // Converts from ground area to one plant: a rate of 2 at 10 plants per square metre over one
    // hour gives about 0.196. The result is negative when respiration exceeds photosynthesis.
    const double fixed = photosynthesis * kFixedCarbonShare /
                         environment_->field().plantsPerSquareMetre() * timeStep;
    today_.carbonFixedToday += fixed;
    // The blade weight comes from the last census, so the capacity stays the same through the
    // day's hours; 10 g of blade allows 3 g.
    state_.carbonPoolCapacity = kPoolCapacityPerLeafWeight * census_.leafBladeWeight;
    const CarbonPoolHour hour =
        carbonPoolHour(state_.carbonPool, state_.carbonPoolCapacity, fixed, timeStep);
    hour_.carbonForGrowthThisHour = hour.growth;
    state_.carbonPool = hour.pool;
    today_.carbonSurplusToday += hour.surplus;
    // This sum also holds the part of the fixed carbon that went straight to growth, not just what
    // left the pool.
    today_.carbonReleasedToday += hour_.carbonForGrowthThisHour;
}

void Plant::updateHourlyNitrogen() {
    const double uptake = environment_->plantNitrogenUptake();
    // Once a day, in the step that holds hour 1, the balance starts again from the pool and the
    // tissue's deficit (the first step of the day when steps are longer than an hour).
    const double hour = clock().hour();
    // With one-hour steps, hour 1 matches but hour 0 does not, since 1 < 0 + 1 fails. A six-hour
    // step starting at 0 matches.
    if (hour <= 1.0 && 1.0 < hour + clock().timeStep()) {
        state_.nitrogenPerUnitCarbon = allocation_->nitrogenPerUnitCarbon();
        hour_.nitrogenAvailableThisHour = state_.nitrogenPool - state_.vegetativeNitrogenDeficit;
    } else {
        // The need subtracted is still the previous step's; it is replaced only below, so this
        // line must come first.
        hour_.nitrogenAvailableThisHour += uptake - hour_.nitrogenNeededThisHour;
    }
    hour_.nitrogenNeededThisHour = hour_.carbonForGrowthThisHour * state_.nitrogenPerUnitCarbon;
    const double shortfall = hour_.nitrogenNeededThisHour - hour_.nitrogenAvailableThisHour;
    hour_.nitrogenShortfallThisHour = shortfall > 0.0 ? shortfall : 0.0;
    today_.nitrogenUptakeToday += uptake;
    state_.nitrogenTakenUpInTotal += uptake;
    // Pool and mobilisable nitrogen are set by the daily update, so within a day this grows with
    // the uptake alone.
    hour_.nitrogenAvailableToday =
        today_.nitrogenUptakeToday + state_.nitrogenPool + state_.mobilisableVegetativeNitrogen;
}

const CropParameters& Plant::crop() const { return cultivar_->crop(); }

// Rebuilds the tissue's nitrogen from today's allocation and compares it with the tissue's
// capacity. Holding 0.9 against a capacity of 1.2 gives a stress of 0.75, a deficit of 0.3 and an
// empty pool. Holding 1.5 gives a stress of 1, no deficit and 0.3 in the pool. A stress of 1
// therefore means fully supplied.
void Plant::updateVegetativeNitrogen() {
    using Id = CropParameters::Id;
    const CropParameters& crop = this->crop();
    // Nitrogen per g of dry weight: shed leaves take away, shed fruits give back to the
    // vegetative tissue, shed fruits take from the plant and from the fruits' own nitrogen.
    const double shedLeafNitrogen = crop.fraction(Id::ShedLeafNitrogen);
    // The floor added here is still the one from the previous update; it is renewed further down.
    state_.vegetativeNitrogen =
        allocation_->vegetativeNitrogenToday() + state_.vegetativeNitrogenFloor -
        shedLeafNitrogen * census_.shedLeafWeightToday +
        crop.fraction(Id::ShedFruitNitrogenReturned) * census_.shedFruitWeightToday;
    state_.nitrogenLostByAbscission +=
        shedLeafNitrogen * census_.shedLeafWeightToday +
        crop.fraction(Id::ShedFruitNitrogenLost) * census_.shedFruitWeightToday;
    double capacity = crop.fraction(Id::StemNitrogen) * census_.internodeWeight +
                      crop.fraction(Id::LeafNitrogen) * census_.leafBladeWeight;
    if (crop.rootsInShootStress()) {
        capacity += crop.fraction(Id::RootNitrogen) * environment_->rootWeight();
    } else {
        // The roots keep the nitrogen they were given; the shoot's stress is the shoot's own.
        state_.rootNitrogen += allocation_->nitrogenToRoots();
        state_.vegetativeNitrogen -= allocation_->nitrogenToRoots();
    }
    state_.vegetativeNitrogenStress = state_.vegetativeNitrogen / capacity;
    state_.nitrogenPool = 0.0;
    if (state_.vegetativeNitrogenStress <= 0.0) {
        state_.vegetativeNitrogenStress = 0.0;
        state_.vegetativeNitrogen = 0.0;
    } else if (state_.vegetativeNitrogenStress > 1.0) {
        // The excess must be taken before the tissue's nitrogen is cut to the capacity, or it
        // would be lost.
        state_.nitrogenPool = state_.vegetativeNitrogen - capacity;
        state_.vegetativeNitrogenStress = 1.0;
        state_.vegetativeNitrogen = capacity;
    }
    state_.vegetativeNitrogenDeficit = capacity - state_.vegetativeNitrogen;
    // The floor cannot exceed what the tissue holds, so the mobilisable part below is never
    // negative.
    state_.vegetativeNitrogenFloor =
        std::min(crop.value(Id::VegetativeNitrogenFloor) * capacity, state_.vegetativeNitrogen);
    state_.mobilisableVegetativeNitrogen =
        state_.vegetativeNitrogen - state_.vegetativeNitrogenFloor;
    state_.fruitNitrogen += allocation_->fruitNitrogenToday() -
                            crop.fraction(Id::FruitNitrogen) * census_.shedFruitWeightToday;
}

} // namespace tavo
