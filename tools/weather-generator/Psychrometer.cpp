/*
 * Works in kPa and degrees C: one exponential gives the vapour pressure, its inverse gives the dew
 * point, and bisection on the same curve gives the wet bulb.
 */
#include "weather-generator/Psychrometer.hpp"

#include <cmath>

namespace tavo {

double Psychrometer::saturationPressure(double celsius) {
    return 0.61 * std::exp(17.27 * celsius / (celsius + 237.3));
}

double Psychrometer::wetBulb(double dryBulb, double dewPoint) {
    const double target = saturationPressure(dewPoint);
    double low = dewPoint;
    double high = dryBulb;
    // The reading rises with the temperature, so the root stays bracketed as long as dewPoint is
    // not above dryBulb.
    for (int i = 0; i < 60; ++i) {
        const double middle = 0.5 * (low + high);
        if (saturationPressure(middle) - kConstant * (dryBulb - middle) < target)
            low = middle;
        else
            high = middle;
    }
    return 0.5 * (low + high);
}

double Psychrometer::dewPoint(double vapourPressure) {
    const double l = std::log(vapourPressure / 0.61);
    return 237.3 * l / (17.27 - l);
}

} // namespace tavo
