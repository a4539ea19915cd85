/*
 * Computes the potential rate by weighting a wind-and-deficit term against a net-radiation term
 * through the saturation slope, using the weather at the clock's hour and day.
 */
#include "plant/Transpiration.hpp"

#include "foundation/Clock.hpp"
#include "plant/Plant.hpp"
#include "weather/Weather.hpp"

namespace tavo {

double Transpiration::potentialRate(double albedo) const {
    const Weather& now = weather();
    const Clock& clock = plant().clock();
    const double temperature = now.airTemperature();
    const double radiation = now.radiation(clock.hour());
    const double deficit = now.vaporPressureDeficit();
    const double slope = now.saturationSlope();
    const double wind = now.windSpeed(clock.dayOfYear());

    double netRadiation =
        (1.0 - albedo) * radiation - (100.0 - temperature) * 0.0016 * now.clearness() * 697.6;
    // Without sun, at 20 degrees and clearness 1, the loss term gives about -89.3; zero leaves the
    // wind-and-deficit term alone.
    if (netRadiation < 0.0)
        netRadiation = 0.0;
    return ((0.149 * wind + 1.0) * deficit * 109.375 +
            (slope / 0.0645) * netRadiation * 3600.0 / (2500.8 - 2.3668 * temperature)) /
           (slope / 0.0645 + 1.0);
}

} // namespace tavo
