#include "weather/Weather.hpp"

#include "hub/Simulation.hpp"
#include "weather/WeatherRecordCheck.hpp"

#include <memory>

namespace tavo {

Weather::Weather(Simulation& simulation, double co2Concentration)
    : co2Concentration_(co2Concentration), simulation_(simulation),
      table_(simulation.constants(), simulation.field().latitude(), simulation.clock().timeStep()) {
    const RunList& files = simulation.runList();
    // The files are read with their own day count: lastDay stays before the start day, so that
    // the start day is prepared below.
    lastDay_ = simulation.startDay() - 1;
    int lastDayRead = lastDay_;
    const int result = table_.load(
        simulation.resolve(files.weatherFile()), files.weatherFile(),
        simulation.resolve(files.secondWeatherFile()), files.secondWeatherFile(),
        simulation.startDay(), simulation.emergenceDay(), simulation.endDay(), lastDayRead,
        [&simulation](std::string_view text) { simulation.addWarning(text); },
        [latitude = simulation.field().latitude()](const WeatherRecord& record,
                                                   const std::string& file) {
            WeatherRecordCheck::check(record, file, latitude);
        });
    if (result != 0) {
        simulation.setResult(result);
        return;
    }
    // The start day is prepared now, for the objects built after the weather; the first pass of
    // the main loop prepares it again.
    update(simulation.startDay());
    lastDay_ = 0;
    current_ = &detached_;
}

void Weather::update(int day) {
    if (day > lastDay_) {
        hours_.clear();
        table_.prepareDay(day, simulation_.firstPass(), simulation_.emerged());
        lastDay_ = day;
        // One temperature per pass the clock makes in a day: it starts a new day once its
        // hour reaches 24.
        const double timeStep = simulation_.clock().timeStep();
        for (double t = 0.0; t < 24.0; t += timeStep)
            hours_.append(std::make_unique<HourlyTemperature>(table_.temperatureAt(t)));
        current_ = static_cast<const HourlyTemperature*>(hours_.head());
    } else if (current_->next() != nullptr) {
        current_ = static_cast<const HourlyTemperature*>(current_->next());
    }
    airTemperature_ = current_->temperature();
}

double Weather::radiation(double hour) const {
    const double timeStep = simulation_.clock().timeStep();
    if (timeStep == 24.0)
        return table_.radiation(simulation_.clock().dayOfYear()) / 86400.0;
    return table_.hourlyRadiation(hour + timeStep / 2.0);
}

double Weather::longwaveLoss() const {
    return (100.0 - airTemperature_) * 0.0016 * clearness() * 697.6;
}

double Weather::saturationVaporPressure() const {
    return table_.saturationVaporPressure(simulation_.clock().hour());
}

double Weather::actualVaporPressure() const {
    const Clock& clock = simulation_.clock();
    return table_.actualVaporPressure(clock.dayOfYear(), clock.hour());
}

double Weather::vaporPressureDeficit() const {
    const Clock& clock = simulation_.clock();
    return table_.vaporPressureDeficit(clock.dayOfYear(), clock.hour());
}

double Weather::saturationSlope() const {
    return table_.saturationSlope(simulation_.clock().hour());
}

} // namespace tavo
