#include "weather/DailyWeather.hpp"

#include "foundation/ModelStop.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tavo {

namespace {

constexpr double kKilometresPerMile = 1.6093;

} // namespace

DailyWeather::DailyWeather(const PhysicalConstants& constants, double latitude, double timeStep)
    : constants_(constants), latitude_(latitude), timeStep_(timeStep) {
    humiditySwitch_.fill(HumiditySwitch::Unrecognised);
}

int DailyWeather::load(const std::filesystem::path& firstFile, const std::string& firstName,
                       const std::filesystem::path& secondFile, const std::string& secondName,
                       int startDay, int emergenceDay, int endDay, int& lastDay,
                       const WarningSink& warn, const RecordCheck& check) {
    lastDay = startDay - 1;
    if (!loadFile(firstFile, firstName, lastDay, emergenceDay, endDay, warn, check))
        return (lastDay + 1) * 256 + 1;
    if (lastDay < endDay) {
        if (!loadFile(secondFile, secondName, lastDay, emergenceDay, endDay, warn, check) ||
            lastDay < endDay)
            return (lastDay + 1) * 256 + 2;
    }
    return 0;
}

bool DailyWeather::loadFile(const std::filesystem::path& path, const std::string& displayName,
                            int& lastDay, int emergenceDay, int endDay, const WarningSink& warn,
                            const RecordCheck& check) {
    const WeatherReader::Contents contents =
        WeatherReader::read(path, displayName, lastDay + 1, endDay, warn);
    for (const WeatherRecord& record : contents.records) {
        if (check)
            check(record, displayName);
        addRecord(record, emergenceDay, endDay);
        lastDay = record.day;
    }
    return contents.complete;
}

void DailyWeather::addRecord(const WeatherRecord& record, int emergenceDay, int endDay) {
    // The reader admits only days of the table.
    if (record.day < 0 || record.day >= kWeatherDays)
        return;
    const auto d = static_cast<std::size_t>(record.day);
    radiationLy_[d] = record.radiation;
    maxTempF_[d] = record.maxTemperature;
    minTempF_[d] = record.minTemperature;
    rainInches_[d] = record.rain;
    windRaw_[d] = record.windRun;
    humiditySwitch_[d] = record.humidity;
    humidityFirst_[d] = 0.0;
    humiditySecond_[d] = 0.0;
    switch (record.humidity) {
    case HumiditySwitch::WetAndDryBulb:
        humidityFirst_[d] = fahrenheitToCelsius(record.humidityFirst);
        humiditySecond_[d] = fahrenheitToCelsius(record.humiditySecond);
        break;
    case HumiditySwitch::DewPoint:
        humidityFirst_[d] = fahrenheitToCelsius(record.humidityFirst);
        break;
    case HumiditySwitch::RelativeHumidity:
        humidityFirst_[d] = record.humidityFirst;
        break;
    case HumiditySwitch::NoData:
    case HumiditySwitch::Unrecognised:
        break;
    }

    maxTemp_[d] = fahrenheitToCelsius(maxTempF_[d]);
    minTemp_[d] = fahrenheitToCelsius(minTempF_[d]);
    radiation_[d] = radiationLy_[d] * constants_.langleyFactor();
    rainCm_[d] = rainInches_[d] * kInchesToCm;
    windKmh_[d] = windRaw_[d] * kKilometresPerMile / 24.0;

    if (emergenceDay <= record.day && record.day <= endDay) {
        seasonRadiation_ += radiation_[d] * 1e-6;
        seasonRain_ += rainInches_[d];
    }
}

void DailyWeather::prepareDay(int day, bool firstPass, bool emerged) {
    updateSunCourse(day);
    const double noonRadiation = updateTemperatureCurve(day, firstPass);
    updateSky(day, firstPass, noonRadiation);

    // Degree-days above 60 F since emergence.
    if (emerged)
        degreeDays_ += std::max(0.0, (maxTempF(day) + minTempF(day)) / 2 - 60.0);
}

// Solar declination, day length, sunrise and sunset.
void DailyWeather::updateSunCourse(int day) {
    const double degreesToRadians = constants_.degreesToRadians();

    const double x = 0.01721 * day;
    const double declinationDegrees = 0.3964 + 3.631 * std::sin(x) - 22.97 * std::cos(x) +
                                      0.03838 * std::sin(2.0 * x) - 0.3885 * std::cos(2.0 * x) +
                                      0.07659 * std::sin(3.0 * x) - 0.1587 * std::cos(3.0 * x) +
                                      0.0 * std::sin(4.0 * x) - 0.01021 * std::cos(4.0 * x);
    declination_ = declinationDegrees * degreesToRadians;

    const double phi = latitude_ * degreesToRadians;
    double cosineArgument = (-0.014544 - std::sin(phi) * std::sin(declination_)) /
                            (std::cos(phi) * std::cos(declination_));
    // Where the sun does not set (or rise) that day the day lasts 24 (or 0) hours.
    if (!(cosineArgument >= -1.0))
        cosineArgument = -1.0;
    else if (cosineArgument > 1.0)
        cosineArgument = 1.0;
    dayLength_ = 7.6394 * std::acos(cosineArgument);
    sunrise_ = 12.0 - dayLength_ / 2.0;
    sunset_ = 24.0 - sunrise_;
}

