#pragma once

#include "plant/PlantProcess.hpp"

namespace tavo {

// Canopy and leaf photosynthesis from the step's light, temperature and CO2.
class Photosynthesis : public PlantProcess {
public:
    using PlantProcess::PlantProcess;

    // Light use efficiency of the current step.
    double lightUseEfficiency() const;
    // Carboxylation conductance of a hedgerow canopy.
    double canopyConductance(double efficiency, double extinction, double hedgerowLeafAreaIndex,
                             double slope, double curvature, double reflection,
                             double photosynthesisFactor) const;
    // CO2 concentration in the leaf, from the step's air temperature.
    double internalCo2() const;
    // Gross photosynthesis for absorbed light, conductance and limiting factor, net of
    // photorespiration; 0 when not positive.
    double gross(double efficiency, double absorbedLight, double conductance,
                 double limitingFactor) const;
};

} // namespace tavo
