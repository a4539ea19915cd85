// Statistics, reproducibility and file format of the daily weather generator.
#include "weather-generator/WeatherGenerator.hpp"
#include "foundation/CalendarDate.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "foundation/TokenReader.hpp"
#include "support/RunDirectory.hpp"
#include "weather-generator/ClimateStatistics.hpp"
#include "weather-generator/WeatherFile.hpp"
#include "weather-generator/WeatherTool.hpp"
#include "weather/DailyWeather.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

// Checks the generator by statistics, by physical limits and by reading its files back. Ensemble
// generates many years, gathers sums and daily values by month, and offers estimates with standard
// errors that are compared with the climate table the generator was given. One climate is the
// bundled example's and the other is made up as CSV text here. The remaining tests go through
// WeatherTool or WeatherFile to the file text, and from there through DailyWeather. Years and
// seeds are fixed, so a result repeats from run to run.
const std::filesystem::path kMaricopaStatistics =
    std::filesystem::path(TAVO_SOURCE_DIR) / "examples/maricopa/climate/maricopa_monthly.csv";

// A humid site with frequent, clustered rain, so that the wet-day statistics are well sampled.
std::string humidStatisticsText() {
    // The names must stand in the order in which the loop below writes the values.
    std::string text = "month,tmax_mean_F,tmax_sd_F,tmin_mean_F,tmin_sd_F,radiation_mean_Ly,"
                       "radiation_sd_Ly,rain_per_month_in,wet_day_fraction,p_wet_after_wet,"
                       "p_wet_after_dry,rain_per_wet_day_mean_in,rain_per_wet_day_sd_in,"
                       "dew_point_mean_F,wind_mean_miles_per_day\n";
    constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        // The factor is 0 in April, 1 in July, 0 in October and -1 in January, so the mean maximum
        // runs from 60 F in January to 90 F in July.
        const double season = std::sin((m - 4) * 3.14159 / 6.0); // warmest in July
        const double wetAfterWet = 0.55 + 0.1 * season;
        const double wetAfterDry = 0.25 + 0.05 * season;
        // The long-run share of wet days of a two-state chain follows from its transition
        // probabilities. For April it is 0.25 / (1 - 0.55 + 0.25) = 0.357. An independent figure
        // here would contradict the probabilities, and the test below checks all three.
        const double fraction = wetAfterDry / (1.0 - wetAfterWet + wetAfterDry);
        const double rainMean = 0.45 + 0.15 * season;
        std::ostringstream line;
        // Rain per month is likewise derived, as wet days times rain per wet day: for April 0.357
        // * 30 * 0.45, about 4.8 inches.
        line << m << ',' << 75 + 15 * season << ',' << 7 << ',' << 52 + 16 * season << ',' << 6
             << ',' << 420 + 130 * season << ',' << 120 << ',' << fraction * kDays[m - 1] * rainMean
             << ',' << fraction << ',' << wetAfterWet << ',' << wetAfterDry << ',' << rainMean
             << ',' << 0.6 << ',' << 48 + 15 * season << ',' << 90 << '\n';
        text += line.str();
    }
    return text;
}

// Monthly sums over one generated year.
struct MonthSums {
    // Plain sums in the units of the generator; callers divide by days where they want a mean.
    int days = 0;
    int wetDays = 0;
    double maxTemp = 0.0, minTemp = 0.0, radiation = 0.0, rain = 0.0, dewPoint = 0.0, wind = 0.0;
};

// Estimates over an ensemble of generated years, with their standard errors.
struct Estimate {
    double value = 0.0;
    double standardError = 0.0;
};