// The air-temperature curve of the day (a sine from sunrise to sunset) and of the night before
// and after it, and the day's mean temperatures. Returns the solar radiation at noon.
double DailyWeather::updateTemperatureCurve(int day, bool firstPass) {
    const double pi = kPi;
    // sunrise stays above 0 (7.6394 x pi < 24), so the night is never empty.
    const double tx = maxTemp(day);
    const double tn = minTemp(day);
    const double tn1 = minTemp(day + 1);
    dayMinTemp_ = tn;
    nextMinTemp_ = tn1;
    prevSunsetTemp_ = firstPass ? (tx + tn) / 2.0 : sunsetTemp_;
    peakRadiation_ = dayLength_ > 0.0 ? radiation(day) * pi / (2.0 * dayLength_) : 0.0;
    const double noonRadiation = hourlyRadiation(12.0);
    // Without sun at noon the maximum comes at noon; the ratio stays a sine's value.
    double ratio = 1.0;
    if (noonRadiation > 0.0) {
        ratio = tx / (0.0945 - 8.06e-05 * noonRadiation + 0.000677 * tx) / noonRadiation;
        if (!(ratio <= 1.0))
            ratio = 1.0;
        else if (ratio < -1.0)
            ratio = -1.0;
    }
    const double timeToMaximum = (pi - std::asin(ratio)) * dayLength_ / pi; // hours after sunrise
    amplitude_ = (tx - tn) / 2.0;
    phase_ = 1.5 * pi;
    // A day without sunrise has no daytime curve.
    if (dayLength_ > 0.0) {
        omega_ = pi / timeToMaximum;
        dayMeanTemp_ = tn + amplitude_ * (1.0 - std::cos(omega_ * dayLength_ + phase_) *
                                                    timeToMaximum / pi / dayLength_);
    } else {
        omega_ = 0.0;
        dayMeanTemp_ = tn;
    }
    sunsetTemp_ = tn + amplitude_ * (std::sin(omega_ * dayLength_ + phase_) + 1.0);

    updateNightCurves(tn, tn1);
    dailyMeanTemperature_ =
        (dayMeanTemp_ * dayLength_ + (24.0 - dayLength_) * nightMeanTemp_) / 24.0;
    return noonRadiation;
}

// The night before sunrise runs from the previous sunset temperature to tn, the evening after
// sunset to the next day's minimum tn1: exponential where the temperature falls, linear where it
// rises.
void DailyWeather::updateNightCurves(double tn, double tn1) {
    tau_ = 5.0;
    nightExponential_ = tn < prevSunsetTemp_;
    if (nightExponential_) {
        nightA_ = prevSunsetTemp_ - tn + tau_;
        nightB_ = std::log(nightA_ / tau_) / (2.0 * sunrise_);
    } else {
        nightSlope_ = (tn - prevSunsetTemp_) / (2.0 * sunrise_);
    }
    eveningExponential_ = tn1 < sunsetTemp_;
    if (eveningExponential_) {
        eveningA_ = sunsetTemp_ - tn1 + tau_;
        eveningB_ = std::log(eveningA_ / tau_) / (2.0 * sunrise_);
        nightMeanTemp_ = (tn1 - tau_) - (tn1 - sunsetTemp_) / std::log(eveningA_ / tau_);
    } else {
        eveningSlope_ = (tn1 - sunsetTemp_) / (2.0 * sunrise_);
        nightMeanTemp_ = (sunsetTemp_ + tn1) / 2.0;
    }
}

