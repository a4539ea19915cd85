#include "soil/SoilBoundary.hpp"

#include "foundation/ObjectList.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "soil/HydraulicFunctions.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilWater.hpp"
#include "soil/TwoKeySort.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tavo {

namespace {

constexpr double kAtmosphericOxygen = 0.0002625; // g/cm3 of air
constexpr double kGasExchangeCoefficient = 0.1;
constexpr double kDailyWaterCap = 5.0;            // cm per day on any surface node
constexpr double kMaxIrrigationAmount = 10.0;     // cm; more is warned about
constexpr double kMaxIrrigationDepth = 100.0;     // cm
constexpr double kWindFactor = 0.067;             // km/h to the wind function's unit
constexpr double kClosedCanopy = 0.97;            // cover from which no radiation reaches the soil
constexpr double kPsychrometricConstant = 0.0645; // gamma, kPa per degree C
constexpr double kLatentHeatAtZero = 2500.8;      // J/g
constexpr double kLatentHeatSlope = 2.3668;       // J/g per degree C
constexpr double kJoulesPerCalorie = 4.1856;
constexpr double kDripTargetHead = -10.0; // cm; drip wets nodes towards this head
constexpr int kDripRingNodes = 4;         // nodes added per ring of the drip search

} // namespace

void SoilBoundary::initialise(WarningSink addWarning) {
    addWarning_ = std::move(addWarning);
    const int columns = context_.columnCount;
    soluteIrrigationConcentration_.assign(context_.soluteCount, 0.0);
    atmosphericConcentration_.assign(context_.gasCount, 0.0);
    segmentLeft_.assign(columns, 0.0);
    segmentRight_.assign(columns, 0.0);
    dailyWater_.assign(columns, 0.0);
    carryOver_.assign(columns, 0.0);
    soluteBoundaryConcentration_.assign(static_cast<std::size_t>(context_.soluteCount) * columns,
                                        0.0);
    gasCoefficient_.assign(static_cast<std::size_t>(context_.gasCount) * context_.boundaryNodeCount,
                           0.0);
    gasSurfaceFlux_.assign(gasCoefficient_.size(), 0.0);
    const auto positions = static_cast<std::size_t>(context_.boundaryNodeCount);
    for (std::vector<double>* values : {&waterInput_, &potentialEvaporation_, &boundaryTemperature_,
                                        &heatCoefficient_, &heatFlux_})
        values->assign(positions, 0.0);
    emitterDistance_.assign(static_cast<std::size_t>(context_.nodeCount), 0.0);
    emitterOrder_.assign(static_cast<std::size_t>(context_.nodeCount), 0);
    if (context_.gasCount > 0)
        atmosphericConcentration_[0] = kAtmosphericOxygen;
    context_.dripOn = 0;

    // Each surface node represents the ground from the mid-points to its neighbours.
    if (columns > 0) {
        auto x = [&](int j) { return grid_.nodeX(context_.boundaryNodes[j]); };
        segmentLeft_[0] = x(0);
        for (int j = 1; j < columns; ++j) {
            segmentLeft_[j] = (x(j - 1) + x(j)) / 2.0;
            segmentRight_[j - 1] = segmentLeft_[j];
        }
        segmentRight_[columns - 1] = x(columns - 1);
    }
}

void SoilBoundary::setSoluteTargets(std::span<double> nitrateConcentration,
                                    std::span<double> ammonium) {
    nitrateConcentration_ = nitrateConcentration;
    ammonium_ = ammonium;
}

