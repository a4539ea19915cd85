/*
 * Generates a year of daily weather from twelve months of climate statistics, a latitude and a
 * seed. Construction does the fitting once for common and once for leap years: smooth daily
 * normals, the spread left for random anomalies, and radiation limits from sun geometry.
 * Generation picks one of the two sets and walks through the days, drawing wet or dry from a
 * two-state chain, rain from a gamma distribution, and temperature and radiation from anomalies
 * that persist from day to day. The fitting and the daily formulas are two halves of one model, so
 * the wet-day shifts and the clamping of radiation must stay the same in both.
 */
#include "weather-generator/WeatherGenerator.hpp"

#include "foundation/CalendarDate.hpp"
#include "foundation/InputError.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "weather-generator/Psychrometer.hpp"
#include "weather-generator/RandomStream.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace tavo {
namespace {

constexpr double kSolarConstant = 0.0820;         // MJ/m2 per minute
constexpr double kMegajoulesPerLangley = 0.04186; // MJ/m2 in one Langley
constexpr double kSqrtTwo = std::numbers::sqrt2;

// The complementary error function keeps small lower-tail probabilities accurate, where 1 + erf
// would cancel.
double normalCdf(double x) { return 0.5 * std::erfc(-x / kSqrtTwo); }
double normalDensity(double x) {
    return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi);
}

// Mean and mean square of a normal variable (mean, sd) clipped to [low, high].
struct Moments {
    double mean;
    // Kept instead of the variance because mean squares of wet and dry days can be mixed by
    // weight; the variance is then meanSquare - mean * mean.
    double meanSquare;
};
Moments clippedNormalMoments(double mean, double sd, double low, double high) {
    // Without spread the variable is a constant, and the divisions by sd below would fail.
    if (sd <= 0.0) {
        const double value = std::clamp(mean, low, high);
        return {value, value * value};
    }
    const double a = (low - mean) / sd;
    const double b = (high - mean) / sd;
    // Clipping moves the probability outside the limits onto the limits instead of discarding it,
    // so the result adds three parts: the mass at low, the mass at high and the integral between
    // them.
    const double below = normalCdf(a);
    const double above = 1.0 - normalCdf(b);
    const double inside = 1.0 - below - above;
    const double densityA = normalDensity(a);
    const double densityB = normalDensity(b);
    // For mean 0, sd 1, low 0 and a very high upper limit, inside is 0.5 and densityA 0.399, so
    // the clipped mean is 0.399 and the mean square 0.5.
    const double insideMean = mean * inside + sd * (densityA - densityB);
    const double insideSquare = mean * mean * inside + 2.0 * mean * sd * (densityA - densityB) +
                                sd * sd * (inside + a * densityA - b * densityB);
    return {low * below + high * above + insideMean,
            low * low * below + high * high * above + insideSquare};
}

