#pragma once

namespace tavo {

// The solar radiation a day brings to the top of the atmosphere over a horizontal surface: the
// most a weather record's daily radiation can measure.
class ExtraterrestrialRadiation {
public:
    // Langley per day at latitude (degrees, north positive) on a day of year; 0 in the polar
    // night.
    static double daily(double latitude, int dayOfYear);
};

} // namespace tavo
