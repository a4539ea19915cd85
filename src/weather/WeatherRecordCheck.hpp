#pragma once

#include "weather/WeatherReader.hpp"

#include <string>

namespace tavo {

// What a day's weather record must satisfy as a whole to be weather of the season's site: the
// minimum not above the maximum, the dew point not above the maximum (air cannot hold more
// water than saturates it at the day's warmest), the radiation not above the day's
// extraterrestrial radiation at the field's latitude.
class WeatherRecordCheck {
public:
    // Throws InputError naming file, the record's line and the value that fails.
    static void check(const WeatherRecord& record, const std::string& file, double latitude);
};

} // namespace tavo
