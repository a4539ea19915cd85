#pragma once

#include "foundation/Capacities.hpp"
#include "soil/SoilContext.hpp"

#include <array>
#include <span>
#include <vector>

namespace tavo {

class SoilBoundary;
class SoilGrid;
class SoilWater;

// Soil temperature at every node, advanced once per sub-step by the two-dimensional heat
// equation: conduction with a de Vries-type conductivity of water, air with vapour transfer,
// quartz-like minerals, other minerals and organic matter; convection by the water flux; a
// prescribed temperature at the bottom and the surface energy exchange at the top.
// Temperatures in degrees C, heat capacity cal/cm3/degree, conductivity cal/cm/day/degree.
class SoilHeat {
public:
    SoilHeat(SoilContext& context, const SoilGrid& grid) : context_(context), grid_(grid) {}

    // Solid fractions and heat capacities from the layers and the organic matter per node
    // (empty: none), and a uniform starting temperature.
    void initialise(std::span<const double> organicMatter, double deepSoilTemperature);

    // Advances the temperature over the context's stepLength with the water state and the
    // surface terms of the hour.
    void step(const SoilWater& water, const SoilBoundary& boundary);

    // Thermal conductivity of every node at its current temperature and water content.
    void updateConductivity(const SoilWater& water);

    double temperature(int node) const { return temperature_[node]; }       // degrees C
    double temperatureOld(int node) const { return temperatureOld_[node]; } // degrees C
    double conductivity(int node) const { return conductivityX_[node]; }    // cal/cm/day/degree
    double heatCapacity(int node) const { return heatCapacity_[node]; }     // cal/cm3/degree
    double solidHeatCapacity(int node) const { return solidHeatCapacity_[node]; }
    double porosity(int node) const { return porosity_[node]; }
    double implicitWeight() const { return implicitWeight_; }
    std::span<const double> temperatures() const { return temperature_; }
    std::span<const double> temperaturesOld() const { return temperatureOld_; }

private:
    void assemble(const SoilWater& water);
    void applyBoundaryConditions(const SoilBoundary& boundary);

    SoilContext& context_;
    const SoilGrid& grid_;

    std::vector<double> temperature_;
    std::vector<double> temperatureOld_;
    int passCount_ = 2;
    std::vector<double> heatCapacity_;
    std::vector<double> spreadX_; // conductivity plus the flux-dependent term
    std::vector<double> spreadZ_;
    std::vector<double> conductivityX_;
    std::vector<double> conductivityZ_;
    std::vector<double> solidHeatCapacity_;
    std::vector<double> porosity_;
    std::vector<double> fractionOther_;
    std::vector<double> fractionQuartz_;
    std::vector<double> fractionOrganic_;
    double implicitWeight_ = 0.5; // weight of the new time level
};

} // namespace tavo
