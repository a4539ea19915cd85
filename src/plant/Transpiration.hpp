#pragma once

#include "plant/PlantProcess.hpp"

namespace tavo {

// Potential transpiration of the canopy (a Penman form) from the step's weather.
class Transpiration : public PlantProcess {
public:
    using PlantProcess::PlantProcess;

    // Potential transpiration rate of the current step for the given albedo.
    double potentialRate(double albedo) const;
};

} // namespace tavo
