/*
 * Advances gas concentrations in the soil air with a linear finite-element scheme weighted between
 * the old and the new time level. Each step derives air content and diffusivity from water content
 * and temperature, puts the old level on the right-hand side and the new level into a band matrix,
 * adds the surface exchange and solves. The matrix, the right-hand side and the nodal sink array
 * belong to the shared context and are overwritten for each gas. The grid must have filled the
 * context before the gas is initialised.
 */
#include "soil/SoilGas.hpp"

#include "soil/HydraulicFunctions.hpp"
#include "soil/NonSymmetricBand.hpp"
#include "soil/SoilBoundary.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilHeat.hpp"
#include "soil/SoilWater.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavo {

namespace {

constexpr double kAtmosphericOxygen = 0.0002625; // g/cm3 of air
constexpr double kOxygenAirDiffusion = 18325.0;  // cm2/day
constexpr double kZeroCelsius = 273.15;          // K
// At or above this implicit weight the pass for the old time level is dropped.
constexpr double kFullyImplicitWeight = 0.999;
constexpr double kExplicitWeight = 0.001;

} // namespace

void SoilGas::initialise() {
    implicitWeight_ = 0.5;
    explicitWeight_ = 0.5;
    // Equal weights average the old and new levels, so two passes are needed: the first for the
    // old level, the last for the new one.
    passCount_ = implicitWeight_ >= kFullyImplicitWeight ? 1 : 2;
    for (int l = 0; l < context_.materialCount; ++l) {
        layerSaturation_[l] = context_.layerHydraulics[l][kThetaS];
        airThreshold_[l] = 0.1;
        tortuositySlope_[l] = 0.6;
        airMinimum_[l] = 0.04;
    }
    airDiffusion_.assign(context_.gasCount, 0.0);
    const auto nodes = static_cast<std::size_t>(context_.nodeCount);
    gasConcentration_.assign(context_.gasCount, std::vector<double>(nodes, 0.0));
    for (std::vector<double>* values : {&airContent_, &airContentOld_, &diffusivity_})
        values->assign(nodes, 0.0);
    if (context_.gasCount > 0) {
        airDiffusion_[0] = kOxygenAirDiffusion;
        std::fill_n(gasConcentration_[0].begin(), context_.nodeCount, kAtmosphericOxygen);
    }
}

double SoilGas::airFilledPorosity(int layer, double theta) const {
    // The floor keeps some air in a saturated node, so its storage term does not vanish. With
    // saturation 0.45 and minimum 0.04, a water content of 0.30 gives 0.19, and 0.45 or more gives
    // 0.04.
    return std::max(layerSaturation_[layer] - theta + airMinimum_[layer], airMinimum_[layer]);
}

double SoilGas::diffusivity(int layer, int gas, double air, double t) const {
    // Air at or below the threshold blocks diffusion altogether, which includes the 0.04 of a
    // saturated node. For oxygen, air 0.30 gives tortuosity 0.2 * 0.6 = 0.12, and at 20 degrees C
    // a coefficient of about 760 cm2/day.
    const double tortuosity = std::max(0.0, (air - airThreshold_[layer]) * tortuositySlope_[layer]);
    const double temperatureFactor = t / kZeroCelsius + 1.0;
    return air * airDiffusion_[gas] * tortuosity * (temperatureFactor * temperatureFactor);
}

void SoilGas::step(const SoilWater& water, const SoilHeat& heat, const SoilBoundary& boundary) {
    for (int s = 0; s < context_.gasCount; ++s)
        stepGas(s, water, heat, boundary);
}