// Daily values that change linearly between mid-month points (the year wraps round), with the
// values at those points chosen so that every month keeps its mean.
std::vector<double> dailyNormals(const std::array<double, 12>& monthly,
                                 const std::vector<int>& monthOfDay) {
    // Expects the month, 1 to 12, of each day in order, with every month present, since the
    // lengths are divided by.
    const int days = static_cast<int>(monthOfDay.size());
    std::array<int, 12> first{};
    std::array<int, 12> length{};
    // Going backwards, the last value stored for a month is the index of its earliest day.
    for (int i = days - 1; i >= 0; --i) {
        first[monthOfDay[i] - 1] = i;
        ++length[monthOfDay[i] - 1];
    }
    // Mid-month points, with December of the year before and January of the year after.
    std::array<double, 14> at{};
    for (int m = 0; m < 12; ++m)
        at[m + 1] = first[m] + (length[m] - 1) / 2.0;
    // In a common year January's point is 15 and December's 349, so the outer points are -16 and
    // 380. They enclose every day index, and 31 December runs smoothly into 1 January.
    at[0] = at[12] - days;
    at[13] = at[1] + days;

    std::array<double, 12> point = monthly;
    std::vector<double> daily(days);
    auto interpolate = [&]() {
        std::array<double, 14> value{};
        for (int m = 0; m < 12; ++m)
            value[m + 1] = point[m];
        value[0] = point[11];
        value[13] = point[0];
        // Day indexes rise, so k only moves forward, and it stops at 12 at the latest because the
        // last point lies beyond the year. At i = 15 it is still 0 and the weight is (15 + 16) /
        // 31 = 1, exactly January's point.
        int k = 0;
        for (int i = 0; i < days; ++i) {
            while (at[k + 1] < i)
                ++k;
            const double weight = (i - at[k]) / (at[k + 1] - at[k]);
            daily[i] = value[k] + weight * (value[k + 1] - value[k]);
        }
    };
    auto monthlyMeans = [&]() {
        std::array<double, 12> sum{};
        for (int i = 0; i < days; ++i)
            sum[monthOfDay[i] - 1] += daily[i];
        for (int m = 0; m < 12; ++m)
            sum[m] /= length[m];
        return sum;
    };
    // A month's mean depends mostly on its own point, so correcting each point by its month's
    // error converges quickly.
    for (int iteration = 0; iteration < 100; ++iteration) {
        interpolate();
        const std::array<double, 12> means = monthlyMeans();
        // Straight lines cut off peaks: a month warmer than both neighbours averages less than its
        // own point, so its point is raised until the mean fits.
        for (int m = 0; m < 12; ++m)
            point[m] += monthly[m] - means[m];
    }
    interpolate();
    const std::array<double, 12> means = monthlyMeans();
    // Whatever error is left is added evenly over the month, which makes the means match to
    // rounding.
    for (int i = 0; i < days; ++i) {
        const int m = monthOfDay[i] - 1;
        daily[i] += monthly[m] - means[m];
    }
    return daily;
}

// Variance of the daily normals within each month.
std::array<double, 12> monthlyVariance(const std::vector<double>& daily,
                                       const std::vector<int>& monthOfDay) {
    // Divides by the count, not by one less: 10, 11 and 12 have a variance of 2/3.
    std::array<double, 12> sum{};
    std::array<double, 12> squares{};
    std::array<int, 12> count{};
    for (std::size_t i = 0; i < daily.size(); ++i) {
        const int m = monthOfDay[i] - 1;
        sum[m] += daily[i];
        ++count[m];
    }
    for (std::size_t i = 0; i < daily.size(); ++i) {
        const int m = monthOfDay[i] - 1;
        const double deviation = daily[i] - sum[m] / count[m];
        squares[m] += deviation * deviation;
    }
    std::array<double, 12> variance{};
    for (int m = 0; m < 12; ++m)
        variance[m] = squares[m] / count[m];
    return variance;
}

std::string numberText(double value) {
    std::ostringstream out;
    out.precision(5);
    out << value;
    return out.str();
}

} // namespace

// The years 2001 and 2000 merely stand for a common and a leap year. The normals are built from
// the statistics and the latitude, so those two members must be initialised first. Throws
// InputError when a radiation mean does not fit the latitude.
WeatherGenerator::WeatherGenerator(const ClimateStatistics& statistics, double latitude)
    : statistics_(statistics), latitude_(latitude), commonYear_(buildNormals(2001)),
      leapYear_(buildNormals(2000)) {}

double WeatherGenerator::extraterrestrialRadiation(double latitude, int dayOfYear) {
    const double pi = std::numbers::pi;
    const double phi = latitude * pi / 180.0;
    const double yearAngle = 2.0 * pi * dayOfYear / 365.0;
    const double inverseDistance = 1.0 + 0.033 * std::cos(yearAngle);
    const double declination = 0.409 * std::sin(yearAngle - 1.39);
    // The clamp covers polar days and nights: beyond -1 the angle is pi, sun all day, and beyond 1
    // it is 0, which makes the radiation 0. At the equator it is pi / 2, a day of twelve hours.
    const double sunsetAngle =
        std::acos(std::clamp(-std::tan(phi) * std::tan(declination), -1.0, 1.0));
    const double megajoules = 24.0 * 60.0 / pi * kSolarConstant * inverseDistance *
                              (sunsetAngle * std::sin(phi) * std::sin(declination) +
                               std::cos(phi) * std::cos(declination) * std::sin(sunsetAngle));
    return std::max(0.0, megajoules) / kMegajoulesPerLangley;
}

