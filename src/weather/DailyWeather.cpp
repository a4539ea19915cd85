#include "weather/DailyWeather.hpp"

#include "run/InputError.hpp"
#include "run/ModelStop.hpp"
#include "run/TokenReader.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace tavo {

namespace {

constexpr double kKilometresPerMile = 1.6093;
// Air temperatures beyond the records measured on Earth, with a margin: the vapour pressure
// curve has its pole at -395 F, and far above the records the soil's evaporation goes to NaN.
constexpr double kLowestTemperatureF = -130.0;
constexpr double kHighestTemperatureF = 140.0;
// What a day's record may hold besides its temperatures.
constexpr double kMaxRadiation = 2000.0; // Langley/day
constexpr double kMaxRain = 100.0;       // inches
constexpr double kMaxWindRun = 5000.0;   // miles/day

// The whitespace-separated tokens of one line.
void splitTokens(const std::string& line, std::vector<std::string_view>& tokens) {
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i > start)
            tokens.emplace_back(line.data() + start, i - start);
    }
}

HumiditySwitch parseHumiditySwitch(std::string_view token) {
    if (token == "wet_and_dry_bulb")
        return HumiditySwitch::WetAndDryBulb;
    if (token == "dew_point")
        return HumiditySwitch::DewPoint;
    if (token == "relative_humidity")
        return HumiditySwitch::RelativeHumidity;
    if (token == "no_data")
        return HumiditySwitch::NoData;
    return HumiditySwitch::Unrecognised;
}

} // namespace

DailyWeather::DailyWeather(const PhysicalConstants& constants, double latitude, double timeStep)
    : constants_(constants), latitude_(latitude), timeStep_(timeStep) {
    humiditySwitch_.fill(HumiditySwitch::Unrecognised);
}

int DailyWeather::load(const std::filesystem::path& firstFile, const std::string& firstName,
                       const std::filesystem::path& secondFile, const std::string& secondName,
                       int startDay, int emergenceDay, int endDay, int& lastDay,
                       const WarningSink& warn) {
    lastDay = startDay - 1;
    if (!readFile(firstFile, firstName, lastDay, emergenceDay, endDay, warn))
        return (lastDay + 1) * 256 + 1;
    if (lastDay < endDay) {
        if (!readFile(secondFile, secondName, lastDay, emergenceDay, endDay, warn) ||
            lastDay < endDay)
            return (lastDay + 1) * 256 + 2;
    }
    return 0;
}

