/*
 * Computes photosynthesis rates from the weather of the current step; nothing is stored, so
 * callers pass efficiency and conductance on to the gross rate themselves.
 */
#include "plant/Photosynthesis.hpp"

#include "weather/Weather.hpp"

#include <cmath>

namespace tavo {

double Photosynthesis::lightUseEfficiency() const {
    const double co2 = weather().co2Concentration();
    const double temperature = weather().airTemperature();
    // The result climbs with temperature from 0.0024 towards a, and lies halfway at 25.8 degrees.
    const double a = co2 * 1.26e-06 + 0.00923;
    return a - (a - 0.0024) / (std::exp((temperature - 25.8) / 3.3) + 1.0);
}

double Photosynthesis::canopyConductance(double efficiency, double extinction,
                                         double hedgerowLeafAreaIndex, double slope,
                                         double curvature, double reflection,
                                         double photosynthesisFactor) const {
    const double d1 = curvature * efficiency * extinction * weather().radiationIndex();
    // With no leaf area or no radiation the logarithm is of 1 and the conductance is 0.
    // Efficiency, curvature and extinction must not be zero.
    const double d2 = (1.0 - reflection) * efficiency;
    return std::log((d1 + d2) / (d1 * std::exp(-extinction * hedgerowLeafAreaIndex) + d2)) * slope /
           curvature / extinction * photosynthesisFactor;
}

double Photosynthesis::internalCo2() const {
    return weather().co2Concentration() * 539.66 / (weather().airTemperature() + 273.15);
}

double Photosynthesis::gross(double efficiency, double absorbedLight, double conductance,
                             double limitingFactor) const {
    const double co2 = weather().co2Concentration();
    const double temperature = weather().airTemperature();
    const double internal = internalCo2();
    const double denominator = conductance * internal + efficiency * absorbedLight;
    // No light and no conductance: no photosynthesis.
    if (denominator <= 0.0)
        return 0.0;
    // Product over sum keeps p below the smaller of the two terms: 2 and 2 give 1.
    const double p = efficiency * absorbedLight * conductance * internal / denominator;
    // The part subtracted grows with temperature and shrinks with CO2: at 25 degrees and 400 it is
    // about 0.0955 of p.
    const double grossRate = p * limitingFactor - std::exp(0.0296 * temperature) * p *
                                                      limitingFactor * 151890.0 / co2 * 0.00012;
    return grossRate > 0.0 ? grossRate : 0.0;
}

} // namespace tavo