void SoilBoundary::hourlyStep(const SurfaceConditions& hour, const DayWater& day) {
    const double tDeep = hour.deepSoilTemperature;
    const double c = hour.canopyCover;
    const double r = hour.radiation;
    const double u = hour.windSpeed * kWindFactor;
    const double a = hour.plantHeight;
    const double delta = hour.saturationSlope;
    const double d = hour.vaporPressureDeficit;
    const double t = hour.airTemperature;
    const double longwave = r <= 0.0 ? 0.0 : hour.longwaveTerm;

    const double soilTime = context_.timeStep.soilTime;
    if (soilTime == std::floor(soilTime)) {
        irrigationAmmonium_ = 0.0;
        std::fill(soluteIrrigationConcentration_.begin(), soluteIrrigationConcentration_.end(),
                  0.0);
    }
    applyIrrigation(day, hour.rowSpacing);
    if (context_.dripOn > 0)
        placeDripWater(dripRate_ * hour.stepHours);

    const double xLeft = hour.seedX - a;
    const double xRight = hour.seedX + a;
    const double soilRadiation =
        c < kClosedCanopy ? (1.0 - hour.radiationCanopyCover) * r / (1.0 - c) : 0.0;
    const double windWeight = std::min(2.0 - 2.0 * c, 1.0);
    const double gamma = kPsychrometricConstant;

    for (int j = 0; j < context_.columnCount; ++j) {
        const int n = context_.boundaryNodes[j];
        const double theta = water_.waterContentNew(n);
        double shaded = 0.0;
        if (!(segmentRight_[j] < xLeft || xRight < segmentLeft_[j]))
            shaded = std::max(std::min(segmentRight_[j], xRight) - std::max(segmentLeft_[j], xLeft),
                              0.0) /
                     (segmentRight_[j] - segmentLeft_[j]);
        const double available = std::max((0.5 * theta + 0.7) * soilRadiation - longwave, 0.0);
        const double evaporation =
            0.0024 *
            ((delta / gamma) * available * 3600.0 / (kLatentHeatAtZero - kLatentHeatSlope * t) +
             109.375 * d * (1.0 + 0.149 * u * windWeight)) /
            (delta / gamma + 1.0);
        potentialEvaporation_[j] = shaded < 1.0 ? (1.0 - shaded) * evaporation : 0.0;
        waterInput_[j] = dailyWater_[j] > 0.0 ? dailyWater_[j] : 0.0;
        for (int s = 0; s < context_.soluteCount; ++s)
            soluteBoundaryConcentration_[s * context_.columnCount + j] = 0.0;
        context_.netSurfaceFlux[j] = potentialEvaporation_[j] - waterInput_[j];
        context_.nodalFlux[n] = -grid_.boundaryWidth(j) * context_.netSurfaceFlux[j];
        context_.waterCode[n] = WaterCode::SurfaceFlux;

        setHeatTerms(j, shaded, u, a, hour.rowSpacing, t);

        boundaryTemperature_[j] = t;
        const int bottom = context_.columnCount + j;
        if (!isSurface(context_.waterCode[context_.boundaryNodes[bottom]]))
            boundaryTemperature_[bottom] = tDeep;

        for (int g = 0; g < context_.gasCount; ++g) {
            gasCoefficient_[g * context_.boundaryNodeCount + j] = kGasExchangeCoefficient;
            gasSurfaceFlux_[g * context_.boundaryNodeCount + j] =
                kGasExchangeCoefficient * atmosphericConcentration_[g];
        }
    }
}

void SoilBoundary::setHeatTerms(int j, double shaded, double u, double a, double rowSpacing,
                                double t) {
    const double net = context_.netSurfaceFlux[j];
    const double hc = kJoulesPerCalorie * 1440.0 *
                      (0.0068 + 0.004 + 0.00278 * u * (1.0 - a / rowSpacing) + 0.00009 * t);
    heatCoefficient_[j] = 0.0;
    heatFlux_[j] = 0.0;
    if (shaded < 1.0) {
        if (net >= 0.0)
            heatFlux_[j] = (kLatentHeatAtZero - kLatentHeatSlope * t) * net;
        else
            heatFlux_[j] = -net * kJoulesPerCalorie * t;
        heatFlux_[j] += hc * t;
        heatCoefficient_[j] += hc;
    } else {
        // Under a closed canopy the exchange depends on the air temperature only.
        heatCoefficient_[j] = 361.6358 * (0.00017 * t + 0.058 + 0.052 * std::exp(0.058 * t));
        heatFlux_[j] = heatCoefficient_[j] * t;
        if (net < 0.0)
            heatFlux_[j] -= net * kJoulesPerCalorie * t;
    }
}