// Solves f = f * wetAfterWet + (1 - f) * wetAfterDry. With 0.6 and 0.2 the share is 0.2 / 0.6 =
// 0.333. The denominator reaches 0 when a wet day is always followed by a wet one and a dry day by
// a dry one.
double WeatherGenerator::wetFraction(int month) const {
    // The chain's own long-run share of wet days; the statistics' share when the chain has none.
    const MonthlyClimate& m = statistics_.month(month);
    const double denominator = 1.0 - m.wetAfterWet + m.wetAfterDry;
    if (denominator <= 0.0)
        return m.wetDayFraction;
    return m.wetAfterDry / denominator;
}

// The steps depend on their order: the months come first, and the radiation spread is measured
// while normals.radiation still holds the smooth target, which the last loop overwrites.
WeatherGenerator::YearNormals WeatherGenerator::buildNormals(int sampleYear) const {
    YearNormals normals;
    const int days = CalendarDate::isLeapYear(sampleYear) ? 366 : 365;
    for (int d = 1; d <= days; ++d)
        normals.month.push_back(CalendarDate(d, sampleYear).month());

    auto monthly = [&](double MonthlyClimate::*field) {
        std::array<double, 12> values{};
        for (int m = 1; m <= 12; ++m)
            values[m - 1] = statistics_.month(m).*field;
        return values;
    };
    normals.maxTemp = dailyNormals(monthly(&MonthlyClimate::maxTempMean), normals.month);
    normals.minTemp = dailyNormals(monthly(&MonthlyClimate::minTempMean), normals.month);
    normals.radiation = dailyNormals(monthly(&MonthlyClimate::radiationMean), normals.month);
    normals.dewPoint = dailyNormals(monthly(&MonthlyClimate::dewPointMean), normals.month);
    normals.wind = dailyNormals(monthly(&MonthlyClimate::windMean), normals.month);
    // Fitting the monthly means can push single days of a calm month between windy ones below
    // zero.
    for (double& wind : normals.wind)
        wind = std::max(0.0, wind);

    // The anomaly's variance is the month's variance less the spread of the normals within the
    // month and the spread between wet-day and dry-day means.
    const std::array<double, 12> maxTempSpread = monthlyVariance(normals.maxTemp, normals.month);
    const std::array<double, 12> minTempSpread = monthlyVariance(normals.minTemp, normals.month);
    const std::array<double, 12> radiationSpread =
        monthlyVariance(normals.radiation, normals.month);
    for (int m = 1; m <= 12; ++m) {
        const MonthlyClimate& climate = statistics_.month(m);
        const double f = wetFraction(m);
        // The difference between wet and dry means contributes f * (1 - f) * (shift * sd)^2. With
        // sd 10, f 0.3, shift 0.5 and spread 4 the variance is 100 * 0.9475 - 4 = 90.75, so the
        // anomaly's sd is 9.53. If the normals alone already vary more than the month, it becomes
        // 0.
        auto anomalySd = [f](double sd, double spread, double shift) {
            const double variance = sd * sd * (1.0 - f * (1.0 - f) * shift * shift) - spread;
            return std::sqrt(std::max(0.0, variance));
        };
        normals.maxTempSd[m - 1] =
            anomalySd(climate.maxTempSd, maxTempSpread[m - 1], kMaxTempWetShift);
        normals.minTempSd[m - 1] =
            anomalySd(climate.minTempSd, minTempSpread[m - 1], kMinTempWetShift);
    }

    // Radiation bounds. The bounds narrow the spread and move the mean: the anomaly's spread and
    // the normal are chosen so that the bounded radiation keeps the day's mean and the month's
    // variance.
    for (int d = 1; d <= days; ++d) {
        const int i = d - 1;
        const int m = normals.month[i];
        const MonthlyClimate& climate = statistics_.month(m);
        const double top = extraterrestrialRadiation(latitude_, d);
        const double low = kOvercastShare * top;
        const double high = kClearSkyShare * top;
        const double target = normals.radiation[i];
        // A clipped mean lies between the limits, so a target outside could not be reached by the
        // search below. In a polar night both limits are 0 and the strict comparison rejects the
        // day.
        if (!(target > low && target < high))
            throwInputError(statistics_.fileName(), climate.line,
                            "expected radiation_mean_Ly between the overcast and clear-sky "
                            "radiation at latitude " +
                                numberText(latitude_) + " (" + numberText(low) + " to " +
                                numberText(high) + " Ly on day " + std::to_string(d) +
                                ", where the monthly means give " + numberText(target) + ")");
        const double f = wetFraction(m);
        const double shift = kRadiationWetShift * climate.radiationSd;
        const double variance =
            std::max(0.0, climate.radiationSd * climate.radiationSd - radiationSpread[m - 1]);
        // Moments of the bounded radiation over wet and dry days together. Before clipping the two
        // shifts cancel in the weighted mean, so the offset alone moves it.
        auto bounded = [&](double offset, double sd) {
            const Moments wet =
                clippedNormalMoments(target + (1.0 - f) * shift + offset, sd, low, high);
            const Moments dry = clippedNormalMoments(target - f * shift + offset, sd, low, high);
            return Moments{f * wet.mean + (1.0 - f) * dry.mean,
                           f * wet.meanSquare + (1.0 - f) * dry.meanSquare};
        };
        const double reach = 10.0 * (climate.radiationSd + high - low);
        // Finds the offset that brings the clipped mean back to the target. The mean grows with
        // the offset, which is what lets halving the interval work.
        auto offsetFor = [&](double sd) {
            double lowOffset = -reach;
            double highOffset = reach;
            for (int iteration = 0; iteration < 40; ++iteration) {
                const double middle = 0.5 * (lowOffset + highOffset);
                if (bounded(middle, sd).mean < target)
                    lowOffset = middle;
                else
                    highOffset = middle;
            }
            return 0.5 * (lowOffset + highOffset);
        };
        double lowSd = 0.0;
        // Outer search for the spread, with the offset solved anew at every step because a wider
        // spread is clipped differently and moves the mean. If the shift between wet and dry days
        // alone exceeds the wanted variance, the search closes in on 0.
        double highSd = 20.0 * climate.radiationSd;
        for (int iteration = 0; iteration < 30; ++iteration) {
            const double middle = 0.5 * (lowSd + highSd);
            const Moments moments = bounded(offsetFor(middle), middle);
            if (moments.meanSquare - moments.mean * moments.mean < variance)
                lowSd = middle;
            else
                highSd = middle;
        }
        const double sd = 0.5 * (lowSd + highSd);
        // From here on this is the centre before clipping, not the day's mean, so it is meaningful
        // only together with the clamp in generateYear.
        normals.radiation[i] = target + offsetFor(sd);
        normals.radiationSd.push_back(sd);
        normals.lowest.push_back(low);
        normals.highest.push_back(high);
    }
    return normals;
}

