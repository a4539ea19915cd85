#pragma once

#include "foundation/ObjectList.hpp"
#include "weather/DailyWeather.hpp"
#include "weather/HourlyTemperature.hpp"

namespace tavo {

class Simulation;

// The weather of the run: loads the season's daily records when it is built and, once per pass
// of the main loop, hands out the air temperature, radiation and humidity of the current step.
class Weather {
public:
    // Loads the weather files named in the run list; a gap in the days sets the run result.
    Weather(Simulation& simulation, double co2Concentration);
    Weather(const Weather&) = delete;
    Weather& operator=(const Weather&) = delete;

    // Brings the weather to the clock's day: a new day is prepared and its step temperatures
    // built, otherwise the next step's temperature is taken.
    void update(int day);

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
    const ObjectList& hours() const { return hours_; } // the day's step temperatures
    int lastDay() const { return lastDay_; }           // day of the last hourly rebuild

private:
    ObjectList hours_;
    double co2Concentration_;     // ppm
    double airTemperature_ = 0.0; // degrees C
    int lastDay_ = 0;
    const HourlyTemperature* current_ = &detached_;
    HourlyTemperature detached_{0.0}; // stands for the current step until the first pass
    Simulation& simulation_;
    DailyWeather table_;
};

} // namespace tavo