// The sky: atmospheric transmissivity, the clearness at noon, the running radiation index and
// the peak radiation of the hourly curve.
void DailyWeather::updateSky(int day, bool firstPass, double noonRadiation) {
    const double pi = kPi;
    const double degreesToRadians = constants_.degreesToRadians();
    const double phi = latitude_ * degreesToRadians;

    if (day < 145) {
        transmissivity_ = (latitude_ * 5.25e-05 - 0.0001) * (145.0 - day) + 0.68;
    } else if (day <= 237) {
        transmissivity_ = 0.68;
    } else {
        const double slope =
            latitude_ <= 30.0 ? latitude_ * 5.5e-05 - 0.0001 : latitude_ * 3e-05 + 0.00065;
        transmissivity_ = 0.68 + (day - 237) * slope;
    }
    const double cosZenith =
        std::sin(phi) * std::sin(declination_) + std::cos(phi) * std::cos(declination_); // at noon
    const double e = 1.0 + 0.01674 * std::sin((day - 93.5) * 0.9865 * degreesToRadians);
    const double extraterrestrial = 1325.4 * cosZenith / (e * e);
    if (transmissivity_ < 0.0) {
        std::ostringstream message;
        message << "the atmospheric transmissivity of day " << day << " comes out negative ("
                << transmissivity_ << " at latitude " << latitude_
                << " degrees): the hourly weather cannot be derived";
        throw ModelStop(message.str());
    }
    // With the sun at or below the horizon at noon there is no clear-sky reference: the sky
    // counts as clear when radiation came at noon all the same, as overcast otherwise.
    const double clearSkyNoon =
        cosZenith > 0.0 ? (std::pow(transmissivity_, 1.0 / cosZenith) + 0.93 - 0.02 / cosZenith) *
                              extraterrestrial * 0.5
                        : 0.0;
    if (clearSkyNoon > 0.0)
        clearness_ = std::min(noonRadiation / clearSkyNoon, 1.0);
    else
        clearness_ = noonRadiation > 0.0 ? 1.0 : 0.0;
    // A day without sun adds no light to the running index.
    if (firstPass)
        radiationIndex_ = dayLength_ > 0.0 ? radiation(day) * 0.000125 / dayLength_ : 0.0;
    else
        radiationIndex_ = radiationIndex_ * 6.0 / 7.0 +
                          (dayLength_ > 0.0 ? radiation(day) * 1.7857e-05 / dayLength_ : 0.0);
    peakRadiation_ = dayLength_ > 0.0 ? radiation(day) * pi / (2.0 * dayLength_) : 0.0;
}

double DailyWeather::temperatureAt(double hour) const {
    if (timeStep_ == 24.0)
        return dailyMeanTemperature_;
    return curveTemperature(hour + timeStep_ / 2.0);
}

double DailyWeather::curveTemperature(double t) const {
    if (t >= sunrise_ && t <= sunset_)
        return dayMinTemp_ + amplitude_ * (std::sin(omega_ * (t - sunrise_) + phase_) + 1.0);
    if (t < sunrise_) {
        if (nightExponential_)
            return dayMinTemp_ - tau_ + nightA_ / std::exp(nightB_ * (t + sunrise_));
        return prevSunsetTemp_ + nightSlope_ * (t + sunrise_);
    }
    if (eveningExponential_)
        return nextMinTemp_ - tau_ + eveningA_ / std::exp(eveningB_ * (t - sunset_));
    return sunsetTemp_ + eveningSlope_ * (t - sunset_);
}

double DailyWeather::hourlyRadiation(double t) const {
    if (t <= sunrise_ || t >= sunset_)
        return 0.0;
    return peakRadiation_ * std::sin(kPi * (t - sunrise_) / dayLength_) / 3600.0;
}

double DailyWeather::saturationPressure(double temperature) {
    return 0.61 * std::exp(17.27 * temperature / (temperature + 237.3));
}

double DailyWeather::saturationVaporPressure(double hour) const {
    return saturationPressure(temperatureAt(hour));
}

double DailyWeather::actualVaporPressure(int day, double hour) const {
    const double h1 = at(humidityFirst_, day);
    const double h2 = at(humiditySecond_, day);
    switch (humiditySwitch(day)) {
    case HumiditySwitch::WetAndDryBulb:
        return saturationPressure(h1) - 0.0658 * (h2 - h1);
    case HumiditySwitch::DewPoint:
        return saturationPressure(h1);
    case HumiditySwitch::RelativeHumidity:
        return saturationPressure(temperatureAt(hour)) * h1 / 100.0;
    case HumiditySwitch::NoData:
        return saturationPressure(minTemp(day));
    case HumiditySwitch::Unrecognised:
        break;
    }
    return -1.0;
}

double DailyWeather::vaporPressureDeficit(int day, double hour) const {
    const double deficit = saturationVaporPressure(hour) - actualVaporPressure(day, hour);
    return deficit > 0.0001 ? deficit : 0.0001;
}

double DailyWeather::saturationSlope(double hour) const {
    const double temperature = temperatureAt(hour);
    return saturationPressure(temperature + 1.0) - saturationPressure(temperature);
}

std::pair<double, double> DailyWeather::humidity(int day) const {
    return {at(humidityFirst_, day), at(humiditySecond_, day)};
}

HumiditySwitch DailyWeather::humiditySwitch(int day) const {
    return day >= 0 && day < kWeatherDays ? humiditySwitch_[static_cast<std::size_t>(day)]
                                          : HumiditySwitch::Unrecognised;
}

} // namespace tavo