// The constructor generates all years and fills the tables; the accessors then only read them.
// Months are given as 1 to 12 and stored from index 0.
class Ensemble {
public:
    Ensemble(const WeatherGenerator& generator, int years) {
        for (int k = 0; k < years; ++k) {
            // Year k gets calendar year 2001 + k and seed k + 1. maxTempPersistence relies on the
            // same pairing, so the two must change together.
            const std::vector<GeneratedDay> days = generator.generateYear(2001 + k, k + 1);
            std::array<MonthSums, 12> sums{};
            for (std::size_t i = 0; i < days.size(); ++i) {
                const GeneratedDay& day = days[i];
                const int m = day.month - 1;
                // The generator's own threshold decides what is wet, so the counts here mean the
                // same as its wet-day statistics.
                const bool wet = day.rain >= WeatherGenerator::kWetDayThreshold;
                MonthSums& s = sums[m];
                ++s.days;
                s.wetDays += wet;
                s.maxTemp += day.maxTemp;
                s.minTemp += day.minTemp;
                s.radiation += day.radiation;
                s.rain += day.rain;
                s.dewPoint += day.dewPoint;
                s.wind += day.wind;
                // Single days are kept as well as sums, because the standard deviations are those
                // of daily values, not of monthly means.
                dailyMaxTemp_[m].push_back(day.maxTemp);
                dailyMinTemp_[m].push_back(day.minTemp);
                dailyRadiation_[m].push_back(day.radiation);
                if (wet)
                    wetRain_[m].push_back(day.rain);
                // A transition counts for the month of the later day: January 31 to February 1
                // belongs to February. January 1 is left out, since the day before it lies in
                // another generated year.
                if (i > 0) {
                    const bool wetBefore = days[i - 1].rain >= WeatherGenerator::kWetDayThreshold;
                    ++(wetBefore ? afterWet_ : afterDry_)[m];
                    if (wet)
                        ++(wetBefore ? wetAfterWet_ : wetAfterDry_)[m];
                }
                // Leap years are left out, as after February their index i would mean another
                // date, and their day 366 would run past the 365 sums.
                if (days.size() == 365) {
                    anomalySum_[i] += day.maxTemp;
                    ++anomalyYears_;
                }
            }
            years_.push_back(sums);
        }
        // The counter went up once per day, so dividing by 365 turns it into years: three common
        // years count 1095 and give 3.
        anomalyYears_ /= 365;
    }

