#pragma once

#include "foundation/Capacities.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "weather/WeatherReader.hpp"

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tavo {

// The season's daily weather records, one entry per day of year in model units, and the values
// derived from them for the day being simulated: the sun's course, the air-temperature curve
// through the day and the night, the clearness of the sky and the radiation of each hour.
class DailyWeather {
public:
    using WarningSink = WeatherReader::WarningSink;
    // Checks a record against what the season's site allows, throwing InputError naming the file
    // (second argument) and the record's line.
    using RecordCheck = std::function<void(const WeatherRecord&, const std::string&)>;

    DailyWeather(const PhysicalConstants& constants, double latitude, double timeStep);

    // Loads the season's records: the first file, then the second one when the first ends before
    // endDay. lastDay ends as the last day read. Returns 0, or, when a day is missing, the result
    // code (first missing day x 256 + the number of the file, 1 or 2).
    int load(const std::filesystem::path& firstFile, const std::string& firstName,
             const std::filesystem::path& secondFile, const std::string& secondName, int startDay,
             int emergenceDay, int endDay, int& lastDay, const WarningSink& warn,
             const RecordCheck& check = {});

    // Enters one day's record: its values in model units, and the season's radiation and rain
    // when the day lies from emergenceDay to endDay.
    void addRecord(const WeatherRecord& record, int emergenceDay, int endDay);

    // Derives the day values of day: sun course, temperature curve, sky and radiation, and the
    // degree-days once the crop has emerged. Throws ModelStop for a negative transmissivity.
    void prepareDay(int day, bool firstPass, bool emerged);

    // Air temperature of the step that starts at hour; the day's mean with a 24-hour step.
    double temperatureAt(double hour) const; // degrees C
    // The day's temperature curve at t hours.
    double curveTemperature(double t) const; // degrees C
    // Solar radiation at t hours.
    double hourlyRadiation(double t) const; // W/m2

    // Humidity of day at the step that starts at hour.
    static double saturationPressure(double temperature);    // kPa at temperature (degrees C)
    double saturationVaporPressure(double hour) const;       // kPa
    double actualVaporPressure(int day, double hour) const;  // kPa; -1.0 for an unknown switch
    double vaporPressureDeficit(int day, double hour) const; // kPa, at least 0.0001
    double saturationSlope(double hour) const;               // kPa per degree C

    // Records by day of year; 0 for a day the files did not give.
    double maxTempF(int day) const { return at(maxTempF_, day); } // degrees F
    double minTempF(int day) const { return at(minTempF_, day); } // degrees F
    double maxTemp(int day) const { return at(maxTemp_, day); }   // degrees C
    double minTemp(int day) const { return at(minTemp_, day); }   // degrees C
    std::pair<double, double> humidity(int day) const;
    HumiditySwitch humiditySwitch(int day) const; // of the file the record came from
    double radiationLy(int day) const { return at(radiationLy_, day); } // Langley per day
    double rainInches(int day) const { return at(rainInches_, day); }   // inches
    double rainCm(int day) const { return at(rainCm_, day); }           // cm
    double radiation(int day) const { return at(radiation_, day); }     // J/m2 per day
    double windKmh(int day) const { return at(windKmh_, day); }         // km/h
    double windRaw(int day) const { return at(windRaw_, day); }         // miles per day
    double seasonRain() const { return seasonRain_; }                   // inches
    double seasonRadiation() const { return seasonRadiation_; }         // MJ/m2

    // Values of the prepared day.
    double declination() const { return declination_; }       // radians
    double dayLength() const { return dayLength_; }           // hours
    double sunrise() const { return sunrise_; }               // hours
    double sunset() const { return sunset_; }                 // hours
    double peakRadiation() const { return peakRadiation_; }   // J/m2 per hour at solar noon
    double prevSunsetTemp() const { return prevSunsetTemp_; } // degrees C
    double sunsetTemp() const { return sunsetTemp_; }         // degrees C
    double amplitude() const { return amplitude_; }           // degrees C
    double omega() const { return omega_; }                   // radians per hour
    double phase() const { return phase_; }                   // radians
    bool nightExponential() const { return nightExponential_; }
    bool eveningExponential() const { return eveningExponential_; }
    double dayMeanTemp() const { return dayMeanTemp_; }                   // degrees C
    double nightMeanTemp() const { return nightMeanTemp_; }               // degrees C
    double dailyMeanTemperature() const { return dailyMeanTemperature_; } // degrees C
    double transmissivity() const { return transmissivity_; }
    double clearness() const { return clearness_; }
    double radiationIndex() const { return radiationIndex_; }
    double degreeDays() const { return degreeDays_; } // degrees F x days above 60 F

private:
    // Reads one weather file from day lastDay + 1 on and enters its records; lastDay ends as the
    // last day entered. False when a day is missing or the file cannot be opened.
    bool loadFile(const std::filesystem::path& path, const std::string& displayName, int& lastDay,
                  int emergenceDay, int endDay, const WarningSink& warn, const RecordCheck& check);

    // The steps of prepareDay, in their order.
    void updateSunCourse(int day);
    double updateTemperatureCurve(int day, bool firstPass);
    void updateNightCurves(double tn, double tn1);
    void updateSky(int day, bool firstPass, double noonRadiation);

    using DayTable = std::array<double, kWeatherDays>;
    static double at(const DayTable& table, int day) {
        return day >= 0 && day < kWeatherDays ? table[static_cast<std::size_t>(day)] : 0.0;
    }

    const PhysicalConstants& constants_;
    double latitude_; // degrees
    double timeStep_; // hours

    std::array<HumiditySwitch, kWeatherDays> humiditySwitch_{};
    DayTable maxTempF_{}, minTempF_{}; // degrees F
    DayTable maxTemp_{}, minTemp_{};   // degrees C
    DayTable humidityFirst_{}, humiditySecond_{};
    DayTable radiationLy_{};       // Langley per day
    DayTable rainInches_{};        // inches
    DayTable rainCm_{};            // cm
    DayTable radiation_{};         // J/m2 per day
    DayTable windKmh_{};           // km/h
    DayTable windRaw_{};           // miles per day
    double seasonRain_ = 0.0;      // inches
    double seasonRadiation_ = 0.0; // MJ/m2

    double declination_ = 0.0;    // radians
    double dayLength_ = 0.0;      // hours
    double sunrise_ = 0.0;        // hours
    double sunset_ = 0.0;         // hours
    double peakRadiation_ = 0.0;  // J/m2 per hour
    double prevSunsetTemp_ = 0.0; // degrees C
    double sunsetTemp_ = 0.0;     // degrees C
    double amplitude_ = 0.0;      // degrees C
    double omega_ = 0.0;          // radians per hour
    double phase_ = 0.0;          // radians
    double tau_ = 5.0;            // degrees C
    bool nightExponential_ = false;
    double nightA_ = 0.0, nightB_ = 0.0, nightSlope_ = 0.0;
    bool eveningExponential_ = false;
    double eveningA_ = 0.0, eveningB_ = 0.0, eveningSlope_ = 0.0;
    double dayMinTemp_ = 0.0, nextMinTemp_ = 0.0; // degrees C, of the prepared day and the next
    double dayMeanTemp_ = 0.0;                    // degrees C
    double nightMeanTemp_ = 0.0;                  // degrees C
    double dailyMeanTemperature_ = 0.0;           // degrees C
    double transmissivity_ = 0.0;
    double clearness_ = 0.0;
    double radiationIndex_ = 0.0;
    double degreeDays_ = 0.0;
};

} // namespace tavo
