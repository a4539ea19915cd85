/*
 * Advances soil temperature on the finite-element mesh by one sub-step. Conductivity is refreshed
 * from the current temperature and water content, a banded system is assembled in the shared
 * context's matrix and right-hand side, the boundary nodes are worked in, and the solution
 * replaces the temperatures. The equations carry a negative sign throughout, so matrix and
 * boundary terms must keep the same convention. The water flow of the same sub-step has to be
 * finished first, because its new and old contents and fluxes are read here.
 */
#include "soil/SoilHeat.hpp"

#include "soil/NonSymmetricBand.hpp"
#include "soil/SoilBoundary.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilWater.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavo {

namespace {

constexpr double kJoulesPerCalorie = 4.1856;
constexpr double kMineralDensity = 2.65;       // g/cm3, density of the soil solids
// One mcal/s is 0.001 * 86400 = 86.4 cal/day.
constexpr double kConductivityToPerDay = 86.4; // mcal/cm/s/degree to cal/cm/day/degree
constexpr double kQuartzConductivity = 20.4;
constexpr double kOtherMineralConductivity = 7.0;
constexpr double kOrganicConductivity = 0.6;
constexpr double kLatentHeatAtZero = 2500.8; // J/g, latent heat of vaporisation at 0 C
constexpr double kLatentHeatSlope = 2.3668;  // J/g per degree C
// Implicit weights from which the scheme is fully implicit (one pass) or explicit (no solve).
constexpr double kFullyImplicitWeight = 0.999;
constexpr double kExplicitWeight = 0.001;

// Weighting factor of a component of conductivity k with the shape factors ga, gc, in a
// continuous medium of water with conductivity kw.
double weighting(double k, double ga, double gc, double kw) {
    // The shape factor ga counts for two axes and gc for the third. A component that conducts like
    // water (k = kw) gets (2 + 1) / 3 = 1, and a better conductor gets less than 1.
    return (2.0 / (1.0 + ga * (k / kw - 1.0)) + 1.0 / (1.0 + gc * (k / kw - 1.0))) / 3.0;
}

} // namespace

// Needs the mesh, since the arrays are sized by the node count and the layer properties are looked
// up through each node's layer.
void SoilHeat::initialise(std::span<const double> organicMatter, double deepSoilTemperature) {
    for (std::vector<double>* values :
         {&temperature_, &temperatureOld_, &heatCapacity_, &spreadX_, &spreadZ_, &conductivityX_,
          &conductivityZ_, &solidHeatCapacity_, &porosity_, &fractionOther_, &fractionQuartz_,
          &fractionOrganic_})
        values->assign(static_cast<std::size_t>(context_.nodeCount), 0.0);
    for (int n = 0; n < context_.nodeCount; ++n) {
        const int l = grid_.nodeLayer(n);
        const double organic = organicMatter.empty() ? 0.0 : organicMatter[n];
        const double bulkDensity = grid_.layerBulkDensity(l);
        // The quartz share is what the other shares leave over. Times bulk density over solid
        // density, a mass share becomes a share of the soil volume. A bulk density of 1.325 g/cm3
        // gives solids of 0.5 and hence a porosity of 0.5.
        fractionQuartz_[n] = (1.0 - grid_.layerFractionB(l) - organic - grid_.layerFractionA(l)) *
                             bulkDensity / kMineralDensity;
        fractionOther_[n] = grid_.layerFractionB(l) * bulkDensity / kMineralDensity;
        fractionOrganic_[n] = organic * bulkDensity;
        porosity_[n] = 1.0 - bulkDensity / kMineralDensity;
        // Dividing by joules per calorie turns the coefficients into about 0.60 for organic matter
        // and 0.46 for minerals, in cal/cm3/degree.
        solidHeatCapacity_[n] =
            (2.5116 * fractionOrganic_[n] + 1.92556 * (fractionQuartz_[n] + fractionOther_[n])) /
            kJoulesPerCalorie;
    }
    // A weight of 0.5 averages the old and new time levels, which takes two assembly passes.
    implicitWeight_ = 0.5;
    passCount_ = implicitWeight_ >= kFullyImplicitWeight ? 1 : 2;
    // Both levels start equal, because the old temperatures can be read before the first heat step
    // has filled them.
    for (int n = 0; n < context_.nodeCount; ++n) {
        temperature_[n] = deepSoilTemperature;
        temperatureOld_[n] = deepSoilTemperature;
    }
}

