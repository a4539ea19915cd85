#pragma once

#include <span>

namespace tavo {

// Read-only view of the soil water state of one sub-step, one value per node: what the
// solute and nitrogen modules read from the water flow.
struct SoilWaterState {
    std::span<const double> headNew; // cm
    std::span<const double> headOld; // cm
    std::span<const double> waterContentNew;
    std::span<const double> waterContentOld;
    std::span<const double> conductivity;    // cm/day
    std::span<const double> conductivityOld; // cm/day
    std::span<const double> fluxX;           // cm/day, towards increasing x
    std::span<const double> fluxZ;           // cm/day, upwards
    std::span<const double> fluxXOld;        // cm/day
    std::span<const double> fluxZOld;        // cm/day
    int dripActive = 0;                      // 1 on a day of subsurface drip irrigation
};

} // namespace tavo