void SoilGas::stepGas(int s, const SoilWater& water, const SoilHeat& heat,
                      const SoilBoundary& boundary) {
    const double dt = context_.timeStep.stepLength;
    const double w = implicitWeight_;
    const double wOld = explicitWeight_;
    const int nodeCount = context_.nodeCount;
    NonSymmetricBand band(context_.bandMatrix, context_.bandWidth, context_.solverOrder());
    auto& rhs = context_.rightHandSide;
    auto& storage = context_.nodalSink; // accumulates the air storage terms
    auto& concentration = gasConcentration_[s];

    for (int n = 0; n < nodeCount; ++n) {
        const int l = grid_.nodeLayer(n);
        // The old level is prepared before the passes because the last pass needs the old air
        // content even when it is the only pass.
        airContentOld_[n] = airFilledPorosity(l, water.waterContentOld(n));
        diffusivity_[n] = diffusivity(l, s, airContentOld_[n], heat.temperature(n));
        storage[n] = 0.0;
        rhs[n] = 0.0;
        band.clearRow(n);
    }

    for (int pass = 1; pass <= passCount_; ++pass) {
        const bool lastPass = pass == passCount_;
        if (lastPass) {
            for (int n = 0; n < nodeCount; ++n) {
                const int l = grid_.nodeLayer(n);
                airContent_[n] = airFilledPorosity(l, water.waterContentNew(n));
                diffusivity_[n] = diffusivity(l, s, airContent_[n], heat.temperature(n));
                storage[n] = 0.0;
            }
        }
        for (int el = 0; el < context_.elementCount; ++el) {
            const SoilElement& element = context_.elements[el];
            for (int t = 0; t < element.triangleCount; ++t) {
                const std::array<int, 3> corner = element.triangleCorners(t);
                const double area = element.triangleArea[t];
                const double sumD =
                    diffusivity_[corner[0]] + diffusivity_[corner[1]] + diffusivity_[corner[2]];
                // The mean of the three diffusivities is sumD / 3 and the stiffness lacks its 1 /
                // (4 area), hence the 12. The whole equation is negated, so diffusion and storage
                // both enter with a minus sign.
                const double diffusionPerArea = -sumD / (12.0 * area);
                for (int i = 0; i < 3; ++i) {
                    const int p = corner[i];
                    // The row's values in locals: the writes to the matrix and the right-hand
                    // side below could otherwise alias them and force a reload for every entry.
                    double stiffness[3];
                    for (int j = 0; j < 3; ++j)
                        stiffness[j] = element.stiffness[t][i][j];
                    // Rising water squeezes the air and concentrates the gas in it. This is the
                    // part of the change in air content times concentration that the storage term
                    // leaves out, and it belongs to the diagonal only.
                    const double wetting =
                        (water.waterContentNew(p) - water.waterContentOld(p)) * area / (3.0 * dt);
                    auto coefficient = [&](int j) {
                        double k = diffusionPerArea * stiffness[j];
                        if (corner[j] == p)
                            k += wetting;
                        return k;
                    };
                    if (lastPass) {
                        // A third of the triangle's area goes to each corner, so storage stays on
                        // the diagonal.
                        storage[p] -= (w * airContent_[p] + wOld * airContentOld_[p]) * area / 3.0;
                        for (int j = 0; j < 3; ++j)
                            band(p, corner[j]) += w * coefficient(j);
                    } else {
                        double sum = rhs[p];
                        for (int j = 0; j < 3; ++j)
                            sum -= wOld * coefficient(j) * concentration[corner[j]];
                        rhs[p] = sum;
                    }
                }
            }
        }
        if (lastPass) {
            for (int n = 0; n < nodeCount; ++n) {
                band(n, n) += storage[n] / dt;
                rhs[n] += storage[n] / dt * concentration[n];
            }
        }
    }

    // Exchange with the atmosphere at the surface; the bottom positions carry the terms the
    // boundary holds for them.
    for (int i = 0; i < context_.boundaryNodeCount; ++i) {
        const int n = context_.boundaryNodes[i];
        const double width = grid_.boundaryWidth(i);
        const double g = boundary.gasSurfaceFlux(s, i) * width;
        const double h = boundary.gasCoefficient(s, i) * width;
        // The net inflow is g - h * (w * new + wOld * old concentration). The old part and g go to
        // the right-hand side and the new part to the matrix, with the signs of the negated
        // equation.
        rhs[n] += wOld * h * concentration[n] - g;
        band(n, n) -= w * h;
    }

    // Without an implicit part the matrix holds just its diagonal, and a division replaces the
    // solve. Either way the new concentrations end up in rhs.
    if (w >= kExplicitWeight) {
        band.solve(rhs, nodeCount, context_.filledBandWidth);
    } else {
        for (int n = 0; n < nodeCount; ++n)
            rhs[n] /= band(n, n);
    }
    std::copy_n(rhs.begin(), nodeCount, concentration.begin());
}

} // namespace tavo
