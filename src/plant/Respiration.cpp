/*
 * Scales blade weight and a nitrogen stress term by a temperature factor that doubles every 10
 * degrees, since exp(0.693) is about 2.
 */
#include "plant/Respiration.hpp"

#include "weather/Weather.hpp"

#include <cmath>

namespace tavo {

double Respiration::canopy(double bladeWeight, double nitrogenStress,
                           double plantsPerSquareMetre) const {
    return std::exp(0.0693 * weather().airTemperature()) *
           (11.733 * bladeWeight + 366.67 * bladeWeight * nitrogenStress * 0.05) / 86400.0 *
           plantsPerSquareMetre * 0.25;
}

double Respiration::leaf(double bladeWeight, double bladeArea, double nitrogenStress) const {
    if (bladeArea <= 0.0)
        return 0.0;
    // Weight per cm2 becomes weight per m2: 0.5 g on 100 cm2 gives 50.
    const double w = bladeWeight / bladeArea * 10000.0;
    return std::exp(0.0693 * weather().airTemperature()) *
           (11.733 * w + 366.67 * w * nitrogenStress * 0.035) / 86400.0 * 0.25;
}

} // namespace tavo
