#include "weather/Weather.hpp"

#include "weather/WeatherRecordCheck.hpp"

#include <memory>

namespace tavo {

Weather::Weather(const Clock& clock, const PhysicalConstants& constants, double latitude,
                 double co2Concentration, const WeatherSeason& season, WarningLog& warnings)
    : co2Concentration_(co2Concentration), clock_(clock),
      table_(constants, latitude, clock.timeStep()) {
    // The files are read with their own day count: lastDay stays before the start day, so that
    // the start day is prepared below.
    lastDay_ = season.startDay - 1;
    int lastDayRead = lastDay_;
    loadResult_ = table_.load(
        season.firstFile, season.firstName, season.secondFile, season.secondName, season.startDay,
        season.emergenceDay, season.endDay, lastDayRead,
        [&warnings](std::string_view text) { warnings.addWarning(text); },
        [latitude](const WeatherRecord& record, const std::string& file) {
            WeatherRecordCheck::check(record, file, latitude);
        });
    if (loadResult_ != 0)
        return;
    // The start day is prepared now, for the objects built after the weather; the first pass of
    // the main loop prepares it again.
    update(season.startDay, true, false);
    lastDay_ = 0;
    current_.reset();
}

void Weather::update(int day, bool firstPass, bool emerged) {
    if (day > lastDay_) {
        hours_.clear();
        table_.prepareDay(day, firstPass, emerged);
        lastDay_ = day;
        // One temperature per pass the clock makes in a day: it starts a new day once its
        // hour reaches 24.
        const double timeStep = clock_.timeStep();
        for (double t = 0.0; t < 24.0; t += timeStep)
            hours_.push_back(table_.temperatureAt(t));
        current_ = 0;
    } else if (current_ && *current_ + 1 < hours_.size()) {
        ++*current_;
    }
    airTemperature_ = current_ ? hours_[*current_] : 0.0;
}

double Weather::radiation(double hour) const {
    const double timeStep = clock_.timeStep();
    if (timeStep == 24.0)
        return table_.radiation(clock_.dayOfYear()) / 86400.0;
    return table_.hourlyRadiation(hour + timeStep / 2.0);
}

double Weather::longwaveLoss() const {
    return (100.0 - airTemperature_) * 0.0016 * clearness() * 697.6;
}

double Weather::saturationVaporPressure() const {
    return table_.saturationVaporPressure(clock_.hour());
}

double Weather::actualVaporPressure() const {
    const Clock& clock = clock_;
    return table_.actualVaporPressure(clock.dayOfYear(), clock.hour());
}

double Weather::vaporPressureDeficit() const {
    const Clock& clock = clock_;
    return table_.vaporPressureDeficit(clock.dayOfYear(), clock.hour());
}

double Weather::saturationSlope() const { return table_.saturationSlope(clock_.hour()); }

} // namespace tavo