const WeatherGenerator::YearNormals& WeatherGenerator::normals(int year) const {
    return CalendarDate::isLeapYear(year) ? leapYear_ : commonYear_;
}

std::vector<GeneratedDay> WeatherGenerator::generateYear(int year, std::uint64_t seed) const {
    const YearNormals& normals = this->normals(year);
    const int days = static_cast<int>(normals.month.size());
    // A fresh stream per call makes the result depend only on the statistics, latitude, year and
    // seed. The order of draws is part of that result: adding or moving one changes the weather
    // that follows for every seed.
    RandomStream random(seed);

    // Anomalies start from their stationary distribution, the chain from its January share.
    double maxTempAnomaly = random.normal();
    double minTempAnomaly = random.normal();
    double radiationAnomaly = random.normal();
    bool wetYesterday = random.uniform() < wetFraction(1);

    // The factor on the new draw keeps the variance at 1: a persistence of 0.6 gives 0.36 + 0.64 =
    // 1. The standard deviations can therefore be applied later, month by month.
    auto persist = [&random](double anomaly, double persistence) {
        return persistence * anomaly + std::sqrt(1.0 - persistence * persistence) * random.normal();
    };

    std::vector<GeneratedDay> generated;
    generated.reserve(days);
    for (int i = 0; i < days; ++i) {
        const int m = normals.month[i];
        const MonthlyClimate& climate = statistics_.month(m);
        const double f = wetFraction(m);

        // Wet or dry, and the rain of a wet day.
        const double wetChance = wetYesterday ? climate.wetAfterWet : climate.wetAfterDry;
        // The draw lies strictly between 0 and 1, so a chance of 0 is never wet and a chance of 1
        // always is.
        const bool wet = random.uniform() < wetChance;
        double rain = 0.0;
        if (wet) {
            // The gamma describes the rain above the threshold, so no wet day falls below it.
            // Shape times scale gives the excess and shape times scale squared the variance: an
            // excess of 0.3 with sd 0.6 means shape 0.25 and scale 1.2. The excess must be above
            // 0, since the scale divides by it.
            const double excess = climate.rainPerWetDayMean - kWetDayThreshold;
            const double sd = climate.rainPerWetDaySd;
            if (sd > 0.0) {
                const double shape = (excess / sd) * (excess / sd);
                const double scale = sd * sd / excess;
                rain = kWetDayThreshold + scale * random.gamma(shape);
            } else {
                rain = climate.rainPerWetDayMean;
            }
        }
        wetYesterday = wet;

        // Wet-day and dry-day means differ by the shift and average to the normal.
        auto stateShift = [&](double shiftInSd, double sd) {
            // With f = 0.3 a wet day moves by 0.7 of the shift and a dry day by -0.3 of it, and
            // 0.3 * 0.7 - 0.7 * 0.3 = 0.
            return wet ? (1.0 - f) * shiftInSd * sd : -f * shiftInSd * sd;
        };
        maxTempAnomaly = persist(maxTempAnomaly, kMaxTempPersistence);
        minTempAnomaly = persist(minTempAnomaly, kMinTempPersistence);
        radiationAnomaly = persist(radiationAnomaly, kRadiationPersistence);

        GeneratedDay day;
        day.dayOfYear = i + 1;
        const CalendarDate date(i + 1, year);
        day.month = date.month();
        day.dayOfMonth = date.dayOfMonth();
        day.rain = rain;
        // The shift scales with the month's full sd and the anomaly with the reduced one from
        // buildNormals; together with the slope of the normals they restore the month's variance.
        day.maxTemp = normals.maxTemp[i] + stateShift(kMaxTempWetShift, climate.maxTempSd) +
                      normals.maxTempSd[m - 1] * maxTempAnomaly;
        day.minTemp = normals.minTemp[i] + stateShift(kMinTempWetShift, climate.minTempSd) +
                      normals.minTempSd[m - 1] * minTempAnomaly;
        // The two anomalies are drawn independently, so the temperatures can cross. Swapping them
        // leaves the day's mean unchanged.
        if (day.minTemp > day.maxTemp)
            std::swap(day.minTemp, day.maxTemp);
        // The same clipping that buildNormals assumed when it chose the centre and the spread;
        // other limits here would shift the monthly mean.
        day.radiation =
            std::clamp(normals.radiation[i] + stateShift(kRadiationWetShift, climate.radiationSd) +
                           normals.radiationSd[i] * radiationAnomaly,
                       normals.lowest[i], normals.highest[i]);
        // Wind has no random part, so it is the same for every seed.
        day.wind = normals.wind[i];

        // Humidity: the dew point's normal, never above the day's mean temperature.
        day.dryBulb = 0.5 * (day.maxTemp + day.minTemp);
        // Capping at the dry bulb also keeps the wet bulb from rising above it.
        day.dewPoint = std::min(normals.dewPoint[i], day.dryBulb);
        const double dryBulb = fahrenheitToCelsius(day.dryBulb);
        const double dewPoint = fahrenheitToCelsius(day.dewPoint);
        day.wetBulb = celsiusToFahrenheit(Psychrometer::wetBulb(dryBulb, dewPoint));
        day.relativeHumidity = std::min(100.0, 100.0 * Psychrometer::saturationPressure(dewPoint) /
                                                   Psychrometer::saturationPressure(dryBulb));
        generated.push_back(day);
    }
    return generated;
}

} // namespace tavo
