#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavo {

// The humidity a station's records carry, and so the humidity switch of the converted file.
enum class StationHumidity { DewPoint, RelativeHumidity, None };

// One day of a station's records, in metric units.
struct MetricDay {
    int year = 0;
    int dayOfYear = 0;
    int month = 0;
    int dayOfMonth = 0;
    double radiation = 0.0;        // MJ/m2 per day
    double maxTemp = 0.0;          // degrees C
    double minTemp = 0.0;          // degrees C
    double rain = 0.0;             // mm
    double wind = 0.0;             // km per day
    double dewPoint = 0.0;         // degrees C, when the records give it
    double relativeHumidity = 0.0; // %, when the records give it
};

// A station's daily records, read from a CSV file of metric values.
struct StationRecords {
    std::vector<MetricDay> days; // consecutive days of one year
    StationHumidity humidity = StationHumidity::None;
    bool hasDewPoint = false;
    bool hasRelativeHumidity = false;
};

// Converts daily weather in metric units into the simulator's weather file.
//
// The CSV file has a header of column names (any order) and one line per day, every day of the
// period present once, in order, within one calendar year. Columns: "date" (YYYY-MM-DD),
// "radiation_MJ_m2", "tmax_C", "tmin_C", "rain_mm", the wind as "wind_km_day" or "wind_m_s",
// and optionally "dew_point_C" and "relative_humidity_percent". The humidity switch of the file
// is "dew_point" when the dew point is given, "relative_humidity" when only the relative humidity
// is, and "no_data" otherwise.
class WeatherConverter {
public:
    // Throws InputError naming the file, the line and what was expected: unknown, repeated or
    // missing columns, a bad date or value, a missing or repeated day.
    static StationRecords read(const std::filesystem::path& csv);

    // The weather file text: the humidity switch and the description on the header line, then per
    // day the day of year, the date (M/D/YYYY), radiation (Langley), maximum and minimum
    // temperature (F), rain (inches) and wind run (miles per day), and, unless there is no
    // humidity, wet bulb, dry bulb, dew point (F) and relative humidity (%).
    static std::string text(const StationRecords& records, const std::string& description);

    // A table of the period by month and for the whole period: days, mean maximum and minimum
    // temperature, the extremes, rain, mean radiation, wind and humidity.
    static std::string summary(const StationRecords& records, const std::string& written);

    // The switch word of the humidity.
    static const char* switchName(StationHumidity humidity);
};

} // namespace tavo
