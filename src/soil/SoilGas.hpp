#pragma once

#include "foundation/Capacities.hpp"
#include "soil/SoilContext.hpp"

#include <array>
#include <span>
#include <vector>

namespace tavo {

class SoilBoundary;
class SoilGrid;
class SoilHeat;
class SoilWater;

// Concentration of a gas in the soil air (oxygen, the one gas the model diffuses), advanced
// once per sub-step by diffusion through the air-filled pores with exchange with the
// atmosphere at the surface. Concentrations g/cm3 of soil air, diffusion coefficients cm2/day.
class SoilGas {
public:
    SoilGas(SoilContext& context, const SoilGrid& grid) : context_(context), grid_(grid) {}

    // Per-layer and per-gas constants and the atmospheric starting concentration.
    void initialise();

    // Advances every gas over the context's stepLength.
    void step(const SoilWater& water, const SoilHeat& heat, const SoilBoundary& boundary);

    // Air-filled porosity of a node of the layer at the water content theta.
    double airFilledPorosity(int layer, double theta) const;
    // Effective diffusion coefficient of a gas through an air-filled porosity at temperature t.
    double diffusivity(int layer, int gas, double air, double t) const;

    double gasConcentration(int gas, int node) const {
        return gasConcentration_[gas][node]; // g/cm3 of soil air
    }
    std::span<const double> gasConcentrations(int gas) const { return gasConcentration_[gas]; }
    double airContent(int node) const { return airContent_[node]; }
    double airContentOld(int node) const { return airContentOld_[node]; }

private:
    void stepGas(int gas, const SoilWater& water, const SoilHeat& heat,
                 const SoilBoundary& boundary);

    SoilContext& context_;
    const SoilGrid& grid_;

    std::vector<double> airContent_;
    std::vector<double> airContentOld_;
    std::array<double, kMaxLayers> layerSaturation_{};
    std::array<double, kMaxLayers> airThreshold_{};
    std::array<double, kMaxLayers> tortuositySlope_{};
    std::array<double, kMaxLayers> airMinimum_{};
    std::vector<double> airDiffusion_; // per gas, cm2/day in free air
    double explicitWeight_ = 0.5;
    double implicitWeight_ = 0.5;
    std::vector<std::vector<double>> gasConcentration_;
    std::vector<double> diffusivity_;
    int passCount_ = 2;
};

} // namespace tavo
