#include "plant/LeafPhysiology.hpp"

#include "foundation/Clock.hpp"
#include "foundation/Field.hpp"
#include "input/CropParameters.hpp"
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
// The hedgerow is this much wider than the plants are tall (cm).
constexpr double kHedgerowWidthAboveHeight = 2.0;
// Plants per metre of row over a hedgerow width in cm to leaf area index (cm2 of leaf per cm2).
constexpr double kCentimetresPerMetre = 100.0;
constexpr double kSquareCentimetresPerSquareMetre = 10000.0;
// Share of global radiation that is photosynthetically active.
constexpr double kActiveRadiationShare = 0.5;
// Converts net photosynthesis at the air's CO2 into a stomatal conductance.
constexpr double kCarbonDioxideFactor = 0.044;
// Converts a vapour pressure deficit and a conductance into a transpiration rate.
constexpr double kTranspirationPerConductance = 639.7;
// The plant's water potential at its wilting point (bar, as a positive offset).
constexpr double kWiltingOffset = 15.0;
// A leaf short of water loses this many bar per unit of unmet transpiration.
constexpr double kUnmetTranspirationPerBar = 25.0;
// Leaf osmotic potentials (bar): the reference's range, the leaf water potential's ceiling, and
// the share of a change in leaf water potential the osmotic potential follows.
constexpr double kLowestOsmoticReference = -12.0;
constexpr double kHighestOsmoticReference = -8.5;
constexpr double kHighestLeafWaterPotential = -2.0;
constexpr double kOsmoticAdjustment = 0.5;
// Leaf turgor (bar) at or below which an hour counts fully, and above which it counts no more.
constexpr double kFullyLimitingTurgor = 2.0;
constexpr double kNonLimitingTurgor = 5.0;
// Leaf ageing of photosynthesis: exp(-rate (age - onset)), ages in days.
constexpr double kAgeingRate = 0.035; // per day
constexpr double kAgeingOnset = 25.0; // days
// Transpired water per plant and hour to the season's sum.
constexpr double kTranspiredWaterScale = 0.0001;

} // namespace

LeafPhysiology::LeafPhysiology(Plant& plant)
    : parameters_{plant.cultivar().photosynthesisFactor(),
                  plant.crop().value(CropParameters::PhotosynthesisNitrogenThreshold),
                  plant.crop().value(CropParameters::PhotosynthesisNitrogenSlope)},
      respiration_(std::make_unique<Respiration>(plant)),
      photosynthesis_(std::make_unique<Photosynthesis>(plant)), plant_(&plant),
      transpiration_(std::make_unique<Transpiration>(plant)) {}

LeafPhysiology::~LeafPhysiology() = default;

double LeafPhysiology::canopyWidthFraction() const {
    const double rowSpacing = plant_->environment().field().rowSpacing();
    return std::min(rowSpacing, plant_->plantHeight() + kHedgerowWidthAboveHeight) / rowSpacing;
}

double LeafPhysiology::nitrogenFactor() const {
    const double stress = plant_->vegetativeNitrogenStress();
    // None at or below the threshold stress, then rising with the slope to 1.
    if (stress <= parameters_.photosynthesisNitrogenThreshold)
        return 0.0;
    return std::min(1.0, parameters_.photosynthesisNitrogenSlope * stress - 1.0);
}

void LeafPhysiology::updatePotentialTranspiration() {
    rates_.potentialTranspiration = transpiration_->potentialRate(parameters_.albedo);
}

