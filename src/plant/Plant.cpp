#include "plant/Plant.hpp"

#include "events/SprayEvent.hpp"
#include "plant/Allocation.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Development.hpp"
#include "plant/Fruit.hpp"
#include "plant/LeafPhysiology.hpp"
#include "plant/MainStem.hpp"
#include "plant/Taproot.hpp"
#include "run/Simulation.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

// Grams of lint per square metre to 480-lb bales per acre.
constexpr double kGramsPerSquareMetreToBalesPerAcre = 0.018584;

} // namespace

Plant::Plant(Simulation& simulation) : simulation_(&simulation) {
    const std::string& cultivarFile = simulation.runList().cultivarFile();
    cultivar_ =
        std::make_unique<Cultivar>(Cultivar::read(simulation.resolve(cultivarFile), cultivarFile));
    reserveSwitch_ = cultivar_->cultivarSwitch();

    mainStem_ = std::make_unique<MainStem>(*this);
    taproot_ = std::make_unique<Taproot>(*this);
    development_ = std::make_unique<Development>(*this);
    allocation_ = std::make_unique<Allocation>(*this);
    leafPhysiology_ = std::make_unique<LeafPhysiology>(*this);

    census();

    carbonPool_ = reserveSwitch_ ? 0.02 : 0.0;
    initialNitrogenPool_ = reserveSwitch_ ? 0.00353 : 0.00155;
    nitrogenPool_ = initialNitrogenPool_;
    nitrogenTakenUpInTotal_ = vegetativeNitrogen_ + nitrogenPool_;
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

const Clock& Plant::clock() const { return simulation_->clock(); }

const Weather& Plant::weather() const { return simulation_->weather(); }

void Plant::emerge(double daysAfterEmergence) { daysAfterEmergence_ = daysAfterEmergence; }

void Plant::hourlyStep() {
    const double timeStep = clock().timeStep();
    daysAfterEmergence_ += timeStep / 24.0;
    leafPhysiology_->updatePotentialTranspiration();
    leafPhysiology_->updateCanopyPhotosynthesis();
    potentialNetPhotosynthesis_ =
        leafPhysiology_->grossPhotosynthesis() - leafPhysiology_->maintenanceRespiration();
    potentialPhotosynthesisSum_ += timeStep * potentialNetPhotosynthesis_ * 60.0;
    leafPhysiology_->updateStomatalConductance();
    leafPhysiology_->updateActualTranspiration();
    leafPhysiology_->updateActualPhotosynthesis();
    updateCarbonPool();
    leafPhysiology_->updateLeafWater();
    leafPhysiology_->updateLeafCarbonBalances();
    updateHourlyNitrogen();
    leafPhysiology_->addSeasonSums();
}

void Plant::dailyStep() {
    development_->updateRates();
    mainStem_->develop();
    expansionFactor_ = 1.0 - leafPhysiology_->turgorLimitedHours() / 24.0;
    mainStem_->potentialGrowth();
    taproot_->potentialGrowth();
    allocation_->allocate();
    carbonPool_ += allocation_->carbonToPool();
    updateVegetativeNitrogen();
    if (const SprayEvent* spray = simulation_->todaySpray())
        applyGrowthRegulator(spray->materialCode(), spray->methodCode(), spray->amountPerPlant());
    if (growthRegulatorPresent_)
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
    potentialPhotosynthesisSum_ = 0.0;
    actualPhotosynthesisSum_ = 0.0;
    carbonFixedToday_ = 0.0;
    carbonSurplusToday_ = 0.0;
    carbonReleasedToday_ = 0.0;
    nitrogenUptakeToday_ = 0.0;
}

void Plant::census() {
    squares_ = totalFlowers_ = greenBolls_ = openBolls_ = shedSquares_ = shedBolls_ = 0;
    squareWeight_ = flowerWeight_ = greenBollWeight_ = openBollWeight_ = 0.0;
    shedSquareWeight_ = shedBollWeight_ = 0.0;
    for (const Fruit* fruit : fruits_) {
        const double weight = fruit->dryWeight();
        switch (fruit->stageCode()) {
        case FruitStage::Square:
            squares_ += 1;
            squareWeight_ += weight;
            break;
        case FruitStage::Flower:
            totalFlowers_ += 1;
            flowerWeight_ += weight;
            break;
        case FruitStage::GreenBollFirstHalf:
        case FruitStage::GreenBollSecondHalf:
            greenBolls_ += 1;
            greenBollWeight_ += weight;
            break;
        case FruitStage::OpenBoll:
            openBolls_ += 1;
            openBollWeight_ += weight;
            break;
        case FruitStage::ShedSquare:
            shedSquares_ += 1;
            shedSquareWeight_ += weight;
            break;
        case FruitStage::ShedBoll:
            shedBolls_ += 1;
            shedBollWeight_ += weight;
            break;
        default:
            break; // not a fruit stage
        }
    }
    fruitWeight_ = squareWeight_ + flowerWeight_ + greenBollWeight_ + openBollWeight_;
    shedFruitWeight_ = shedSquareWeight_ + shedBollWeight_;
    totalBolls_ = greenBolls_ + openBolls_;

    leafBladeWeight_ = mainStem_->leafBladeWeight();
    petioleWeight_ = mainStem_->petioleWeight();
    internodeWeight_ = mainStem_->internodeWeightOfTree();
    shootWeight_ = internodeWeight_ + petioleWeight_ + leafBladeWeight_ + fruitWeight_;

    shedFruitWeightToday_ = shedFruitWeight_ - shedFruitWeightYesterday_;
    shedFruitWeightYesterday_ = shedFruitWeight_;
    const double shedLeaves = mainStem_->shedLeafWeight();
    shedLeafWeightToday_ = shedLeaves - shedLeafWeight_;
    shedLeafWeight_ = shedLeaves;
}

void Plant::applyGrowthRegulator(char material, char method, double amountPerPlant) {
    switch (material) {
    case 'D':
        leafPhysiology_->defoliate();
        break;
    case 'M':
        growthRegulatorPresent_ = true;
        if (method == 'B')
            mepiquatChlorideAmount_ = leafPhysiology_->groundLightInterception() * amountPerPlant;
        else if (method == 'N')
            mepiquatChlorideAmount_ = leafPhysiology_->hedgerowLightInterception() * amountPerPlant;
        else
            simulation_->addWarning("spray method incorrectly defined");
        break;
    case 'T':
        growthRegulatorPresent_ = true;
        if (method != 'B' && method != 'N')
            simulation_->addWarning("spray method incorrectly defined");
        break;
    default:
        simulation_->addWarning("spray material incorrectly defined");
        break;
    }
}

void Plant::diluteGrowthRegulator() {
    const double plantWeight = taproot_->dryWeight() + shootWeight_ + simulation_->rootWeight();
    const double shedToday = shedFruitWeightToday_ + shedLeafWeightToday_;
    mepiquatChlorideAmount_ -= mepiquatChlorideConcentration_ * shedToday;
    mepiquatChlorideConcentration_ = mepiquatChlorideAmount_ / plantWeight;
}

double Plant::yield() const {
    return openBollWeight_ * (lintPercentage_ / 100.0) *
           simulation_->field().plantsPerSquareMetre() * kGramsPerSquareMetreToBalesPerAcre;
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
    const double released = (1.0 - std::pow(0.875, timeStep)) * pool;
    if (fixed <= 0.0) {
        // Night respiration is charged to the carbon released: growth gets the release less
        // the respiration, and the pool loses what it released.
        hour.growth = released + fixed;
        hour.pool -= released;
        if (hour.pool < 0.0)
            hour.pool = 0.0;
    } else {
        hour.growth = 0.35 * fixed + released;
        hour.pool += 0.65 * fixed - released;
        if (hour.pool > capacity) {
            hour.surplus = hour.pool - capacity;
            hour.pool = capacity;
        }
    }
    if (hour.growth < 0.0)
        hour.growth = 0.0;
    return hour;
}

void Plant::updateCarbonPool() {
    const double timeStep = clock().timeStep();
    const LeafPhysiology& physiology = *leafPhysiology_;
    const double photosynthesis = physiology.actualNetPhotosynthesis();
    const double interception = physiology.groundLightInterception();
    if (interception > 0.0)
        actualPhotosynthesisSum_ += timeStep * (photosynthesis / interception) * 60.0;
    const double fixed =
        photosynthesis * 0.9818 / simulation_->field().plantsPerSquareMetre() * timeStep;
    carbonFixedToday_ += fixed;
    carbonPoolCapacity_ = 0.3 * leafBladeWeight_;
    const CarbonPoolHour hour = carbonPoolHour(carbonPool_, carbonPoolCapacity_, fixed, timeStep);
    carbonForGrowthThisHour_ = hour.growth;
    carbonPool_ = hour.pool;
    carbonSurplusToday_ += hour.surplus;
    carbonReleasedToday_ += carbonForGrowthThisHour_;
}

void Plant::updateHourlyNitrogen() {
    const double uptake = simulation_->plantNitrogenUptake();
    // Once a day, in the step that holds hour 1, the balance starts again from the pool and the
    // tissue's deficit (the first step of the day when steps are longer than an hour).
    const double hour = clock().hour();
    if (hour <= 1.0 && 1.0 < hour + clock().timeStep()) {
        nitrogenPerUnitCarbon_ = allocation_->nitrogenPerUnitCarbon();
        nitrogenAvailableThisHour_ = nitrogenPool_ - vegetativeNitrogenDeficit_;
    } else {
        nitrogenAvailableThisHour_ += uptake - nitrogenNeededThisHour_;
    }
    nitrogenNeededThisHour_ = carbonForGrowthThisHour_ * nitrogenPerUnitCarbon_;
    const double shortfall = nitrogenNeededThisHour_ - nitrogenAvailableThisHour_;
    nitrogenShortfallThisHour_ = shortfall > 0.0 ? shortfall : 0.0;
    nitrogenUptakeToday_ += uptake;
    nitrogenTakenUpInTotal_ += uptake;
    nitrogenAvailableToday_ = nitrogenUptakeToday_ + nitrogenPool_ + mobilisableVegetativeNitrogen_;
}

void Plant::updateVegetativeNitrogen() {
    vegetativeNitrogen_ = allocation_->vegetativeNitrogenToday() + vegetativeNitrogenFloor_ -
                          0.014 * shedLeafWeightToday_ + 0.0195 * shedFruitWeightToday_;
    nitrogenLostByAbscission_ += 0.014 * shedLeafWeightToday_ + 0.013 * shedFruitWeightToday_;
    const double capacity =
        0.02 * internodeWeight_ + 0.035 * leafBladeWeight_ + 0.02 * simulation_->rootWeight();
    vegetativeNitrogenStress_ = vegetativeNitrogen_ / capacity;
    nitrogenPool_ = 0.0;
    if (vegetativeNitrogenStress_ <= 0.0) {
        vegetativeNitrogenStress_ = 0.0;
        vegetativeNitrogen_ = 0.0;
    } else if (vegetativeNitrogenStress_ > 1.0) {
        nitrogenPool_ = vegetativeNitrogen_ - capacity;
        vegetativeNitrogenStress_ = 1.0;
        vegetativeNitrogen_ = capacity;
    }
    vegetativeNitrogenDeficit_ = capacity - vegetativeNitrogen_;
    vegetativeNitrogenFloor_ = std::min(0.6 * capacity, vegetativeNitrogen_);
    mobilisableVegetativeNitrogen_ = vegetativeNitrogen_ - vegetativeNitrogenFloor_;
    fruitNitrogen_ += allocation_->fruitNitrogenToday() - 0.0325 * shedFruitWeightToday_;
}

} // namespace tavo
