#include "weather/DailyWeather.hpp"

#include "foundation/ModelStop.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tavo {

namespace {

constexpr double kKilometresPerMile = 1.6093;
constexpr double kHoursPerDay = 24.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kMegajoulesPerJoule = 1e-6;
// A missing day's result code: the first missing day x 256 + the number of the file.
constexpr int kMissingDayCode = 256;
// Degree-days count the mean temperature above 60 F.
constexpr double kDegreeDayBase = 60.0; // degrees F

// The solar declination (degrees) as a Fourier series in the day of year: the day's angle
// (radians per day) and the series' constant, sine and cosine coefficients of orders 1 to 4.
constexpr double kDeclinationDayAngle = 0.01721; // radians per day
constexpr double kDeclinationMean = 0.3964;
constexpr double kDeclinationSine[] = {3.631, 0.03838, 0.07659, 0.0};
constexpr double kDeclinationCosine[] = {22.97, 0.3885, 0.1587, 0.01021}; // subtracted
// The sun's elevation at sunrise and sunset as a sine (the refraction and the disc).
constexpr double kSunriseElevationSine = -0.014544;
// Hours of daylight per radian of the hour angle at sunset (24 / pi).
constexpr double kDayLengthPerHourAngle = 7.6394; // hours
constexpr double kSolarNoon = 12.0;               // hours

// The hour of the day's maximum temperature from the noon radiation: the ratio's denominator.
constexpr double kMaximumRatioConstant = 0.0945;
constexpr double kMaximumRatioRadiation = 8.06e-05;   // per W/m2
constexpr double kMaximumRatioTemperature = 0.000677; // per degree C
// The day's sine starts at its minimum at sunrise: a phase of three quarters of a turn, in pi.
constexpr double kDayPhaseInPi = 1.5;
// The offset of the exponential night curves below the minimum temperature.
constexpr double kNightCurveOffset = 5.0; // degrees C

// The atmospheric transmissivity through the year: constant over the summer days, changing
// with the latitude before and after them.
constexpr int kSummerFirstDay = 145;
constexpr int kSummerLastDay = 237;
constexpr double kSummerTransmissivity = 0.68;
constexpr double kSpringSlopePerDegree = 5.25e-05; // per day and degree of latitude
constexpr double kSpringSlopeOffset = 0.0001;      // per day
constexpr double kAutumnLowLatitude = 30.0;        // degrees
constexpr double kAutumnLowSlopePerDegree = 5.5e-05;
constexpr double kAutumnLowSlopeOffset = 0.0001;
constexpr double kAutumnHighSlopePerDegree = 3e-05;
constexpr double kAutumnHighSlopeOffset = 0.00065;
// The earth's orbit: the eccentricity term of the sun's distance, the day of the phase and the
// orbit's degrees per day; the solar constant at the mean distance.
constexpr double kOrbitEccentricity = 0.01674;
constexpr double kOrbitPhaseDay = 93.5;
constexpr double kOrbitDegreesPerDay = 0.9865;
constexpr double kSolarConstant = 1325.4; // W/m2
// The clear-sky noon radiation: the diffuse share's constant and air-mass term, and the factor
// of the whole.
constexpr double kClearSkyDiffuse = 0.93;
constexpr double kClearSkyAirMass = 0.02;
constexpr double kClearSkyFactor = 0.5;
// The radiation index: a week's running mean of the radiation per hour of daylight; the first
// day's factor, the weekly factor of each later day.
constexpr double kRadiationIndexDays = 7.0;
constexpr double kFirstRadiationIndexFactor = 0.000125;
constexpr double kRadiationIndexFactor = 1.7857e-05;

// Saturation vapour pressure (kPa) by the Tetens formula.
constexpr double kTetensPressure = 0.61; // kPa
constexpr double kTetensSlope = 17.27;
constexpr double kTetensTemperature = 237.3;     // degrees C
constexpr double kPsychrometerConstant = 0.0658; // kPa per degree C
constexpr double kPercent = 100.0;
constexpr double kMinimumDeficit = 0.0001; // kPa

} // namespace

DailyWeather::DailyWeather(const PhysicalConstants& constants, double latitude, double timeStep)
    : constants_(constants), parameters_{latitude, timeStep} {
    records_.humiditySwitch.fill(HumiditySwitch::Unrecognised);
}