void LeafPhysiology::updateCanopyPhotosynthesis() {
    const Field& field = plant_->environment().field();
    const double rowSpacing = field.rowSpacing();
    const double height = plant_->plantHeight();
    const double leafArea = plant_->leafArea();
    const double plantsPerMetre = field.plantsPerMetreOfRow();
    const Weather& weather = plant_->weather();

    // Interception by the hedgerow and by the ground under it.
    const double hedgerowWidth = std::min(rowSpacing, height + kHedgerowWidthAboveHeight);
    rates_.hedgerowLeafAreaIndex = leafArea * plantsPerMetre / kCentimetresPerMetre / hedgerowWidth;
    rates_.leafAreaIndexOfRow = leafArea * plantsPerMetre / kSquareCentimetresPerSquareMetre;
    const double kL = parameters_.extinctionCoefficient * rates_.hedgerowLeafAreaIndex;
    rates_.hedgerowLightInterception = kL > kFullInterception ? 1.0 : 1.0 - std::exp(-kL);
    rates_.groundLightInterception = canopyWidthFraction() * rates_.hedgerowLightInterception;

    // Gross photosynthesis.
    rates_.lightUseEfficiency = photosynthesis_->lightUseEfficiency();
    rates_.canopyConductance = photosynthesis_->canopyConductance(
        rates_.lightUseEfficiency, parameters_.extinctionCoefficient, rates_.hedgerowLeafAreaIndex,
        parameters_.leafResponseSlope, parameters_.leafResponseCurvature,
        parameters_.reflectionShare, parameters_.photosynthesisFactor);
    const double absorbed = kActiveRadiationShare * weather.radiation(plant_->clock().hour());
    const double limiting = std::min(nitrogenFactor(), state_.senescenceFactor);
    rates_.grossPhotosynthesis = photosynthesis_->gross(rates_.lightUseEfficiency, absorbed,
                                                        rates_.canopyConductance, limiting);

    // Maintenance respiration.
    rates_.maintenanceRespiration =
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
    const double demand = rates_.potentialTranspiration;
    double uptake = plant_->environment().waterUptakePerPlant();

    if (uptake > demand) {
        uptake = demand;
        rates_.stomatalConductance = state_.stomatalSensitivityFactor *
                                     (netPhotosynthesis * actual / saturation / co2) /
                                     kCarbonDioxideFactor;
    } else {
        if (!today_.sensitivitySetToday) {
            // Interpolates to the moment the uptake fell short. Where the interpolation has no
            // width, or gives no positive photosynthesis or uptake to calibrate against, the
            // factor is kept and the next step tries again.
            const double width = demand - state_.previousPotentialTranspiration;
            if (width != 0.0 && uptake > 0.0) {
                const double fraction = (uptake - state_.previousPotentialTranspiration) / width;
                const double interpolated =
                    state_.previousNetPhotosynthesis +
                    (netPhotosynthesis - state_.previousNetPhotosynthesis) * fraction;
                if (interpolated > 0.0) {
                    state_.stomatalSensitivityFactor =
                        (uptake / deficit / kTranspirationPerConductance / interpolated) / actual *
                        saturation * co2 * kCarbonDioxideFactor;
                    today_.sensitivitySetToday = true;
                }
            }
        }
        rates_.stomatalConductance = uptake / deficit / kTranspirationPerConductance;
    }
    state_.previousNetPhotosynthesis = netPhotosynthesis;
    state_.previousPotentialTranspiration = demand;

    const double timeStep = plant_->clock().timeStep();
    today_.waterTakenUpToday += timeStep * uptake;
    today_.potentialTranspirationToday += timeStep * demand;
    rates_.waterSupplyDemand =
        std::min(1.0, today_.waterTakenUpToday / today_.potentialTranspirationToday);
}

void LeafPhysiology::updateActualTranspiration() {
    const double deficit = plant_->weather().vaporPressureDeficit();
    const double canopyRate =
        std::min(rates_.potentialTranspiration,
                 deficit * rates_.stomatalConductance * kTranspirationPerConductance);
    rates_.actualTranspiration = rates_.groundLightInterception * canopyRate;
    today_.waterTranspiredToday += plant_->clock().timeStep() * rates_.actualTranspiration;
}

void LeafPhysiology::updateActualPhotosynthesis() {
    double net = 0.0;
    if (rates_.stomatalConductance == 0.0) {
        net = rates_.grossPhotosynthesis - rates_.maintenanceRespiration;
    } else {
        const Weather& weather = plant_->weather();
        net = weather.saturationVaporPressure() * weather.co2Concentration() *
              (rates_.stomatalConductance / weather.actualVaporPressure()) /
              state_.stomatalSensitivityFactor * kCarbonDioxideFactor;
    }
    rates_.actualNetPhotosynthesis = net * rates_.groundLightInterception;
}

void LeafPhysiology::updateLeafWater() {
    const PlantEnvironment& environment = plant_->environment();
    const double uptake = environment.waterUptakePerPlant();
    const double soilPotential = environment.meanSoilPotential();
    // Transpiration per unit of intercepting ground; none without interception.
    const double transpired = rates_.groundLightInterception > 0.0
                                  ? rates_.actualTranspiration / rates_.groundLightInterception
                                  : 0.0;

    // Without uptake no water flows through the plant and the guard cells stand at the soil's
    // potential.
    rates_.guardCellWaterPotential =
        uptake > 0.0 ? soilPotential - transpired * (kWiltingOffset + soilPotential) / uptake
                     : soilPotential;
    const double oldPotential = state_.leafWaterPotential;
    state_.leafWaterPotential = rates_.guardCellWaterPotential;
    if (atWiltingPotential(rates_.guardCellWaterPotential))
        state_.leafWaterPotential -=
            (rates_.potentialTranspiration - transpired) / kUnmetTranspirationPerBar;
    state_.osmoticReference =
        std::clamp(state_.osmoticReference, kLowestOsmoticReference, kHighestOsmoticReference);
    state_.leafOsmoticPotential += (state_.leafWaterPotential - oldPotential) * kOsmoticAdjustment;
    if (state_.leafWaterPotential > kHighestLeafWaterPotential) {
        state_.leafWaterPotential = kHighestLeafWaterPotential;
        state_.leafOsmoticPotential = state_.osmoticReference;
    }
    rates_.leafTurgor = state_.leafWaterPotential - state_.leafOsmoticPotential;
    today_.turgorLimitedHours +=
        turgorLimitedHoursOf(rates_.leafTurgor, plant_->clock().timeStep());
}