    // Mean of a monthly quantity over the years; its standard error from the spread between years.
    template <class Value> Estimate yearly(int month, Value value) const {
        // One value per year enters the estimate. Days within a month resemble one another, and
        // treating them as independent would make the error too small.
        std::vector<double> values;
        for (const auto& sums : years_)
            values.push_back(value(sums[month - 1]));
        return meanAndError(values);
    }
    Estimate transition(int month, bool afterWet) const {
        // A share p of n days has the standard error sqrt(p(1 - p) / n). The floor of 1e-4 keeps
        // the tolerance above zero when p comes out as 0 or 1: with n = 100 it gives 0.001. The
        // lower bound on n avoids a division by zero.
        const double n = (afterWet ? afterWet_ : afterDry_)[month - 1];
        const double p = (afterWet ? wetAfterWet_ : wetAfterDry_)[month - 1] / std::max(1.0, n);
        return {p, std::sqrt(std::max(p * (1.0 - p), 1e-4) / std::max(1.0, n))};
    }
    Estimate wetDayRain(int month) const { return meanAndError(wetRain_[month - 1]); }
    double wetDayRainSd(int month) const { return sd(wetRain_[month - 1]); }
    double maxTempSd(int month) const { return sd(dailyMaxTemp_[month - 1]); }
    double minTempSd(int month) const { return sd(dailyMinTemp_[month - 1]); }
    double radiationSd(int month) const { return sd(dailyRadiation_[month - 1]); }
    // Standard error of the standard deviation of independent values, from their kurtosis.
    double wetDayRainSdError(int month) const {
        // The error is s * sqrt((k - 1) / (4n)), with k the fourth moment over the squared
        // variance. For normal values k is 3 and this becomes s / sqrt(2n); skewed rain amounts
        // have a larger k and so a wider tolerance. The month needs wet days of differing amounts,
        // or the divisions have zero below.
        const std::vector<double>& v = wetRain_[month - 1];
        const double mean = meanAndError(v).value;
        double m2 = 0.0, m4 = 0.0;
        for (double x : v) {
            m2 += (x - mean) * (x - mean);
            m4 += std::pow(x - mean, 4);
        }
        m2 /= v.size();
        m4 /= v.size();
        return std::sqrt(m2) * std::sqrt((m4 / (m2 * m2) - 1.0) / (4.0 * v.size()));
    }
    int wetDays(int month) const { return static_cast<int>(wetRain_[month - 1].size()); }

private:
    static Estimate meanAndError(const std::vector<double>& values) {
        double sum = 0.0;
        for (double v : values)
            sum += v;
        // The bounds on the divisors let an empty list give 0 with error 0, and a single value
        // give itself with error 0.
        const double mean = sum / std::max<std::size_t>(1, values.size());
        double squares = 0.0;
        for (double v : values)
            squares += (v - mean) * (v - mean);
        const double n = static_cast<double>(values.size());
        // The variance divides by n - 1, and the mean's error by a further n.
        return {mean, std::sqrt(squares / std::max(1.0, n - 1.0) / std::max(1.0, n))};
    }
    static double sd(const std::vector<double>& values) {
        // The standard error is the standard deviation over sqrt(n), so multiplying by sqrt(n)
        // brings it back.
        const Estimate e = meanAndError(values);
        return e.standardError * std::sqrt(static_cast<double>(values.size()));
    }

public:
    // Lag-one autocorrelation of the maximum temperature's departures from the ensemble's mean of
    // each day of the common years.
    double maxTempPersistence(const WeatherGenerator& generator, int years) const {
        // Must be given the generator the ensemble was built with, since the departures are taken
        // from that ensemble's daily means. The number of years may be smaller than the
        // ensemble's.
        double sumProducts = 0.0, sumSquares = 0.0;
        for (int k = 0; k < years; ++k) {
            // The daily means cover common years alone, so leap years are passed over here too.
            if (CalendarDate::isLeapYear(2001 + k))
                continue;
            // The same year and seed give the same days again, which spares the ensemble from
            // storing them.
            const std::vector<GeneratedDay> days = generator.generateYear(2001 + k, k + 1);
            for (std::size_t i = 1; i < days.size(); ++i) {
                // Taking off the mean of the calendar day removes the yearly course; left in, warm
                // summers and cold winters would pass for persistence.
                const double today = days[i].maxTemp - anomalySum_[i] / anomalyYears_;
                const double before = days[i - 1].maxTemp - anomalySum_[i - 1] / anomalyYears_;
                sumProducts += today * before;
                sumSquares += today * today;
            }
        }
        // The sums are not centred again, because the departures already average about zero.
        return sumProducts / sumSquares;
    }

private:
    // Indexed by year first and month second, while the lists below pool the days of all years by
    // month.
    std::vector<std::array<MonthSums, 12>> years_;
    std::array<std::vector<double>, 12> wetRain_, dailyMaxTemp_, dailyMinTemp_, dailyRadiation_;
    // Counts, held as double so that their ratios are not cut to whole numbers.
    std::array<double, 12> afterWet_{}, afterDry_{}, wetAfterWet_{}, wetAfterDry_{};
    std::array<double, 365> anomalySum_{};
    int anomalyYears_ = 0;
};

// One site: its table, its latitude in degrees and whether the day-to-day correlation is compared
// too.
struct ClimateCase {
    const char* name;
    bool humid;
    double latitude;
    // Where wet days are rare the wet-day shift hardly dilutes the anomaly's persistence.
    bool checkPersistence;
};

// Over many generated years every monthly statistic of the input is reproduced: means, wet-day
// shares, monthly rain and transition probabilities within four standard errors of the ensemble
// estimate; standard deviations of temperature and radiation within 3 % and of wet-day rain within
// four standard errors.
class ReproducesClimate : public testing::TestWithParam<ClimateCase> {};

