#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace tavo {

// Statistics of the daily weather of one calendar month at a site, in field units.
struct MonthlyClimate {
    double maxTempMean = 0.0;       // degrees F
    double maxTempSd = 0.0;         // degrees F
    double minTempMean = 0.0;       // degrees F
    double minTempSd = 0.0;         // degrees F
    double radiationMean = 0.0;     // Langley per day
    double radiationSd = 0.0;       // Langley per day
    double rainPerMonth = 0.0;      // inches
    double wetDayFraction = 0.0;    // share of days with at least 0.01 inch
    double wetAfterWet = 0.0;       // probability of a wet day after a wet day
    double wetAfterDry = 0.0;       // probability of a wet day after a dry day
    double rainPerWetDayMean = 0.0; // inches
    double rainPerWetDaySd = 0.0;   // inches
    double dewPointMean = 0.0;      // degrees F
    double windMean = 0.0;          // miles per day
    int line = 0;                   // line of the statistics file the month came from
};

// The twelve months of a site's climate statistics, read from a CSV file with a header line of
// column names and one line per month, months 1 to 12 in order.
class ClimateStatistics {
public:
    // Throws InputError naming the file, the line and what was expected.
    static ClimateStatistics load(const std::filesystem::path& path);

    const MonthlyClimate& month(int month) const { return months_[month - 1]; } // 1 = January
    const std::string& fileName() const { return fileName_; }

private:
    std::array<MonthlyClimate, 12> months_{};
    std::string fileName_;
};

} // namespace tavo
