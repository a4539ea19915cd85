#pragma once

#include "foundation/Clock.hpp"
#include "foundation/WarningLog.hpp"
#include "weather/DailyWeather.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace tavo {

// The weather files of a run and the days of its season.
struct WeatherSeason {
    std::filesystem::path firstFile;
    std::string firstName; // as the run list names it
    std::filesystem::path secondFile;
    std::string secondName;
    int startDay = 0;
    int emergenceDay = 0;
    int endDay = 0;
};

// The weather of the run: loads the season's daily records when it is built and, once per pass
// of the main loop, hands out the air temperature, radiation and humidity of the current step.
class Weather {
public:
    // Loads the season's weather files; a gap in the days gives a non-zero loadResult. The
    // clock's step sets the step temperatures; warnings go to the log.
    Weather(const Clock& clock, const PhysicalConstants& constants, double latitude,
            double co2Concentration, const WeatherSeason& season, WarningLog& warnings);
    Weather(const Weather&) = delete;
    Weather& operator=(const Weather&) = delete;

    // Brings the weather to the clock's day: a new day is prepared and its step temperatures
    // built, otherwise the next step's temperature is taken. firstPass and emerged tell the day
    // preparation whether the main loop just began and whether the crop is up.
    void update(int day, bool firstPass, bool emerged);

    // 0 when the season's weather loaded; otherwise the run's result code.
    int loadResult() const { return loadResult_; }

    double airTemperature() const { return airTemperature_; }     // degrees C, current step
    double radiation(double hour) const;                          // W/m2, step starting at hour
    double longwaveLoss() const;                                  // W/m2
    double dayLength() const { return table_.dayLength(); }       // hours
    double co2Concentration() const { return co2Concentration_; } // ppm

    double dailyRadiation(int day) const { return table_.radiation(day); } // J/m2 per day
    double dailyRain(int day) const { return table_.rainCm(day); }         // cm
    double windSpeed(int day) const { return table_.windKmh(day); }        // km/h

    // Humidity at the clock hour.
    double saturationVaporPressure() const; // kPa
    double actualVaporPressure() const;     // kPa; -1.0 for an unknown humidity switch
    double vaporPressureDeficit() const;    // kPa
    double saturationSlope() const;         // kPa per degree C

    double clearness() const { return table_.clearness(); }
    double dailyMeanTemperature() const { return table_.dailyMeanTemperature(); } // degrees C
    double radiationIndex() const { return table_.radiationIndex(); }
    double degreeDays() const { return table_.degreeDays(); } // degrees F x days above 60 F

    const DailyWeather& table() const { return table_; }
    // The day's step temperatures, degrees C, one per pass of the clock from midnight.
    const std::vector<double>& hours() const { return hours_; }
    int lastDay() const { return lastDay_; } // day of the last hourly rebuild

private:
    std::vector<double> hours_;   // degrees C
    double co2Concentration_;     // ppm
    double airTemperature_ = 0.0; // degrees C
    int lastDay_ = 0;
    int loadResult_ = 0;
    // The current step's place in hours; none until the first pass, which stands at 0 degrees C.
    std::optional<std::size_t> current_;
    const Clock& clock_;
    DailyWeather table_;
};

} // namespace tavo
