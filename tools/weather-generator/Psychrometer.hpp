#pragma once

namespace tavo {

// The humidity formulas of the simulator's weather: saturation vapour pressure over water and the
// psychrometer relation between wet bulb, dry bulb and vapour pressure.
class Psychrometer {
public:
    static constexpr double kConstant = 0.0658; // kPa per degree C, as the simulator uses

    // Saturation vapour pressure at a temperature (degrees C), kPa.
    static double saturationPressure(double celsius);
    // Wet-bulb temperature (degrees C) whose psychrometer reading gives the vapour pressure of the
    // dew point at the dry-bulb temperature: es(Tw) - 0.0658 (Td - Tw) = es(dew point).
    static double wetBulb(double dryBulb, double dewPoint);
    // Dew point (degrees C) of a vapour pressure (kPa, above 0).
    static double dewPoint(double vapourPressure);
};

} // namespace tavo