TEST_P(ReproducesClimate, MonthlyStatisticsOverManyYears) {
    // Standard errors shrink with the square root of the number of years, so fewer years would
    // widen the tolerances and make the comparison less sharp.
    constexpr int kYears = 1000;
    RunDirectory dir;
    std::filesystem::path path = kMaricopaStatistics;
    if (GetParam().humid) {
        dir.write("humid.csv", humidStatisticsText());
        path = dir.path() / "humid.csv";
    }
    const ClimateStatistics statistics = ClimateStatistics::load(path);
    const WeatherGenerator generator(statistics, GetParam().latitude);
    const Ensemble ensemble(generator, kYears);

    // Four standard errors are exceeded by chance about once in 16,000 normal estimates, which
    // leaves room for the many comparisons below. The slack is for rounding in the input.
    auto expectWithin = [](const Estimate& estimate, double expected, double slack,
                           const std::string& what) {
        EXPECT_NEAR(estimate.value, expected, 4.0 * estimate.standardError + slack) << what;
    };
    for (int m = 1; m <= 12; ++m) {
        const MonthlyClimate& c = statistics.month(m);
        const std::string month = " of month " + std::to_string(m);
        // Builds, from a pointer to one of the sums, the function that yearly applies to each
        // year's month: the sum over the number of days.
        auto perDay = [](double MonthSums::*field) {
            return [field](const MonthSums& s) { return s.*field / s.days; };
        };
        expectWithin(ensemble.yearly(m, perDay(&MonthSums::maxTemp)), c.maxTempMean, 0.0,
                     "tmax" + month);
        expectWithin(ensemble.yearly(m, perDay(&MonthSums::minTemp)), c.minTempMean, 0.0,
                     "tmin" + month);
        expectWithin(ensemble.yearly(m, perDay(&MonthSums::radiation)), c.radiationMean, 0.0,
                     "radiation" + month);
        // The statistics are rounded to three decimals: allow that much.
        expectWithin(
            ensemble.yearly(m, [](const MonthSums& s) { return 1.0 * s.wetDays / s.days; }),
            c.wetDayFraction, 0.0015, "wet-day fraction" + month);
        // The relative slack also covers February. The humid table works out its rain for 28 days,
        // while leap years bring the average length to about 28.24 days, 0.9 % more.
        expectWithin(ensemble.yearly(m, [](const MonthSums& s) { return s.rain; }), c.rainPerMonth,
                     0.01 * c.rainPerMonth + 0.005, "rain per month" + month);
        expectWithin(ensemble.transition(m, true), c.wetAfterWet, 0.0, "p(wet|wet)" + month);
        expectWithin(ensemble.transition(m, false), c.wetAfterDry, 0.0, "p(wet|dry)" + month);
        expectWithin(ensemble.wetDayRain(m), c.rainPerWetDayMean, 0.0, "rain per wet day" + month);
        // A standard deviation needs its own error formula, so expectWithin and its error of a
        // mean do not serve here.
        EXPECT_NEAR(ensemble.wetDayRainSd(m), c.rainPerWetDaySd,
                    4.0 * ensemble.wetDayRainSdError(m))
            << "sd of rain per wet day" + month;
        expectWithin(ensemble.yearly(m, perDay(&MonthSums::dewPoint)), c.dewPointMean, 0.01,
                     "dew point" + month);
        expectWithin(ensemble.yearly(m, perDay(&MonthSums::wind)), c.windMean, 0.01,
                     "wind" + month);
        // Successive days are correlated, so no error for independent values applies to these
        // deviations, and a fixed 3 % takes its place.
        EXPECT_NEAR(ensemble.maxTempSd(m), c.maxTempSd, 0.03 * c.maxTempSd) << "tmax sd" + month;
        EXPECT_NEAR(ensemble.minTempSd(m), c.minTempSd, 0.03 * c.minTempSd) << "tmin sd" + month;
        EXPECT_NEAR(ensemble.radiationSd(m), c.radiationSd, 0.03 * c.radiationSd)
            << "radiation sd" + month;
    }
    // Generates 200 of the ensemble's years a second time and compares the correlation from one
    // day to the next with the generator's constant.
    if (GetParam().checkPersistence) {
        EXPECT_NEAR(ensemble.maxTempPersistence(generator, 200),
                    WeatherGenerator::kMaxTempPersistence, 0.05);
    }
}