bool LeafPhysiology::atWiltingPotential(double guardCellWaterPotential) {
    constexpr double kWiltingPotential = -15.0;                         // bar
    constexpr double kRoundingTolerance = 4.0 * 1.7763568394002505e-15; // four ulps of 15
    // Transpiration equal to uptake should give exactly -15, but rounding can end slightly above
    // it; the tolerance still counts that as wilting.
    return guardCellWaterPotential <= kWiltingPotential + kRoundingTolerance;
}

double LeafPhysiology::turgorLimitedHoursOf(double turgor, double timeStep) {
    if (turgor <= kFullyLimitingTurgor)
        return timeStep;
    if (turgor <= kNonLimitingTurgor)
        return (1.0 -
                (turgor - kFullyLimitingTurgor) / (kNonLimitingTurgor - kFullyLimitingTurgor)) *
               timeStep;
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
    const double k = parameters_.extinctionCoefficient;
    const int evaluated = std::min(state_.leavesInLight, static_cast<int>(leaves.size()));

    double areaAbove = 0.0;
    for (int i = 0; i < evaluated; ++i) {
        Leaf& leaf = *leaves[static_cast<std::size_t>(i)];
        if (leaf.isShed())
            continue;
        // Leaf area index above this leaf; a canopy without leaf area shades nothing.
        const double above =
            totalArea > 0.0 ? (totalArea - areaAbove) * rates_.hedgerowLeafAreaIndex / totalArea
                            : 0.0;
        const LeafBlade& blade = leaf.blade();
        areaAbove += blade.leafArea();

        const double q = std::exp(-k * above) * k / (1.0 - parameters_.reflectionShare);
        const double absorbed = kActiveRadiationShare * radiation * q;
        const double conductance = parameters_.leafResponseSlope * (radiationIndex * q) /
                                   (parameters_.leafResponseCurvature * radiationIndex * q + 1.0);
        const double ageFactor =
            std::clamp(std::exp(-kAgeingRate * (leaf.age() - kAgeingOnset)), 0.0, 1.0);
        const double gross = photosynthesis_->gross(rates_.lightUseEfficiency, absorbed,
                                                    conductance, std::min(nitrogen, ageFactor));
        const double respiration = respiration_->leaf(blade.dryWeight(), blade.leafArea(), stress);
        leaf.addCarbonBalance(gross - respiration);
    }
}

void LeafPhysiology::addSeasonSums() {
    const double radiation = plant_->weather().radiation(plant_->clock().hour());
    state_.interceptedRadiation += radiation * rates_.groundLightInterception;
    state_.waterTranspired +=
        plant_->clock().timeStep() * rates_.actualTranspiration * kTranspiredWaterScale;
}

void LeafPhysiology::defoliate() {
    const auto& leaves = plant_->leaves();
    const int count = static_cast<int>(leaves.size());
    for (int i = 1; i <= count - 2; ++i) {
        Leaf& leaf = *leaves[static_cast<std::size_t>(i - 1)];
        if (!leaf.isShed())
            leaf.markForShedding();
    }
    state_.leavesInLight = count - 1;
}

void LeafPhysiology::updateLeavesInLight() {
    const auto& leaves = plant_->leaves();
    const int count = static_cast<int>(leaves.size());
    const int evaluated = std::min(state_.leavesInLight, count);
    int last = 0;
    for (int i = 1; i <= evaluated; ++i) {
        Leaf& leaf = *leaves[static_cast<std::size_t>(i - 1)];
        if (leaf.isShed())
            last = i;
        else if (!leaf.dailyCheck())
            last = i;
    }
    state_.leavesInLight = last;
    if (count > state_.leavesInLight)
        state_.leavesInLight += 1;
}

void LeafPhysiology::updateSenescence() {
    const Field& field = plant_->environment().field();
    const double depth = std::min(field.rowSpacing(), plant_->plantHeight());
    const double target = (kCentimetresPerMetre / field.plantsPerMetreOfRow()) * depth;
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
        state_.senescenceFactor =
            std::clamp(std::exp(-kAgeingRate * (areaTimesAge / area - kAgeingOnset)), 0.0, 1.0);
}

void LeafPhysiology::endOfDay() { today_ = {}; }

} // namespace tavo
