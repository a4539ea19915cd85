#pragma once

#include "foundation/Capacities.hpp"
#include "input/IrrigationMethod.hpp"
#include "soil/SoilContext.hpp"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

class SoilGrid;
class SoilWater;

// The hour's weather and crop values the surface boundary reads through the soil's environment.
struct SurfaceConditions {
    double deepSoilTemperature = 0.0;  // Tdeep, degrees C
    double canopyCover = 0.0;          // c, fraction of the row spacing under the canopy
    double radiationCanopyCover = 0.0; // c', the soil model's plant value for the boundary
    double radiation = 0.0;            // R, W/m2
    double windSpeed = 0.0;            // km/h
    double plantHeight = 0.0;          // a, the canopy's extent on each side of the row, cm
    double rowSpacing = 0.0;           // cm
    double saturationSlope = 0.0;      // delta, kPa per degree C
    double vaporPressureDeficit = 0.0; // D, kPa
    double airTemperature = 0.0;       // T, degrees C
    double longwaveTerm = 0.0;         // L, W/m2
    double seedX = 0.0;                // x of the plant row, cm
    double stepHours = 1.0;            // length of the pass, hours
};

// The day's water: the rain and the day's irrigation, if any.
struct DayWater {
    double rain = 0.0; // cm
    bool irrigated = false;
    double amount = 0.0;                    // cm
    double distance = 0.0;                  // cm
    double depth = 0.0;                     // cm
    std::span<const double> concentrations; // g per cm3 of water: ammonium, then the solutes
    IrrigationMethod method = IrrigationMethod::None; // the season's irrigation method
};

// The surface and bottom boundary conditions of the soil processes: every hour it turns the
// weather, the canopy and the day's rain and irrigation into the water input and potential
// evaporation of each surface node (flux control of the water solver), the surface heat
// exchange and boundary temperatures, and the surface gas exchange; on a subsurface drip day
// it wets the soil around the emitter once an hour.
// Lengths cm, rates cm/day, water amounts cm over the ground, heat J/cm2/day.
class SoilBoundary {
public:
    using WarningSink = std::function<void(std::string_view)>;

    SoilBoundary(SoilContext& context, const SoilGrid& grid, SoilWater& water)
        : context_(context), grid_(grid), water_(water) {}

    // Lays out the arrays and the surface segments; warnings go to addWarning.
    void initialise(WarningSink addWarning);

    // Where drip water changes the nitrate concentration and the ammonium of a node; empty
    // spans leave them alone.
    void setSoluteTargets(std::span<double> nitrateConcentration, std::span<double> ammonium);

    // The surface conditions of the hour, before the sub-steps of the hour.
    void hourlyStep(const SurfaceConditions& hour, const DayWater& day);

    // At the first hour of a day: collects the day's rain and irrigation into dailyWater (or
    // prepares subsurface drip), capped at 5 cm per day with the excess carried over.
    void applyIrrigation(const DayWater& day, double rowSpacing);

    // A number written with the given count of significant digits: plain decimal for
    // 0.1 <= |value| < 10^digits, otherwise one digit, the point and an exponent of three
    // digits; trailing zeros after the point are dropped, the point stays.
    static std::string formatSignificant(double value, int digits);

    double segmentLeft(int j) const { return segmentLeft_[j]; }                   // cm
    double segmentRight(int j) const { return segmentRight_[j]; }                 // cm
    double dailyWater(int j) const { return dailyWater_[j]; }                     // cm/day
    double carryOver(int j) const { return carryOver_[j]; }                       // cm
    double waterInput(int j) const { return waterInput_[j]; }                     // cm/day
    double potentialEvaporation(int j) const { return potentialEvaporation_[j]; } // cm/day
    double netSurfaceFlux(int j) const { return context_.netSurfaceFlux[j]; }     // cm/day
    double boundaryTemperature(int i) const { return boundaryTemperature_[i]; }   // degrees C
    double heatCoefficient(int i) const { return heatCoefficient_[i]; } // J/cm2/day/degree
    double heatFlux(int i) const { return heatFlux_[i]; }               // J/cm2/day
    double soluteIrrigationConcentration(int solute) const {
        return soluteIrrigationConcentration_[solute]; // g per cm3 of water
    }
    double soluteBoundaryConcentration(int solute, int j) const {
        return soluteBoundaryConcentration_[solute * context_.columnCount + j];
    }
    double atmosphericConcentration(int gas) const { return atmosphericConcentration_[gas]; }
    double gasCoefficient(int gas, int i) const {
        return gasCoefficient_[gas * context_.boundaryNodeCount + i];
    }
    double gasSurfaceFlux(int gas, int i) const {
        return gasSurfaceFlux_[gas * context_.boundaryNodeCount + i];
    }
    double dripRate() const { return dripRate_; } // cm2 per cm of row per hour
    int dripOn() const { return context_.dripOn; }
    double irrigationAmmonium() const { return irrigationAmmonium_; } // g per cm3 of water
    // The irrigation water applied since the start, as the days' amounts (cm over the ground).
    double irrigationApplied() const { return irrigationApplied_; }
    double emitterDistance(int node) const { return emitterDistance_[node]; } // cm
    int emitterOrder(int k) const { return emitterOrder_[k]; }

    // Views for nitrate transport: the water input and the solute concentrations entering
    // at each surface position.
    std::span<const double> waterInputs() const { return waterInput_; }
    std::span<const double> soluteBoundaryConcentrations(int solute) const {
        return std::span<const double>(soluteBoundaryConcentration_)
            .subspan(static_cast<std::size_t>(solute * context_.columnCount),
                     static_cast<std::size_t>(context_.columnCount));
    }

private:
    void setHeatTerms(int j, double shaded, double u, double a, double rowSpacing, double t);
    int targetColumn(double distance) const;
    void orderNodesByEmitterDistance(double distance, double depth);
    // Places water (cm2 per cm of row) around the emitter.
    void placeDripWater(double water);
    void warn(const char* text, double value, int digits) const;

    SoilContext& context_;
    const SoilGrid& grid_;
    SoilWater& water_;
    WarningSink addWarning_;
    std::span<double> nitrateConcentration_;
    std::span<double> ammonium_;

    std::vector<double> soluteIrrigationConcentration_;
    std::vector<double> atmosphericConcentration_; // per gas, g/cm3 of air; gas 0 is oxygen
    std::vector<double> segmentLeft_;
    std::vector<double> segmentRight_;
    std::vector<double> dailyWater_;
    std::vector<double> carryOver_;
    std::vector<double> waterInput_;
    std::vector<double> potentialEvaporation_;
    std::vector<double> boundaryTemperature_;
    std::vector<double> heatCoefficient_;
    std::vector<double> heatFlux_;
    std::vector<double> soluteBoundaryConcentration_;
    std::vector<double> gasCoefficient_;
    std::vector<double> gasSurfaceFlux_;
    double dripRate_ = 0.0;
    double irrigationAmmonium_ = 0.0;
    double irrigationApplied_ = 0.0; // cm
    std::vector<double> emitterDistance_;
    std::vector<int> emitterOrder_;
};

} // namespace tavo
