#pragma once

#include "input/SoilLayersFile.hpp"

#include <array>

namespace tavo {

// Retention and conductivity curves of one soil layer (van Genuchten-Mualem with the
// air-entry modification: the retention curve is anchored at thetaA and thetaM and the
// conductivity curve is matched to kMatch at thetaMatch). Heads in cm of water, K in cm/day,
// C in 1/cm. The derived constants are computed once from the layer's values.
class HydraulicFunctions {
public:
    HydraulicFunctions() = default;
    explicit HydraulicFunctions(const LayerHydraulicValues& values);

    double hydraulicConductivity(double h) const;
    double waterCapacity(double h) const;
    double waterContentAt(double h) const;
    double headFromSaturation(double effectiveSaturationValue) const;
    double headFromWaterContent(double theta) const;
    double effectiveSaturation(double theta) const;

    double airEntryHead() const { return airEntryHead_; } // Hs, cm
    double matchHead() const { return matchHead_; }       // Hk, cm

private:
    double clampedHead(double h) const; // max(h, hMin)

    LayerHydraulicValues values_{};
    double m_ = 0.0;                 // 1 - 1/n
    double minHead_ = 0.0;           // hMin: keeps the powers finite
    double saturationAtEntry_ = 0.0; // Qees
    double saturationAtMatch_ = 0.0; // Qeek
    double airEntryHead_ = 0.0;      // Hs
    double matchHead_ = 0.0;         // Hk
    // Constants of the closed forms, each computed as the closed form would.
    double inverseM_ = 0.0;        // 1/m
    double linearSlope_ = 0.0;     // (1 - kMatch/kSat) / (Hs - Hk), 1/cm
    double saturationRatio_ = 0.0; // (thetaM - thetaA) / (thetaS - thetaA)
    double ratioAtMatch_ = 0.0;    // qek
    double shapeAtMatch_ = 0.0;    // ffqk
    double capacityFactor_ = 0.0;  // (thetaM - thetaA) m n alpha^n
};

} // namespace tavo