int DailyWeather::load(const std::filesystem::path& firstFile, const std::string& firstName,
                       const std::filesystem::path& secondFile, const std::string& secondName,
                       int startDay, int emergenceDay, int endDay, int& lastDay,
                       const WarningSink& warn, const RecordCheck& check) {
    lastDay = startDay - 1;
    if (!loadFile(firstFile, firstName, lastDay, emergenceDay, endDay, warn, check))
        return (lastDay + 1) * kMissingDayCode + 1;
    if (lastDay < endDay) {
        if (!loadFile(secondFile, secondName, lastDay, emergenceDay, endDay, warn, check) ||
            lastDay < endDay)
            return (lastDay + 1) * kMissingDayCode + 2;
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
    DayRecords& r = records_;
    r.radiationLy[d] = record.radiation;
    r.maxTempF[d] = record.maxTemperature;
    r.minTempF[d] = record.minTemperature;
    r.rainInches[d] = record.rain;
    r.windRaw[d] = record.windRun;
    r.humiditySwitch[d] = record.humidity;
    r.humidityFirst[d] = 0.0;
    r.humiditySecond[d] = 0.0;
    switch (record.humidity) {
    case HumiditySwitch::WetAndDryBulb:
        r.humidityFirst[d] = fahrenheitToCelsius(record.humidityFirst);
        r.humiditySecond[d] = fahrenheitToCelsius(record.humiditySecond);
        break;
    case HumiditySwitch::DewPoint:
        r.humidityFirst[d] = fahrenheitToCelsius(record.humidityFirst);
        break;
    case HumiditySwitch::RelativeHumidity:
        r.humidityFirst[d] = record.humidityFirst;
        break;
    case HumiditySwitch::NoData:
    case HumiditySwitch::Unrecognised:
        break;
    }

    r.maxTemp[d] = fahrenheitToCelsius(r.maxTempF[d]);
    r.minTemp[d] = fahrenheitToCelsius(r.minTempF[d]);
    r.radiation[d] = r.radiationLy[d] * constants_.langleyFactor();
    r.rainCm[d] = r.rainInches[d] * kInchesToCm;
    r.windKmh[d] = r.windRaw[d] * kKilometresPerMile / kHoursPerDay;

    if (emergenceDay <= record.day && record.day <= endDay) {
        r.seasonRadiation += r.radiation[d] * kMegajoulesPerJoule;
        r.seasonRain += r.rainInches[d];
    }
}

void DailyWeather::prepareDay(int day, bool firstPass, bool emerged) {
    updateSunCourse(day);
    const double noonRadiation = updateTemperatureCurve(day, firstPass);
    updateSky(day, firstPass, noonRadiation);

    // Degree-days above 60 F since emergence.
    if (emerged)
        state_.degreeDays += std::max(0.0, (maxTempF(day) + minTempF(day)) / 2 - kDegreeDayBase);
}

// Solar declination, day length, sunrise and sunset.
void DailyWeather::updateSunCourse(int day) {
    const double degreesToRadians = constants_.degreesToRadians();

    const double x = kDeclinationDayAngle * day;
    const double* a = kDeclinationSine;
    const double* b = kDeclinationCosine;
    const double declinationDegrees = kDeclinationMean + a[0] * std::sin(x) - b[0] * std::cos(x) +
                                      a[1] * std::sin(2.0 * x) - b[1] * std::cos(2.0 * x) +
                                      a[2] * std::sin(3.0 * x) - b[2] * std::cos(3.0 * x) +
                                      a[3] * std::sin(4.0 * x) - b[3] * std::cos(4.0 * x);
    day_.declination = declinationDegrees * degreesToRadians;

    const double phi = parameters_.latitude * degreesToRadians;
    double cosineArgument = (kSunriseElevationSine - std::sin(phi) * std::sin(day_.declination)) /
                            (std::cos(phi) * std::cos(day_.declination));
    // Where the sun does not set (or rise) that day the day lasts 24 (or 0) hours.
    if (!(cosineArgument >= -1.0))
        cosineArgument = -1.0;
    else if (cosineArgument > 1.0)
        cosineArgument = 1.0;
    day_.dayLength = kDayLengthPerHourAngle * std::acos(cosineArgument);
    day_.sunrise = kSolarNoon - day_.dayLength / 2.0;
    day_.sunset = kHoursPerDay - day_.sunrise;
}

// The air-temperature curve of the day (a sine from sunrise to sunset) and of the night before
// and after it, and the day's mean temperatures. Returns the solar radiation at noon.
double DailyWeather::updateTemperatureCurve(int day, bool firstPass) {
    const double pi = kPi;
    // sunrise stays above 0 (7.6394 x pi < 24), so the night is never empty.
    DayValues& v = day_;
    const double tx = maxTemp(day);
    const double tn = minTemp(day);
    const double tn1 = minTemp(day + 1);
    v.dayMinTemp = tn;
    v.nextMinTemp = tn1;
    v.prevSunsetTemp = firstPass ? (tx + tn) / 2.0 : state_.sunsetTemp;
    v.peakRadiation = v.dayLength > 0.0 ? radiation(day) * pi / (2.0 * v.dayLength) : 0.0;
    const double noonRadiation = hourlyRadiation(kSolarNoon);
    // Without sun at noon the maximum comes at noon; the ratio stays a sine's value.
    double ratio = 1.0;
    if (noonRadiation > 0.0) {
        ratio = tx /
                (kMaximumRatioConstant - kMaximumRatioRadiation * noonRadiation +
                 kMaximumRatioTemperature * tx) /
                noonRadiation;
        if (!(ratio <= 1.0))
            ratio = 1.0;
        else if (ratio < -1.0)
            ratio = -1.0;
    }
    const double timeToMaximum = (pi - std::asin(ratio)) * v.dayLength / pi; // after sunrise, h
    v.amplitude = (tx - tn) / 2.0;
    v.phase = kDayPhaseInPi * pi;
    // A day without sunrise has no daytime curve.
    if (v.dayLength > 0.0) {
        v.omega = pi / timeToMaximum;
        v.dayMeanTemp = tn + v.amplitude * (1.0 - std::cos(v.omega * v.dayLength + v.phase) *
                                                      timeToMaximum / pi / v.dayLength);
    } else {
        v.omega = 0.0;
        v.dayMeanTemp = tn;
    }
    state_.sunsetTemp = tn + v.amplitude * (std::sin(v.omega * v.dayLength + v.phase) + 1.0);

    updateNightCurves(tn, tn1);
    v.dailyMeanTemperature =
        (v.dayMeanTemp * v.dayLength + (kHoursPerDay - v.dayLength) * v.nightMeanTemp) /
        kHoursPerDay;
    return noonRadiation;
}

// The night before sunrise runs from the previous sunset temperature to tn, the evening after
// sunset to the next day's minimum tn1: exponential where the temperature falls, linear where it
// rises.
void DailyWeather::updateNightCurves(double tn, double tn1) {
    DayValues& v = day_;
    const double sunsetTemp = state_.sunsetTemp;
    v.tau = kNightCurveOffset;
    v.nightExponential = tn < v.prevSunsetTemp;
    if (v.nightExponential) {
        v.nightA = v.prevSunsetTemp - tn + v.tau;
        v.nightB = std::log(v.nightA / v.tau) / (2.0 * v.sunrise);
    } else {
        v.nightSlope = (tn - v.prevSunsetTemp) / (2.0 * v.sunrise);
    }
    v.eveningExponential = tn1 < sunsetTemp;
    if (v.eveningExponential) {
        v.eveningA = sunsetTemp - tn1 + v.tau;
        v.eveningB = std::log(v.eveningA / v.tau) / (2.0 * v.sunrise);
        v.nightMeanTemp = (tn1 - v.tau) - (tn1 - sunsetTemp) / std::log(v.eveningA / v.tau);
    } else {
        v.eveningSlope = (tn1 - sunsetTemp) / (2.0 * v.sunrise);
        v.nightMeanTemp = (sunsetTemp + tn1) / 2.0;
    }
}

// The sky: atmospheric transmissivity, the clearness at noon, the running radiation index and
// the peak radiation of the hourly curve.
void DailyWeather::updateSky(int day, bool firstPass, double noonRadiation) {
    const double pi = kPi;
    const double degreesToRadians = constants_.degreesToRadians();
    const double latitude = parameters_.latitude;
    const double phi = latitude * degreesToRadians;
    DayValues& v = day_;

    if (day < kSummerFirstDay) {
        v.transmissivity = (latitude * kSpringSlopePerDegree - kSpringSlopeOffset) *
                               (static_cast<double>(kSummerFirstDay) - day) +
                           kSummerTransmissivity;
    } else if (day <= kSummerLastDay) {
        v.transmissivity = kSummerTransmissivity;
    } else {
        const double slope = latitude <= kAutumnLowLatitude
                                 ? latitude * kAutumnLowSlopePerDegree - kAutumnLowSlopeOffset
                                 : latitude * kAutumnHighSlopePerDegree + kAutumnHighSlopeOffset;
        v.transmissivity = kSummerTransmissivity + (day - kSummerLastDay) * slope;
    }
    const double cosZenith = std::sin(phi) * std::sin(v.declination) +
                             std::cos(phi) * std::cos(v.declination); // at noon
    const double e = 1.0 + kOrbitEccentricity * std::sin((day - kOrbitPhaseDay) *
                                                         kOrbitDegreesPerDay * degreesToRadians);
    const double extraterrestrial = kSolarConstant * cosZenith / (e * e);
    if (v.transmissivity < 0.0) {
        std::ostringstream message;
        message << "the atmospheric transmissivity of day " << day << " comes out negative ("
                << v.transmissivity << " at latitude " << latitude
                << " degrees): the hourly weather cannot be derived";
        throw ModelStop(message.str());
    }
    // With the sun at or below the horizon at noon there is no clear-sky reference: the sky
    // counts as clear when radiation came at noon all the same, as overcast otherwise.
    const double clearSkyNoon = cosZenith > 0.0
                                    ? (std::pow(v.transmissivity, 1.0 / cosZenith) +
                                       kClearSkyDiffuse - kClearSkyAirMass / cosZenith) *
                                          extraterrestrial * kClearSkyFactor
                                    : 0.0;
    if (clearSkyNoon > 0.0)
        v.clearness = std::min(noonRadiation / clearSkyNoon, 1.0);
    else
        v.clearness = noonRadiation > 0.0 ? 1.0 : 0.0;
    // A day without sun adds no light to the running index.
    const double dayLength = v.dayLength;
    if (firstPass)
        state_.radiationIndex =
            dayLength > 0.0 ? radiation(day) * kFirstRadiationIndexFactor / dayLength : 0.0;
    else
        state_.radiationIndex =
            state_.radiationIndex * (kRadiationIndexDays - 1.0) / kRadiationIndexDays +
            (dayLength > 0.0 ? radiation(day) * kRadiationIndexFactor / dayLength : 0.0);
    v.peakRadiation = dayLength > 0.0 ? radiation(day) * pi / (2.0 * dayLength) : 0.0;
}

double DailyWeather::temperatureAt(double hour) const {
    const double timeStep = parameters_.timeStep;
    if (timeStep == kHoursPerDay)
        return day_.dailyMeanTemperature;
    return curveTemperature(hour + timeStep / 2.0);
}

double DailyWeather::curveTemperature(double t) const {
    const DayValues& v = day_;
    if (t >= v.sunrise && t <= v.sunset)
        return v.dayMinTemp + v.amplitude * (std::sin(v.omega * (t - v.sunrise) + v.phase) + 1.0);
    if (t < v.sunrise) {
        if (v.nightExponential)
            return v.dayMinTemp - v.tau + v.nightA / std::exp(v.nightB * (t + v.sunrise));
        return v.prevSunsetTemp + v.nightSlope * (t + v.sunrise);
    }
    if (v.eveningExponential)
        return v.nextMinTemp - v.tau + v.eveningA / std::exp(v.eveningB * (t - v.sunset));
    return state_.sunsetTemp + v.eveningSlope * (t - v.sunset);
}

double DailyWeather::hourlyRadiation(double t) const {
    const DayValues& v = day_;
    if (t <= v.sunrise || t >= v.sunset)
        return 0.0;
    return v.peakRadiation * std::sin(kPi * (t - v.sunrise) / v.dayLength) / kSecondsPerHour;
}

double DailyWeather::saturationPressure(double temperature) {
    return kTetensPressure *
           std::exp(kTetensSlope * temperature / (temperature + kTetensTemperature));
}

double DailyWeather::saturationVaporPressure(double hour) const {
    return saturationPressure(temperatureAt(hour));
}

double DailyWeather::actualVaporPressure(int day, double hour) const {
    const double h1 = at(records_.humidityFirst, day);
    const double h2 = at(records_.humiditySecond, day);
    switch (humiditySwitch(day)) {
    case HumiditySwitch::WetAndDryBulb:
        return saturationPressure(h1) - kPsychrometerConstant * (h2 - h1);
    case HumiditySwitch::DewPoint:
        return saturationPressure(h1);
    case HumiditySwitch::RelativeHumidity:
        return saturationPressure(temperatureAt(hour)) * h1 / kPercent;
    case HumiditySwitch::NoData:
        return saturationPressure(minTemp(day));
    case HumiditySwitch::Unrecognised:
        break;
    }
    return -1.0;
}

double DailyWeather::vaporPressureDeficit(int day, double hour) const {
    const double deficit = saturationVaporPressure(hour) - actualVaporPressure(day, hour);
    return deficit > kMinimumDeficit ? deficit : kMinimumDeficit;
}

double DailyWeather::saturationSlope(double hour) const {
    const double temperature = temperatureAt(hour);
    return saturationPressure(temperature + 1.0) - saturationPressure(temperature);
}

std::pair<double, double> DailyWeather::humidity(int day) const {
    return {at(records_.humidityFirst, day), at(records_.humiditySecond, day)};
}

HumiditySwitch DailyWeather::humiditySwitch(int day) const {
    return day >= 0 && day < kWeatherDays ? records_.humiditySwitch[static_cast<std::size_t>(day)]
                                          : HumiditySwitch::Unrecognised;
}

} // namespace tavo
