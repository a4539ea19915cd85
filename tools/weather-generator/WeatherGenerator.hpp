#pragma once

#include "weather-generator/ClimateStatistics.hpp"
#include "weather-generator/GeneratedDay.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace tavo {

// Daily weather of whole years from a site's monthly climate statistics.
//
// Wet and dry days follow a first-order Markov chain with the month's transition probabilities.
// A wet day's rain is 0.01 inch plus a gamma-distributed excess, so that amounts have the month's
// mean and standard deviation. Maximum and minimum temperature and radiation are the day's
// climatic normal, shifted by the day's wet or dry state, plus a first-order autoregressive
// anomaly with the month's standard deviation. The normals run smoothly through the year and
// keep each month's mean; radiation stays between an overcast floor and a clear-sky ceiling of
// the latitude and day. Dew point and wind are the normals of their monthly means.
class WeatherGenerator {
public:
    // Lag-one autocorrelation of the daily anomalies.
    static constexpr double kMaxTempPersistence = 0.65;
    static constexpr double kMinTempPersistence = 0.50;
    static constexpr double kRadiationPersistence = 0.30;
    // Wet-day mean minus dry-day mean, in standard deviations of the month.
    static constexpr double kMaxTempWetShift = -1.0;
    static constexpr double kMinTempWetShift = 0.0;
    static constexpr double kRadiationWetShift = -1.3;
    // Bounds of daily radiation, as shares of the radiation at the top of the atmosphere.
    static constexpr double kOvercastShare = 0.05;
    static constexpr double kClearSkyShare = 0.80;
    static constexpr double kWetDayThreshold = 0.01; // inches

    // Throws InputError when a month's mean radiation lies outside the radiation bounds at the
    // latitude (degrees, north positive).
    WeatherGenerator(const ClimateStatistics& statistics, double latitude);

    // Every day of the year; the same year and seed give the same days.
    std::vector<GeneratedDay> generateYear(int year, std::uint64_t seed) const;

    // Radiation at the top of the atmosphere on a day of the year, Langley per day.
    static double extraterrestrialRadiation(double latitude, int dayOfYear);

private:
    // The climatic normals of each day of a year of one length.
    struct YearNormals {
        std::vector<int> month;           // 1 = January
        std::vector<double> maxTemp;      // degrees F
        std::vector<double> minTemp;      // degrees F
        std::vector<double> radiation;    // Langley per day, before the bounds
        std::vector<double> lowest;       // Langley per day
        std::vector<double> highest;      // Langley per day
        std::vector<double> dewPoint;     // degrees F
        std::vector<double> wind;         // miles per day
        std::array<double, 12> maxTempSd; // degrees F, of the anomaly
        std::array<double, 12> minTempSd; // degrees F
        std::vector<double> radiationSd;  // Langley per day, of the anomaly before the bounds
    };

    YearNormals buildNormals(int sampleYear) const;
    const YearNormals& normals(int year) const;
    double wetFraction(int month) const;

    ClimateStatistics statistics_;
    double latitude_; // degrees
    YearNormals commonYear_;
    YearNormals leapYear_;
};

} // namespace tavo
