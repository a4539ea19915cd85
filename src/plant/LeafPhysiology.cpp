#include "plant/LeafPhysiology.hpp"

#include "foundation/Clock.hpp"
#include "foundation/Field.hpp"
#include "plant/Cultivar.hpp"
#include "plant/Leaf.hpp"
#include "plant/LeafBlade.hpp"
#include "plant/Photosynthesis.hpp"
#include "plant/Plant.hpp"
#include "plant/PlantEnvironment.hpp"
#include "plant/Respiration.hpp"
#include "plant/Transpiration.hpp"
#include "weather/Weather.hpp"

#include <algorithm>
#include <cmath>

namespace tavo {

namespace {

// Above this product of extinction coefficient and leaf area index the hedgerow intercepts all
// light.
constexpr double kFullInterception = 88.0;

} // namespace

LeafPhysiology::LeafPhysiology(Plant& plant)
    : photosynthesisFactor_(plant.cultivar().photosynthesisFactor()),
      respiration_(std::make_unique<Respiration>(plant)),
      photosynthesis_(std::make_unique<Photosynthesis>(plant)), plant_(&plant),
      transpiration_(std::make_unique<Transpiration>(plant)) {}

LeafPhysiology::~LeafPhysiology() = default;

double LeafPhysiology::canopyWidthFraction() const {
    const double rowSpacing = plant_->environment().field().rowSpacing();
    return std::min(rowSpacing, plant_->plantHeight() + 2.0) / rowSpacing;
}

double LeafPhysiology::nitrogenFactor() const {
    const double stress = plant_->vegetativeNitrogenStress();
    if (stress <= 0.4)
        return 0.0;
    return std::min(1.0, 2.5 * stress - 1.0);
}

void LeafPhysiology::updatePotentialTranspiration() {
    potentialTranspiration_ = transpiration_->potentialRate(albedo_);
}

void LeafPhysiology::updateCanopyPhotosynthesis() {
    const Field& field = plant_->environment().field();
    const double rowSpacing = field.rowSpacing();
    const double height = plant_->plantHeight();
    const double leafArea = plant_->leafArea();
    const double plantsPerMetre = field.plantsPerMetreOfRow();
    const Weather& weather = plant_->weather();

    // Interception by the hedgerow and by the ground under it.
    const double hedgerowWidth = std::min(rowSpacing, height + 2.0);
    hedgerowLeafAreaIndex_ = leafArea * plantsPerMetre / 100.0 / hedgerowWidth;
    leafAreaIndexOfRow_ = leafArea * plantsPerMetre / 10000.0;
    const double kL = extinctionCoefficient_ * hedgerowLeafAreaIndex_;
    hedgerowLightInterception_ = kL > kFullInterception ? 1.0 : 1.0 - std::exp(-kL);
    groundLightInterception_ = canopyWidthFraction() * hedgerowLightInterception_;

    // Gross photosynthesis.
    lightUseEfficiency_ = photosynthesis_->lightUseEfficiency();
    canopyConductance_ = photosynthesis_->canopyConductance(
        lightUseEfficiency_, extinctionCoefficient_, hedgerowLeafAreaIndex_, leafResponseSlope_,
        leafResponseCurvature_, reflectionShare_, photosynthesisFactor_);
    const double absorbed = 0.5 * weather.radiation(plant_->clock().hour());
    const double limiting = std::min(nitrogenFactor(), senescenceFactor_);
    grossPhotosynthesis_ =
        photosynthesis_->gross(lightUseEfficiency_, absorbed, canopyConductance_, limiting);

    // Maintenance respiration.
    maintenanceRespiration_ =
        respiration_->canopy(plant_->leafBladeWeight(), plant_->vegetativeNitrogenStress(),
                             field.plantsPerSquareMetre());
}

void LeafPhysiology::updateStomatalConductance() {
    const Weather& weather = plant_->weather();
    const double co2 = weather.co2Concentration();
    const double saturation = weather.saturationVaporPressure();
    const double actual = weather.actualVaporPressure();
    const double deficit = weather.vaporPressureDeficit();
    const double netPhotosynthesis = std::max(0.0, plant_->potentialNetPhotosynthesis());
    const double demand = potentialTranspiration_;
    double uptake = plant_->environment().waterUptakePerPlant();

    if (uptake > demand) {
        uptake = demand;
        stomatalConductance_ =
            stomatalSensitivityFactor_ * (netPhotosynthesis * actual / saturation / co2) / 0.044;
    } else {
        if (!sensitivitySetToday_) {
            // Interpolates to the moment the uptake fell short. Where the interpolation has no
            // width, or gives no positive photosynthesis or uptake to calibrate against, the
            // factor is kept and the next step tries again.
            const double width = demand - previousPotentialTranspiration_;
            if (width != 0.0 && uptake > 0.0) {
                const double fraction = (uptake - previousPotentialTranspiration_) / width;
                const double interpolated =
                    previousNetPhotosynthesis_ +
                    (netPhotosynthesis - previousNetPhotosynthesis_) * fraction;
                if (interpolated > 0.0) {
                    stomatalSensitivityFactor_ = (uptake / deficit / 639.7 / interpolated) /
                                                 actual * saturation * co2 * 0.044;
                    sensitivitySetToday_ = true;
                }
            }
        }
        stomatalConductance_ = uptake / deficit / 639.7;
    }
    previousNetPhotosynthesis_ = netPhotosynthesis;
    previousPotentialTranspiration_ = demand;

    const double timeStep = plant_->clock().timeStep();
    waterTakenUpToday_ += timeStep * uptake;
    potentialTranspirationToday_ += timeStep * demand;
    waterSupplyDemand_ = std::min(1.0, waterTakenUpToday_ / potentialTranspirationToday_);
}

void LeafPhysiology::updateActualTranspiration() {
    const double deficit = plant_->weather().vaporPressureDeficit();
    const double canopyRate =
        std::min(potentialTranspiration_, deficit * stomatalConductance_ * 639.7);
    actualTranspiration_ = groundLightInterception_ * canopyRate;
    waterTranspiredToday_ += plant_->clock().timeStep() * actualTranspiration_;
}

void LeafPhysiology::updateActualPhotosynthesis() {
    double net = 0.0;
    if (stomatalConductance_ == 0.0) {
        net = grossPhotosynthesis_ - maintenanceRespiration_;
    } else {
        const Weather& weather = plant_->weather();
        net = weather.saturationVaporPressure() * weather.co2Concentration() *
              (stomatalConductance_ / weather.actualVaporPressure()) / stomatalSensitivityFactor_ *
              0.044;
    }
    actualNetPhotosynthesis_ = net * groundLightInterception_;
}

void LeafPhysiology::updateLeafWater() {
    const PlantEnvironment& environment = plant_->environment();
    const double uptake = environment.waterUptakePerPlant();
    const double soilPotential = environment.meanSoilPotential();
    // Transpiration per unit of intercepting ground; none without interception.
    const double transpired =
        groundLightInterception_ > 0.0 ? actualTranspiration_ / groundLightInterception_ : 0.0;

    // Without uptake no water flows through the plant and the guard cells stand at the soil's
    // potential.
    guardCellWaterPotential_ =
        uptake > 0.0 ? soilPotential - transpired * (15.0 + soilPotential) / uptake : soilPotential;
    const double oldPotential = leafWaterPotential_;
    leafWaterPotential_ = guardCellWaterPotential_;
    if (atWiltingPotential(guardCellWaterPotential_))
        leafWaterPotential_ -= (potentialTranspiration_ - transpired) / 25.0;
    osmoticReference_ = std::clamp(osmoticReference_, -12.0, -8.5);
    leafOsmoticPotential_ += (leafWaterPotential_ - oldPotential) * 0.5;
    if (leafWaterPotential_ > -2.0) {
        leafWaterPotential_ = -2.0;
        leafOsmoticPotential_ = osmoticReference_;
    }
    leafTurgor_ = leafWaterPotential_ - leafOsmoticPotential_;
    turgorLimitedHours_ += turgorLimitedHoursOf(leafTurgor_, plant_->clock().timeStep());
}

bool LeafPhysiology::atWiltingPotential(double guardCellWaterPotential) {
    constexpr double kWiltingPotential = -15.0;                         // bar
    constexpr double kRoundingTolerance = 4.0 * 1.7763568394002505e-15; // four ulps of 15
    return guardCellWaterPotential <= kWiltingPotential + kRoundingTolerance;
}

double LeafPhysiology::turgorLimitedHoursOf(double turgor, double timeStep) {
    if (turgor <= 2.0)
        return timeStep;
    if (turgor <= 5.0)
        return (1.0 - (turgor - 2.0) / 3.0) * timeStep;
    return 0.0;
}

void LeafPhysiology::updateLeafCarbonBalances() {
    const Weather& weather = plant_->weather();
    const auto& leaves = plant_->leaves();
    const double totalArea = plant_->leafArea();
    const double radiation = weather.radiation(plant_->clock().hour());
    const double radiationIndex = weather.radiationIndex();
    const double stress = plant_->vegetativeNitrogenStress();
    const double nitrogen = nitrogenFactor();
    const double k = extinctionCoefficient_;
    const int evaluated = std::min(leavesInLight_, static_cast<int>(leaves.size()));

    double areaAbove = 0.0;
    for (int i = 0; i < evaluated; ++i) {
        Leaf& leaf = *leaves[static_cast<std::size_t>(i)];
        if (leaf.isShed())
            continue;
        // Leaf area index above this leaf; a canopy without leaf area shades nothing.
        const double above =
            totalArea > 0.0 ? (totalArea - areaAbove) * hedgerowLeafAreaIndex_ / totalArea : 0.0;
        const LeafBlade& blade = leaf.blade();
        areaAbove += blade.leafArea();

        const double q = std::exp(-k * above) * k / (1.0 - reflectionShare_);
        const double absorbed = 0.5 * radiation * q;
        const double conductance = leafResponseSlope_ * (radiationIndex * q) /
                                   (leafResponseCurvature_ * radiationIndex * q + 1.0);
        const double ageFactor = std::clamp(std::exp(-0.035 * (leaf.age() - 25.0)), 0.0, 1.0);
        const double gross = photosynthesis_->gross(lightUseEfficiency_, absorbed, conductance,
                                                    std::min(nitrogen, ageFactor));
        const double respiration = respiration_->leaf(blade.dryWeight(), blade.leafArea(), stress);
        leaf.addCarbonBalance(gross - respiration);
    }
}

void LeafPhysiology::addSeasonSums() {
    const double radiation = plant_->weather().radiation(plant_->clock().hour());
    interceptedRadiation_ += radiation * groundLightInterception_;
    waterTranspired_ += plant_->clock().timeStep() * actualTranspiration_ * 0.0001;
}

void LeafPhysiology::defoliate() {
    const auto& leaves = plant_->leaves();
    const int count = static_cast<int>(leaves.size());
    for (int i = 1; i <= count - 2; ++i) {
        Leaf& leaf = *leaves[static_cast<std::size_t>(i - 1)];
        if (!leaf.isShed())
            leaf.markForShedding();
    }
    leavesInLight_ = count - 1;
}

void LeafPhysiology::updateLeavesInLight() {
    const auto& leaves = plant_->leaves();
    const int count = static_cast<int>(leaves.size());
    const int evaluated = std::min(leavesInLight_, count);
    int last = 0;
    for (int i = 1; i <= evaluated; ++i) {
        Leaf& leaf = *leaves[static_cast<std::size_t>(i - 1)];
        if (leaf.isShed())
            last = i;
        else if (!leaf.dailyCheck())
            last = i;
    }
    leavesInLight_ = last;
    if (count > leavesInLight_)
        leavesInLight_ += 1;
}

void LeafPhysiology::updateSenescence() {
    const Field& field = plant_->environment().field();
    const double depth = std::min(field.rowSpacing(), plant_->plantHeight());
    const double target = (100.0 / field.plantsPerMetreOfRow()) * depth;
    const auto& leaves = plant_->leaves();
    double area = 0.0;
    double areaTimesAge = 0.0;
    for (auto leaf = leaves.rbegin(); leaf != leaves.rend(); ++leaf) {
        if ((*leaf)->isShed())
            continue;
        const double bladeArea = (*leaf)->blade().leafArea();
        area += bladeArea;
        areaTimesAge += bladeArea * (*leaf)->age();
        if (area >= target)
            break;
    }
    // A canopy without leaf area keeps its factor.
    if (area > 0.0)
        senescenceFactor_ = std::clamp(std::exp(-0.035 * (areaTimesAge / area - 25.0)), 0.0, 1.0);
}

void LeafPhysiology::endOfDay() {
    turgorLimitedHours_ = 0.0;
    sensitivitySetToday_ = false;
    waterTranspiredToday_ = 0.0;
    waterTakenUpToday_ = 0.0;
    potentialTranspirationToday_ = 0.0;
}

} // namespace tavo