// Averages the component conductivities, weighted by volume and by the factor from weighting(),
// with water as the reference of weight 1. Porosity is a divisor, so it must not be zero.
void SoilHeat::updateConductivity(const SoilWater& water) {
    for (int n = 0; n < context_.nodeCount; ++n) {
        const double t = temperature_[n];
        const double theta = water.waterContentNew(n);
        const double p = porosity_[n];
        const double kw = 0.0044 * t + 1.33;
        const double ka = 0.0631 + 0.052 * std::exp(0.058 * t) * theta / p;
        const double gq = weighting(kQuartzConductivity, 0.125, 0.75, kw);
        const double go = weighting(kOtherMineralConductivity, 0.125, 0.75, kw);
        // This is the weighting formula with ga = 0.5 and gc = 0, which makes its last term 1.
        const double gom = (2.0 / (1.0 + 0.5 * (kOrganicConductivity / kw - 1.0)) + 1.0) / 3.0;
        // The cap keeps the air's shape factors in range: ga runs from 0 when dry to 1/3 when
        // saturated, gc from 1 to 1/3, and 2 * ga + gc stays 1.
        const double s = std::min(1.0, theta / p);
        const double ga = weighting(ka, s / 3.0, 1.0 - 2.0 * s / 3.0, kw);
        const double k =
            (theta * kw + ga * ka * (p - theta) + gq * kQuartzConductivity * fractionQuartz_[n] +
             go * kOtherMineralConductivity * fractionOther_[n] +
             gom * kOrganicConductivity * fractionOrganic_[n]) /
            (theta + ga * (p - theta) + gq * fractionQuartz_[n] + go * fractionOther_[n] +
             gom * fractionOrganic_[n]);
        conductivityX_[n] = kConductivityToPerDay * k;
        conductivityZ_[n] = kConductivityToPerDay * k;
    }
}

// Advances soil temperature over one sub-step: conduction, convection by the water flux, and
// the surface energy exchange.
void SoilHeat::step(const SoilWater& water, const SoilBoundary& boundary) {
    // Conductivity comes first because assembly uses it, and the boundary conditions come after
    // assembly because a held temperature replaces the whole row.
    updateConductivity(water);
    assemble(water);
    applyBoundaryConditions(boundary);
    const int n = context_.nodeCount;
    // Below this weight the off-diagonal entries are negligible, so dividing by the diagonal takes
    // the place of a band solve.
    if (implicitWeight_ >= kExplicitWeight) {
        NonSymmetricBand band(context_.bandMatrix, context_.bandWidth, context_.solverOrder());
        band.solve(context_.rightHandSide, n, context_.filledBandWidth);
    } else {
        NonSymmetricBand band(context_.bandMatrix, context_.bandWidth, context_.solverOrder());
        for (int i = 0; i < n; ++i)
            context_.rightHandSide[i] /= band(i, i);
    }
    std::copy_n(context_.rightHandSide.begin(), n, temperature_.begin());
}

