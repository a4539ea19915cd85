/*
 * Writes generated days as fixed-width lines under a header; the values must already be in the
 * file's units, as nothing is converted here.
 */
#include "weather-generator/WeatherFile.hpp"

#include <cstdio>

namespace tavo {

std::string WeatherFile::text(const std::vector<GeneratedDay>& days, int year,
                              const std::string& description) {
    std::string header = "dew_point " + description;
    // The cut falls on the description, so the switch word survives.
    if (header.size() > kMaxLineLength)
        header.resize(kMaxLineLength);
    std::string text = header + "\n";
    text.reserve(text.size() + days.size() * 88);
    for (const GeneratedDay& day : days) {
        char date[32];
        std::snprintf(date, sizeof date, "%d/%d/%d", day.month, day.dayOfMonth, year);
        char line[160];
        // The widths and spaces add up to 83 characters, unless a value outgrows its column.
        std::snprintf(line, sizeof line,
                      "%3d %-10s %8.2f %7.2f %7.2f %6.3f %6.1f %7.2f %7.2f %7.2f %5.1f\n",
                      day.dayOfYear, date, day.radiation, day.maxTemp, day.minTemp, day.rain,
                      day.wind, day.wetBulb, day.dryBulb, day.dewPoint, day.relativeHumidity);
        text += line;
    }
    return text;
}

} // namespace tavo