void SoilBoundary::applyIrrigation(const DayWater& day, double rowSpacing) {
    const double soilTime = context_.timeStep.soilTime;
    if (soilTime != std::floor(soilTime))
        return;
    const int columns = context_.columnCount;
    for (int j = 0; j < columns; ++j) {
        dailyWater_[j] = day.rain + carryOver_[j];
        carryOver_[j] = 0.0;
    }
    context_.dripOn = 0;

    if (day.irrigated) {
        irrigationApplied_ += day.amount;
        // The contents of the water: ammonium first, then one value per solute.
        const std::size_t values = day.concentrations.size();
        if (values >= 1)
            irrigationAmmonium_ = day.concentrations[0];
        for (int i = 0; i < context_.soluteCount; ++i)
            if (static_cast<std::size_t>(i) + 1 < values)
                soluteIrrigationConcentration_[i] = day.concentrations[i + 1];
        const double amount = day.amount;
        const double distance = day.distance;
        const double depth = day.depth;
        if (amount < 0.0 || amount >= kMaxIrrigationAmount)
            warn("Inappropriate irrigation amount:  ", amount / kInchesToCm, 4);
        const double slabWidth = context_.mirrored != 0 ? context_.rowSpacing : context_.slabWidth;

        if (day.method == IrrigationMethod::Sprinkler || day.method == IrrigationMethod::Flood) {
            for (int j = 0; j < columns; ++j)
                dailyWater_[j] += amount;
        } else if (day.method == IrrigationMethod::Dripper) {
            if (distance < 0.0 || distance > rowSpacing)
                warn("Inappropriate irrigation distance:  ", distance / kInchesToCm, 6);
            if (depth < 0.0 || depth > kMaxIrrigationDepth)
                warn("Inappropriate irrigation depth:  ", depth / kInchesToCm, 6);
            if (depth > 0.0) {
                // Subsurface drip: the water is placed around the emitter every hour.
                orderNodesByEmitterDistance(distance, depth);
                context_.dripOn = 1;
                dripRate_ = amount * slabWidth / 24.0;
            } else {
                const int jd = targetColumn(distance);
                dailyWater_[jd] += amount * slabWidth / grid_.boundaryWidth(jd);
            }
        } else if (day.method == IrrigationMethod::Furrow) {
            if (distance < 0.0 || distance > rowSpacing)
                warn("Inappropriate irrigation distance:  ", distance / kInchesToCm, 4);
            const int jd = std::min(targetColumn(distance) + 1, context_.halfColumnCount - 1);
            double wetted = 0.0;
            for (int j = 0; j <= jd; ++j)
                wetted += grid_.boundaryWidth(j);
            // The water runs over the columns from the mid-row edge towards the row: the
            // amount over the whole slab spread evenly over the width they wet.
            const double share = amount * slabWidth / wetted;
            for (int j = 0; j <= jd; ++j)
                dailyWater_[j] += share;
        }
        // Any other method adds no water.
    }

    for (int j = 0; j < columns; ++j) {
        dailyWater_[j] = std::max(dailyWater_[j], 0.0);
        if (dailyWater_[j] > kDailyWaterCap) {
            carryOver_[j] = dailyWater_[j] - kDailyWaterCap;
            dailyWater_[j] = kDailyWaterCap;
        }
    }
}

// The column of the first half whose edges bracket the distance from the plant row; a distance
// that no column brackets (0, or beyond the mid-row edge) goes to the column nearest to it.
int SoilBoundary::targetColumn(double distance) const {
    const int half = context_.halfColumnCount;
    for (int jd = 0; jd < half; ++jd)
        if (std::abs(grid_.columnEdge(jd + 1)) < distance &&
            distance <= std::abs(grid_.columnEdge(jd)))
            return jd;
    int nearest = 0;
    for (int jd = 1; jd < half; ++jd)
        if (std::abs(std::abs(grid_.columnX(jd)) - distance) <
            std::abs(std::abs(grid_.columnX(nearest)) - distance))
            nearest = jd;
    return nearest;
}