bool DailyWeather::readFile(const std::filesystem::path& path, const std::string& displayName,
                            int& lastDay, int emergenceDay, int endDay, const WarningSink& warn) {
    std::error_code error;
    if (displayName.empty() || std::filesystem::is_directory(path, error))
        return false;
    std::ifstream in(path);
    if (!in)
        return false;

    std::string line;
    std::vector<std::string_view> tokens;
    int lineNumber = 0;
    // The next line that holds a token; false at the end of the file.
    const auto nextLine = [&]() {
        while (std::getline(in, line)) {
            ++lineNumber;
            splitTokens(line, tokens);
            if (!tokens.empty())
                return true;
        }
        return false;
    };

    // Header: the humidity switch; the rest of the line describes the site.
    if (!nextLine())
        throwInputError(displayName, 0,
                        "expected the humidity switch (wet_and_dry_bulb, dew_point, "
                        "relative_humidity or no_data), found an empty file");
    const HumiditySwitch humidity = parseHumiditySwitch(tokens.front());
    if (humidity == HumiditySwitch::Unrecognised)
        warn("humidity switch incorrectly defined");

    while (lastDay <= endDay && nextLine()) {
        const std::optional<int> dayRead = parseInt(tokens[0]);
        if (!dayRead)
            throwInputError(displayName, lineNumber,
                            "expected the day of year as a whole number, found \"" +
                                std::string(tokens[0]) + "\"");
        const int day = *dayRead;
        if (day <= lastDay)
            continue;
        if (tokens.size() < 2)
            throwInputError(displayName, lineNumber,
                            "expected the date after the day of year, found the end of the line");
        if (day != lastDay + 1)
            return false;
        if (day < 0 || day >= kWeatherDays)
            throwInputError(displayName, lineNumber,
                            "expected a day of year from 0 to " + std::to_string(kWeatherDays - 1) +
                                ", found " + std::to_string(day));

        // The value at a position of the record, in the unit of the file.
        const auto number = [&](std::size_t position, const char* what) {
            if (position >= tokens.size())
                throwInputError(displayName, lineNumber,
                                std::string("expected ") + what + ", found the end of the line");
            const std::optional<double> value = parseDouble(tokens[position]);
            if (!value)
                throwInputError(displayName, lineNumber,
                                std::string("expected ") + what + " as a number, found \"" +
                                    std::string(tokens[position]) + "\"");
            return *value;
        };
        // A value that the season uses, within what the file may hold.
        const auto ranged = [&](std::size_t position, const char* what, double low, double high) {
            const double value = number(position, what);
            if (!(value >= low && value <= high)) {
                std::ostringstream message;
                message << "expected " << what << " from " << low << " to " << high << ", found "
                        << value;
                throwInputError(displayName, lineNumber, message.str());
            }
            return value;
        };
        // A temperature of the record, in degrees F.
        const auto temperature = [&](std::size_t position, const char* what) {
            const double value = number(position, what);
            if (!(value >= kLowestTemperatureF && value <= kHighestTemperatureF)) {
                std::ostringstream message;
                message << "expected " << what << " from " << kLowestTemperatureF << " to "
                        << kHighestTemperatureF << " F, found " << value;
                throwInputError(displayName, lineNumber, message.str());
            }
            return value;
        };
        const auto d = static_cast<std::size_t>(day);
        radiationLy_[d] = ranged(2, "the solar radiation (Langley/day)", 0.0, kMaxRadiation);
        maxTempF_[d] = temperature(3, "the maximum temperature (F)");
        minTempF_[d] = temperature(4, "the minimum temperature (F)");
        rainInches_[d] = ranged(5, "the rain (inches)", 0.0, kMaxRain);
        windRaw_[d] = ranged(6, "the wind run (miles/day)", 0.0, kMaxWindRun);
        humiditySwitch_[d] = humidity;
        humidityFirst_[d] = 0.0;
        humiditySecond_[d] = 0.0;
        switch (humidity) {
        case HumiditySwitch::WetAndDryBulb:
            humidityFirst_[d] = fahrenheitToCelsius(temperature(7, "the wet-bulb temperature (F)"));
            humiditySecond_[d] =
                fahrenheitToCelsius(temperature(8, "the dry-bulb temperature (F)"));
            break;
        case HumiditySwitch::DewPoint:
            number(7, "the wet-bulb temperature (F)");
            number(8, "the dry-bulb temperature (F)");
            humidityFirst_[d] = fahrenheitToCelsius(temperature(9, "the dew point (F)"));
            break;
        case HumiditySwitch::RelativeHumidity:
            number(7, "the wet-bulb temperature (F)");
            number(8, "the dry-bulb temperature (F)");
            number(9, "the dew point (F)");
            humidityFirst_[d] = ranged(10, "the relative humidity (%)", 0.0, 100.0);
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

        if (emergenceDay <= day && day <= endDay) {
            seasonRadiation_ += radiation_[d] * 1e-6;
            seasonRain_ += rainInches_[d];
        }
        lastDay = day;
    }
    return true;
}

void DailyWeather::prepareDay(int day, bool firstPass, bool emerged) {
    const double pi = kPi;
    const double degreesToRadians = constants_.degreesToRadians();

    // Solar declination.
    const double x = 0.01721 * day;
    const double declinationDegrees = 0.3964 + 3.631 * std::sin(x) - 22.97 * std::cos(x) +
                                      0.03838 * std::sin(2.0 * x) - 0.3885 * std::cos(2.0 * x) +
                                      0.07659 * std::sin(3.0 * x) - 0.1587 * std::cos(3.0 * x) +
                                      0.0 * std::sin(4.0 * x) - 0.01021 * std::cos(4.0 * x);
    declination_ = declinationDegrees * degreesToRadians;

    // Day length, sunrise and sunset.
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

    // Temperature curve. sunrise stays above 0 (7.6394 x pi < 24), so the night is never empty.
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
    dailyMeanTemperature_ =
        (dayMeanTemp_ * dayLength_ + (24.0 - dayLength_) * nightMeanTemp_) / 24.0;

    // Sky and radiation.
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

    // Degree-days above 60 F since emergence.
    if (emerged)
        degreeDays_ += std::max(0.0, (maxTempF(day) + minTempF(day)) / 2 - 60.0);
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
