#pragma once

namespace tavo {

// One generated day of weather, in the units of a weather file.
struct GeneratedDay {
    int dayOfYear = 0;
    int month = 0;
    int dayOfMonth = 0;
    double radiation = 0.0;        // Langley per day
    double maxTemp = 0.0;          // degrees F
    double minTemp = 0.0;          // degrees F
    double rain = 0.0;             // inches
    double wind = 0.0;             // miles per day
    double wetBulb = 0.0;          // degrees F
    double dryBulb = 0.0;          // degrees F, (maxTemp + minTemp) / 2
    double dewPoint = 0.0;         // degrees F
    double relativeHumidity = 0.0; // %, of the dew point's vapour pressure at the dry bulb
};

} // namespace tavo