void SoilBoundary::orderNodesByEmitterDistance(double distance, double depth) {
    // The emitter lies at x = -distance, z = -depth.
    for (int n = 0; n < context_.nodeCount; ++n) {
        const double dx = grid_.nodeX(n) + distance;
        const double dz = grid_.nodeZ(n) + depth;
        emitterDistance_[n] = std::sqrt(dx * dx + dz * dz);
    }
    const std::span<const double> key(emitterDistance_.data(), context_.nodeCount);
    sortByTwoKeys(context_.nodeCount, emitterOrder_, key, key);
}

// Wets the nodes nearest the emitter, ring by ring of four nodes, until their deficit below
// the water content at -10 cm exceeds the pass's drip volume (a 24th of the day's drip water for
// each hour of the pass); every node of those rings moves the same fraction of the way towards
// that water content.
void SoilBoundary::placeDripWater(double water) {
    const int nodeCount = context_.nodeCount;
    auto target = [&](int n) {
        return water_.hydraulics(grid_.nodeLayer(n)).waterContentAt(kDripTargetHead);
    };
    int k = 1;
    double deficit = 0.0;
    for (; k < nodeCount / kDripRingNodes; ++k) {
        deficit = 0.0;
        for (int i = 0; i < kDripRingNodes * k; ++i) {
            const int n = emitterOrder_[i];
            const double theta = water_.waterContentNew(n);
            const double theta10 = target(n);
            if (theta < theta10)
                deficit += (theta10 - theta) * grid_.nodeArea(n) / 3.0;
        }
        if (deficit > water)
            break;
    }
    // Soil already at the target takes no water; soil too dry to fill is wetted to the target.
    if (deficit <= 0.0)
        return;
    const double f = std::min(water / deficit, 1.0);

    const int placed = std::min(kDripRingNodes * k, nodeCount);
    for (int i = 0; i < placed; ++i) {
        const int n = emitterOrder_[i];
        const double theta = water_.waterContentNew(n);
        const double theta10 = target(n);
        if (!(theta < theta10))
            continue;
        const double wetter = (1.0 - f) * theta + f * theta10;
        water_.placeWater(n, wetter,
                          water_.hydraulics(grid_.nodeLayer(n)).headFromWaterContent(wetter));
        if (!nitrateConcentration_.empty()) {
            double& c = nitrateConcentration_[n];
            c = c * theta / wetter + (1.0 - theta / wetter) * soluteIrrigationConcentration_[0];
        }
        if (!ammonium_.empty())
            ammonium_[n] += (wetter - theta) * irrigationAmmonium_;
    }
    water_.computeFluxes();
}

void SoilBoundary::warn(const char* text, double value, int digits) const {
    if (addWarning_)
        addWarning_(std::string(text) + formatSignificant(value, digits));
}

std::string SoilBoundary::formatSignificant(double value, int digits) {
    char buffer[64];
    // The exponent of the value once rounded to the digits asked for.
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
    const char* mark = std::strchr(buffer, 'e');
    const int exponent = mark != nullptr ? std::atoi(mark + 1) : 0;
    std::string text;
    std::string exponentText;
    if (value != 0.0 && exponent >= -1 && exponent < digits) {
        std::snprintf(buffer, sizeof buffer, "%.*f", digits - 1 - exponent, value);
        text = buffer;
    } else {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, value);
        std::string full = buffer;
        const std::size_t e = full.find('e');
        text = full.substr(0, e);
        const int power = std::atoi(full.c_str() + e + 1);
        std::snprintf(buffer, sizeof buffer, "e%c%03d", power < 0 ? '-' : '+', std::abs(power));
        exponentText = buffer;
    }
    // Trailing zeros after the point go; the point stays.
    if (text.find('.') == std::string::npos)
        text += '.';
    while (text.back() == '0')
        text.pop_back();
    return text + exponentText;
}

} // namespace tavo
