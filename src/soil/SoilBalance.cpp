#include "soil/SoilBalance.hpp"

#include "soil/SoilGrid.hpp"

#include <algorithm>

namespace tavo {

SoilBalance::SoilBalance(const SoilContext& context, const SoilGrid& grid)
    : context_(context), grid_(grid),
      previousBottomNitrate_(static_cast<std::size_t>(context.boundaryNodeCount), 0.0),
      zeros_(static_cast<std::size_t>(std::max(context.nodeCount, context.elementCount)), 0.0) {}

void SoilBalance::start(const SoilOutputInputs& inputs) {
    const SoilOutputInputs in = inputs.withZeros(zeros_);
    const SoilContext& s = context_;
    seepageStep_ = waterInStep_ = evaporationStep_ = 0.0;
    nitrateSeepageStep_ = nitrateUptakeStep_ = waterUptakeStep_ = 0.0;
    cumulativeSeepage_ = cumulativeNitrateSeepage_ = cumulativeWaterIn_ = 0.0;
    cumulativeEvaporation_ = rowEvaporation_ = 0.0;
    cumulativeNitrateUptake_ = cumulativeWaterUptake_ = 0.0;
    for (int i = 0; i < s.boundaryNodeCount; ++i)
        previousBottomNitrate_[i] = in.nitrate[s.boundaryNodes[i]];
    totals(in);
    initialWaterTotal_ = waterTotal_;
    initialNitrateTotal_ = nitrateTotal_;
    initialNitrogenTotal_ = allNitrogen_;
}

// Sums over every element triangle, each corner weighted by a third of the triangle's area.
void SoilBalance::totals(const SoilOutputInputs& in) {
    const SoilContext& s = context_;
    // Sums in locals (the inputs' spans could alias the members and force a store per term).
    double water = 0.0, nitrate = 0.0, nitrateNitrogen = 0.0, humus = 0.0, litter = 0.0;
    double manure = 0.0, ammonium = 0.0, denitrified = 0.0;
    for (int e = 0; e < s.elementCount; ++e) {
        const SoilElement& element = s.elements[e];
        for (int t = 0; t < element.triangleCount; ++t) {
            const double share = element.triangleArea[t] / 3;
            for (int r = 0; r < 3; ++r) {
                const int n = element.triangleCorner(t, r);
                const double theta = in.waterContent[n];
                const double c = in.nitrate[n];
                water += theta * share;
                nitrate += c * theta * share;
                nitrateNitrogen += c * theta * kNitrogenPerNitrate * share;
                humus += in.humusNitrogen[n] * share;
                litter += in.litterNitrogen[n] * share;
                manure += in.manureNitrogen[n] * share;
                ammonium += in.ammonium[n] * share;
                denitrified += in.denitrifiedNitrogen[n] * share;
            }
        }
    }
    waterTotal_ = water;
    nitrateTotal_ = nitrate;
    nitrateNitrogenTotal_ = nitrateNitrogen;
    humusNitrogenTotal_ = humus;
    litterNitrogenTotal_ = litter;
    manureNitrogenTotal_ = manure;
    ammoniumNitrogenTotal_ = ammonium;
    denitrifiedTotal_ = denitrified;
    allNitrogen_ = nitrateNitrogenTotal_ + humusNitrogenTotal_ + litterNitrogenTotal_ +
                   manureNitrogenTotal_ + ammoniumNitrogenTotal_;
    seepageNitrogen_ = cumulativeNitrateSeepage_ * kNitrogenPerNitrate;
    uptakeNitrogen_ = cumulativeNitrateUptake_ * kNitrogenPerNitrate;
    nitrogenBalance_ =
        (cumulativeNitrateSeepage_ + cumulativeNitrateUptake_) * kNitrogenPerNitrate +
        (allNitrogen_ - initialNitrogenTotal_) + denitrifiedTotal_;
}

void SoilBalance::step(const SoilOutputInputs& inputs) {
    const SoilOutputInputs in = inputs.withZeros(zeros_);
    const SoilContext& s = context_;
    const double dt = s.timeStep.stepLength;

    // Boundary amounts of the sub-step.
    seepageStep_ = waterInStep_ = evaporationStep_ = 0.0;
    nitrateSeepageStep_ = nitrateUptakeStep_ = waterUptakeStep_ = 0.0;
    for (int i = 0; i < s.boundaryNodeCount; ++i) {
        const int n = s.boundaryNodes[i];
        const double q = in.balanceFlux.empty() ? s.nodalFlux[n] : in.balanceFlux[i];
        const WaterCode code = s.waterCode[n];
        if (code == WaterCode::FreeDrainage) {
            seepageStep_ -= q * dt;
            nitrateSeepageStep_ -= (previousBottomNitrate_[i] + in.nitrate[n]) * q * dt * 0.5;
            previousBottomNitrate_[i] = in.nitrate[n];
        } else if (code == WaterCode::SurfaceFlux ||
                   (code == WaterCode::SurfaceHead && in.head[n] < 0)) {
            // Under flux control the node takes the water offered and evaporates its
            // potential; a dry node held at its lowest head takes the water offered too and
            // evaporates it with what it draws from below. Booked as the two gross amounts,
            // not as their difference.
            const double offered =
                in.waterOffered.empty() ? 0.0 : in.waterOffered[i] * grid_.boundaryWidth(i);
            const double entered = std::max(offered, q);
            waterInStep_ += entered * dt;
            evaporationStep_ += (entered - q) * dt;
        } else if (code == WaterCode::SurfaceHead) {
            // A ponded node takes what the soil draws; the rest of the water offered is
            // refused (runs off).
            if (q < 0)
                evaporationStep_ -= q * dt;
            else
                waterInStep_ += q * dt;
        }
    }

    // Drip water placed in the nodes enters without a boundary flux.
    waterInStep_ += in.placedWater;

    // Uptake of water and nitrate by the roots.
    for (int e = 0; e < s.elementCount; ++e) {
        const double area = s.elements[e].area;
        waterUptakeStep_ += area * in.uptakeRate[e] * dt;
        nitrateUptakeStep_ += area * in.nitrateUptake[e] * dt;
    }

    // Running sums.
    cumulativeSeepage_ += seepageStep_;
    cumulativeNitrateSeepage_ += nitrateSeepageStep_;
    cumulativeWaterIn_ += waterInStep_;
    cumulativeWaterUptake_ += waterUptakeStep_;
    cumulativeEvaporation_ += evaporationStep_;
    cumulativeNitrateUptake_ += nitrateUptakeStep_;

    // Totals and the evaporation of the whole row spacing.
    totals(in);
    rowEvaporation_ = s.mirrored == 0 ? 2 * cumulativeEvaporation_ : cumulativeEvaporation_;
}

} // namespace tavo
