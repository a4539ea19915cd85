#pragma once

#include "plant/PlantProcess.hpp"

namespace tavo {

// Maintenance respiration of the canopy and of single leaves at the step's air temperature.
class Respiration : public PlantProcess {
public:
    using PlantProcess::PlantProcess;

    // Canopy maintenance respiration for the plant's blade weight and nitrogen stress.
    double canopy(double bladeWeight, double nitrogenStress, double plantsPerSquareMetre) const;
    // Maintenance respiration of one leaf blade; 0 for a blade without area.
    double leaf(double bladeWeight, double bladeArea, double nitrogenStress) const;
};

} // namespace tavo