void SoilHeat::assemble(const SoilWater& water) {
    const double dt = context_.timeStep.stepLength;
    const double w = implicitWeight_;
    const double oldWeight = 1.0 - w;
    NonSymmetricBand band(context_.bandMatrix, context_.bandWidth, context_.solverOrder());
    auto& rhs = context_.rightHandSide;
    // This borrows the shared nodalSink array, so whatever another process left in it is
    // overwritten.
    auto& capacitySum = context_.nodalSink; // accumulates the capacity terms

    for (int n = 0; n < context_.nodeCount; ++n) {
        temperatureOld_[n] = temperature_[n];
        // Water holds 1 cal/cm3/degree, so the time-weighted water content adds directly to the
        // heat capacity of the solids.
        heatCapacity_[n] = w * water.waterContentNew(n) + (1.0 - w) * water.waterContentOld(n) +
                           solidHeatCapacity_[n];
        rhs[n] = 0.0;
        capacitySum[n] = 0.0;
        band.clearRow(n);
    }

    // With two passes, the first puts the old level, weighted 1 - w, on the right-hand side, and
    // the last puts the new level, weighted w, into the matrix. temperature_ still holds the old
    // values in both.
    for (int pass = 1; pass <= passCount_; ++pass) {
        const bool lastPass = pass == passCount_;
        auto vx = [&](int node) { return lastPass ? water.fluxX(node) : water.fluxXOld(node); };
        auto vz = [&](int node) { return lastPass ? water.fluxZ(node) : water.fluxZOld(node); };
        for (int n = 0; n < context_.nodeCount; ++n) {
            // The old level uses the old heat capacity itself, not divided into dt.
            const double f = lastPass ? dt / (6.0 * heatCapacity_[n])
                                      : water.waterContentOld(n) + solidHeatCapacity_[n];
            spreadX_[n] = vx(n) * vx(n) * f + conductivityX_[n];
            spreadZ_[n] = vz(n) * vz(n) * f + conductivityZ_[n];
        }
        for (int el = 0; el < context_.elementCount; ++el) {
            const SoilElement& element = context_.elements[el];
            for (int t = 0; t < element.triangleCount; ++t) {
                const std::array<int, 3> corner = element.triangleCorners(t);
                const double area = element.triangleArea[t];
                // The corners' values in locals: the writes to the matrix and the right-hand side
                // below could otherwise alias them and force a reload for every entry.
                double cornerVx[3], cornerVz[3], b[3], c[3];
                double sumVx = 0.0, sumVz = 0.0, sumSx = 0.0, sumSz = 0.0, sumC = 0.0;
                for (int r = 0; r < 3; ++r) {
                    const int node = corner[r];
                    cornerVx[r] = vx(node);
                    cornerVz[r] = vz(node);
                    sumVx += cornerVx[r];
                    sumVz += cornerVz[r];
                    sumSx += spreadX_[node];
                    sumSz += spreadZ_[node];
                    sumC += heatCapacity_[node];
                    b[r] = element.b[t][r];
                    c[r] = element.c[t][r];
                }
                // The corner sum over 3 is the mean, and the linear triangle's factor is 1 / (4 *
                // area), hence 12 * area.
                const double spreadXPerArea = sumSx / (12.0 * area);
                const double spreadZPerArea = sumSz / (12.0 * area);
                for (int i = 0; i < 3; ++i) {
                    const int p = corner[i];
                    // A corner's own flux counts twice, as integrating a linear flux against its
                    // linear shape function requires. Fluxes 1, 2 and 3 give 7 at the first
                    // corner.
                    const double advectionX = sumVx + cornerVx[i];
                    const double advectionZ = sumVz + cornerVz[i];
                    const double spreadXB = spreadXPerArea * b[i];
                    const double spreadZC = spreadZPerArea * c[i];
                    auto entry = [&](int j) {
                        return (advectionX * b[j] + advectionZ * c[j]) / 24.0 + spreadXB * b[j] +
                               spreadZC * c[j];
                    };
                    if (lastPass) {
                        // Heat capacity is lumped on the diagonal. For a uniform capacity of 0.6
                        // this is (1.8 + 0.6) * area / 12 = 0.2 * area, a third of the triangle's
                        // total for each corner.
                        capacitySum[p] -= (sumC + heatCapacity_[p]) * area / 12.0;
                        for (int j = 0; j < 3; ++j)
                            band(p, corner[j]) -= w * entry(j);
                    } else {
                        double sum = rhs[p];
                        for (int j = 0; j < 3; ++j)
                            sum += oldWeight * entry(j) * temperature_[corner[j]];
                        rhs[p] = sum;
                    }
                }
            }
        }
    }

    for (int n = 0; n < context_.nodeCount; ++n) {
        // The sum is negative, matching the sign of the matrix entries. The same term times the
        // old temperature goes to the right, so without fluxes or gradients the temperature stays
        // as it was.
        const double m = capacitySum[n] / dt;
        band(n, n) += m;
        rhs[n] += m * temperature_[n];
    }
}

void SoilHeat::applyBoundaryConditions(const SoilBoundary& boundary) {
    const double w = implicitWeight_;
    NonSymmetricBand band(context_.bandMatrix, context_.bandWidth, context_.solverOrder());
    auto& rhs = context_.rightHandSide;
    for (int i = 0; i < context_.boundaryNodeCount; ++i) {
        const int n = context_.boundaryNodes[i];
        if (holdsTemperature(context_.heatCode[n])) {
            // An identity row makes the solve return the prescribed temperature exactly. The
            // surface exchange below must be skipped, or it would shift that value.
            band.clearRow(n);
            band(n, n) = 1.0;
            rhs[n] = boundary.boundaryTemperature(i);
            continue;
        }
        const double width = grid_.boundaryWidth(i);
        double q = boundary.heatCoefficient(i) * width;
        double g = boundary.heatFlux(i) * width;
        const double flux = context_.nodalFlux[n];
        // Latent heat of the water evaporated at the node.
        if (boundary.netSurfaceFlux(i) >= 0.0)
            g -= std::abs(flux) *
                 (kLatentHeatAtZero - kLatentHeatSlope * boundary.boundaryTemperature(i));
        // Water crossing the surface carries heat in proportion to its temperature, 1 cal or
        // 4.1856 J per cm3 and degree. It joins the coefficient in joules, and the division below
        // brings the whole exchange back to calories.
        q += flux * kJoulesPerCalorie;
        // The part proportional to temperature is split like the interior terms: 1 - w at the old
        // temperature here, w on the diagonal. Under the negated signs, a positive g warms the
        // node and a positive q cools it as its temperature rises.
        rhs[n] += ((1.0 - w) * q * temperature_[n] - g) / kJoulesPerCalorie;
        band(n, n) -= w * q / kJoulesPerCalorie;
    }
}

} // namespace tavo
