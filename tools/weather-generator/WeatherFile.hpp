#pragma once

#include "weather-generator/GeneratedDay.hpp"

#include <string>
#include <vector>

namespace tavo {

// The text of a daily weather file: the "dew_point" humidity switch and a description on the
// header line, then one line per day with the day of year, the date (M/D/YYYY), radiation
// (Langley), maximum and minimum temperature (degrees F), rain (inches), wind run (miles per day)
// and the humidity columns wet bulb, dry bulb, dew point (degrees F) and relative humidity (%).
// Every line is shorter than 100 characters.
class WeatherFile {
public:
    static constexpr std::size_t kMaxLineLength = 99;

    static std::string text(const std::vector<GeneratedDay>& days, int year,
                            const std::string& description);
};

} // namespace tavo
