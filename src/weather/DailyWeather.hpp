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
    double maxTempF(int day) const { return at(records_.maxTempF, day); } // degrees F
    double minTempF(int day) const { return at(records_.minTempF, day); } // degrees F
    double maxTemp(int day) const { return at(records_.maxTemp, day); }   // degrees C
    double minTemp(int day) const { return at(records_.minTemp, day); }   // degrees C
    std::pair<double, double> humidity(int day) const;
    HumiditySwitch humiditySwitch(int day) const; // of the file the record came from
    double radiationLy(int day) const { return at(records_.radiationLy, day); } // Langley per day
    double rainInches(int day) const { return at(records_.rainInches, day); }   // inches
    double rainCm(int day) const { return at(records_.rainCm, day); }           // cm
    double radiation(int day) const { return at(records_.radiation, day); }     // J/m2 per day
    double windKmh(int day) const { return at(records_.windKmh, day); }         // km/h
    double windRaw(int day) const { return at(records_.windRaw, day); }         // miles per day
    double seasonRain() const { return records_.seasonRain; }                   // inches
    double seasonRadiation() const { return records_.seasonRadiation; }         // MJ/m2

    // Values of the prepared day.
    double declination() const { return day_.declination; }       // radians
    double dayLength() const { return day_.dayLength; }           // hours
    double sunrise() const { return day_.sunrise; }               // hours
    double sunset() const { return day_.sunset; }                 // hours
    double peakRadiation() const { return day_.peakRadiation; }   // J/m2 per hour at solar noon
    double prevSunsetTemp() const { return day_.prevSunsetTemp; } // degrees C
    double sunsetTemp() const { return state_.sunsetTemp; }       // degrees C
    double amplitude() const { return day_.amplitude; }           // degrees C
    double omega() const { return day_.omega; }                   // radians per hour
    double phase() const { return day_.phase; }                   // radians
    bool nightExponential() const { return day_.nightExponential; }
    bool eveningExponential() const { return day_.eveningExponential; }
    double dayMeanTemp() const { return day_.dayMeanTemp; }                   // degrees C
    double nightMeanTemp() const { return day_.nightMeanTemp; }               // degrees C
    double dailyMeanTemperature() const { return day_.dailyMeanTemperature; } // degrees C
    double transmissivity() const { return day_.transmissivity; }
    double clearness() const { return day_.clearness; }
    double radiationIndex() const { return state_.radiationIndex; }
    double degreeDays() const { return state_.degreeDays; } // degrees F x days above 60 F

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

    // Parameters, read once: the run's constants, the site and the time step.
    struct Parameters {
        double latitude = 0.0; // degrees
        double timeStep = 0.0; // hours
    };
    // The season's records by day of year, in file and in model units, entered once as loaded,
    // and their season sums from emergence to the end day.
    struct DayRecords {
        std::array<HumiditySwitch, kWeatherDays> humiditySwitch{};
        DayTable maxTempF{}, minTempF{}; // degrees F
        DayTable maxTemp{}, minTemp{};   // degrees C
        DayTable humidityFirst{}, humiditySecond{};
        DayTable radiationLy{};       // Langley per day
        DayTable rainInches{};        // inches
        DayTable rainCm{};            // cm
        DayTable radiation{};         // J/m2 per day
        DayTable windKmh{};           // km/h
        DayTable windRaw{};           // miles per day
        double seasonRain = 0.0;      // inches
        double seasonRadiation = 0.0; // MJ/m2
    };
    // State carried from day to day: the sunset temperature the next night starts from, the
    // running radiation index and the degree-days since emergence.
    struct State {
        double sunsetTemp = 0.0; // degrees C
        double radiationIndex = 0.0;
        double degreeDays = 0.0; // degrees F x days above 60 F
    };
    // Rates of the prepared day: the sun's course, the temperature curves and the sky.
    struct DayValues {
        double declination = 0.0;    // radians
        double dayLength = 0.0;      // hours
        double sunrise = 0.0;        // hours
        double sunset = 0.0;         // hours
        double peakRadiation = 0.0;  // J/m2 per hour
        double prevSunsetTemp = 0.0; // degrees C
        double amplitude = 0.0;      // degrees C
        double omega = 0.0;          // radians per hour
        double phase = 0.0;          // radians
        double tau = 5.0;            // degrees C
        bool nightExponential = false;
        double nightA = 0.0, nightB = 0.0, nightSlope = 0.0;
        bool eveningExponential = false;
        double eveningA = 0.0, eveningB = 0.0, eveningSlope = 0.0;
        double dayMinTemp = 0.0, nextMinTemp = 0.0; // degrees C, of the prepared day and the next
        double dayMeanTemp = 0.0;                   // degrees C
        double nightMeanTemp = 0.0;                 // degrees C
        double dailyMeanTemperature = 0.0;          // degrees C
        double transmissivity = 0.0;
        double clearness = 0.0;
    };

    const PhysicalConstants& constants_;
    Parameters parameters_;
    DayRecords records_;
    State state_;
    DayValues day_;
};

} // namespace tavo