// Maricopa tests the bundled table and the persistence; the humid site has enough wet days to test
// the rain figures closely.
INSTANTIATE_TEST_SUITE_P(WeatherGenerator, ReproducesClimate,
                         testing::Values(ClimateCase{"Maricopa", false, 33.07, true},
                                         ClimateCase{"Humid", true, 31.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// 2012 is a leap year, so files made from these options have 366 days unless a caller changes the
// year.
GenerateOptions maricopaOptions(std::uint64_t seed) {
    GenerateOptions options;
    options.statistics = kMaricopaStatistics;
    options.year = 2012;
    options.latitude = 33.07;
    options.seed = seed;
    return options;
}

TEST(WeatherGenerator, SameSeedSameFileOtherSeedOtherWeather) {
    // Whole texts are compared, so the header and each digit must repeat as well.
    const std::string first = WeatherTool::generate(maricopaOptions(7));
    EXPECT_EQ(first, WeatherTool::generate(maricopaOptions(7)));
    EXPECT_NE(first, WeatherTool::generate(maricopaOptions(8)));
}

TEST(WeatherGenerator, DaysStayPhysical) {
    const ClimateStatistics statistics = ClimateStatistics::load(kMaricopaStatistics);
    const WeatherGenerator generator(statistics, 33.07);
    for (int k = 0; k < 100; ++k) {
        // Seeds start at 0 here, which covers the zero seed too.
        for (const GeneratedDay& day : generator.generateYear(2000 + k, k)) {
            ASSERT_LE(day.minTemp, day.maxTemp);
            ASSERT_LE(day.dewPoint, day.dryBulb);
            // The wet bulb lies between dew point and dry bulb. Near saturation the three meet,
            // and 1e-9 allows for rounding in the calculation.
            ASSERT_LE(day.dewPoint, day.wetBulb + 1e-9);
            ASSERT_LE(day.wetBulb, day.dryBulb + 1e-9);
            ASSERT_GT(day.radiation, 0.0);
            // Radiation at the ground stays below what reaches the top of the atmosphere on that
            // day and latitude.
            ASSERT_LT(day.radiation,
                      WeatherGenerator::extraterrestrialRadiation(33.07, day.dayOfYear));
            // Amounts between zero and the threshold are ruled out, so a day with any rain is a
            // wet day, both for the generator and for the counts in Ensemble.
            ASSERT_TRUE(day.rain == 0.0 || day.rain >= WeatherGenerator::kWetDayThreshold);
            ASSERT_GE(day.wind, 0.0);
            ASSERT_LE(day.relativeHumidity, 100.0);
        }
    }
}

// Reads the text as a weather file: the humidity switch on the header line, then one line per
// day, days 1 ... last in order, a date token of at most 11 characters, five numbers and the
// humidity columns; no line of 100 characters or more.
void expectWeatherFileFormat(const std::string& text, int expectedDays) {
    // The failing ASSERT macros return from this helper alone; the calling test goes on.
    std::istringstream in(text);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_LT(line.size(), 100u);
    EXPECT_EQ(line.substr(0, line.find(' ')), "dew_point");
    int day = 0;
    while (std::getline(in, line)) {
        ++day;
        EXPECT_LT(line.size(), 100u) << line;
        std::istringstream fields(line);
        std::vector<std::string> tokens;
        for (std::string token; fields >> token;)
            tokens.push_back(token);
        // Day number, date, five numbers and four humidity columns make 11 tokens. The count is
        // asserted first because the checks below use fixed positions.
        ASSERT_EQ(tokens.size(), 11u) << line;
        EXPECT_EQ(parseInt(tokens[0]), day) << line;
        EXPECT_LE(tokens[1].size(), 11u) << line;
        for (std::size_t i = 2; i < tokens.size(); ++i)
            EXPECT_TRUE(parseDouble(tokens[i]).has_value()) << line;
        // wet bulb <= dew point column <= dry bulb, in the switch's column order
        EXPECT_LE(*parseDouble(tokens[9]), *parseDouble(tokens[8]) + 0.011) << line;
    }
    // Catches a file that stops early, which the checks inside the loop would not notice.
    EXPECT_EQ(day, expectedDays);
}

TEST(WeatherGenerator, WritesTheWeatherFileFormatForWholeYears) {
    GenerateOptions options = maricopaOptions(1);
    const std::string leap = WeatherTool::generate(options);
    expectWeatherFileFormat(leap, 366);
    // The day number is three places wide: 60 has a blank before it and 366 has none.
    EXPECT_NE(leap.find("\n 60 2/29/2012 "), std::string::npos);
    EXPECT_NE(leap.find("\n366 12/31/2012 "), std::string::npos);
    // The same options with a common year must give one day line fewer.
    options.year = 2013;
    expectWeatherFileFormat(WeatherTool::generate(options), 365);
}

// Generated files load as weather files, give the simulator's day values everywhere, and their
// wet- and dry-bulb columns carry the dew point's vapour pressure.
TEST(WeatherGenerator, GeneratedFilesLoadAsWeatherFiles) {
    const ClimateStatistics statistics = ClimateStatistics::load(kMaricopaStatistics);
    const WeatherGenerator generator(statistics, 33.07);
    const PhysicalConstants constants;
    RunDirectory dir;
    // A leap year and a common year, so the last day to load is 366 in one case and 365 in the
    // other.
    for (const int year : {2012, 2013}) {
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            const std::vector<GeneratedDay> days = generator.generateYear(year, seed);
            const std::string text = WeatherFile::text(days, year, "test site");
            dir.write("dew.wth", text);
            // Only the switch word differs between the two files, so differences in vapour
            // pressure can come only from the humidity columns and how they are read.
            dir.write("bulbs.wth", "wet_and_dry_bulb" + text.substr(text.find(' ')));
            const int lastOfYear = static_cast<int>(days.size());
            DailyWeather dew(constants, 33.07, 1.0);
            DailyWeather bulbs(constants, 33.07, 1.0);
            int warnings = 0;
            const auto warn = [&warnings](std::string_view) { ++warnings; };
            int lastDay = 0;
            ASSERT_EQ(dew.load(dir.path() / "dew.wth", "dew.wth", {}, "", 1, 1, lastOfYear, lastDay,
                               warn),
                      0);
            EXPECT_EQ(lastDay, lastOfYear);
            ASSERT_EQ(bulbs.load(dir.path() / "bulbs.wth", "bulbs.wth", {}, "", 1, 1, lastOfYear,
                                 lastDay, warn),
                      0);
            EXPECT_EQ(warnings, 0);
            double rain = 0.0;
            for (const GeneratedDay& day : days) {
                const int d = day.dayOfYear;
                // The tolerances are half of 0.01 F, 0.01 Ly, 0.001 inch and 0.1 mile, as much as
                // rounding to those steps can take away.
                ASSERT_NEAR(dew.maxTempF(d), day.maxTemp, 0.005);
                ASSERT_NEAR(dew.minTempF(d), day.minTemp, 0.005);
                ASSERT_NEAR(dew.radiationLy(d), day.radiation, 0.005);
                ASSERT_NEAR(dew.rainInches(d), day.rain, 0.0005);
                ASSERT_NEAR(dew.windRaw(d), day.wind, 0.05);
                // The dew point comes back in degrees C, where 0.005 F is 0.0028 degrees.
                ASSERT_NEAR(dew.humidity(d).first, fahrenheitToCelsius(day.dewPoint), 0.003);
                rain += day.rain;
                // The day length, clearness and hourly temperatures asked for below belong to the
                // day prepared last, so this call has to come before them, day by day from day 1.
                dew.prepareDay(d, d == 1, true);
                ASSERT_TRUE(std::isfinite(dew.dayLength()) && dew.dayLength() > 0.0) << d;
                ASSERT_TRUE(dew.clearness() > 0.0 && dew.clearness() <= 1.0) << d;
                for (double hour = 0.0; hour < 24.0; hour += 1.0) {
                    ASSERT_TRUE(std::isfinite(dew.temperatureAt(hour))) << d << " " << hour;
                    ASSERT_NEAR(bulbs.actualVaporPressure(d, hour),
                                dew.actualVaporPressure(d, hour), 0.002)
                        << d << " " << hour;
                }
            }
            // Rounding errors of single days can add up, so the limit grows with the length of the
            // year: 0.0005 * 366 = 0.183 inch.
            EXPECT_NEAR(dew.seasonRain(), rain, 0.0005 * lastOfYear);
        }
    }
}

// The example's weather file is what maint/generate-example-weather makes.
TEST(WeatherGenerator, ExampleWeatherFileIsReproducible) {
    const std::filesystem::path example =
        std::filesystem::path(TAVO_SOURCE_DIR) / "examples/maricopa/maricopa.wth";
    // Binary mode keeps the line ends as they are stored, which a byte-for-byte comparison needs.
    std::ifstream in(example, std::ios::binary);
    ASSERT_TRUE(in) << example;
    // The empty braces stand for the end-of-stream iterator, and also keep the line from being
    // read as a function declaration.
    const std::string committed(std::istreambuf_iterator<char>(in), {});
    // Year and seed are both 2012. A change in the generator, the text format or the climate table
    // that alters a single character fails here until the example is made again.
    EXPECT_EQ(committed, WeatherTool::generate(maricopaOptions(2012)));
}

} // namespace
} // namespace tavo
