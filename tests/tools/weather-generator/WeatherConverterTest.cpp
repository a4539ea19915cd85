// "tavo-weather convert": metric station records become a weather file that the simulator's
// loader reads back to the same values; bad records are one clear message and exit status 2.
#include "weather-generator/WeatherConverter.hpp"
#include "foundation/PhysicalConstants.hpp"
#include "support/RunDirectory.hpp"
#include "weather-generator/WeatherTool.hpp"
#include "weather/DailyWeather.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

// Runs the converter on small station files made in memory and checks both directions: good
// records must come back from DailyWeather with the station's values, and bad ones must stop with
// a message that names the place. stationCsv turns the table kDays into CSV text, runTool calls
// the tool in process and returns its status and two output texts as an Outcome, and the loader
// then reads the file written. The last test runs the built executable instead, to cover its use
// of the standard streams.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// The tool writes to the streams it is handed, so both texts can be checked without a child
// process.
Outcome runTool(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = WeatherTool::run(arguments, out, err);
    return {status, out.str(), err.str()};
}

// Five days from 2012-02-27 (day 58) over the leap day to 2012-03-02 (day 62), columns in an
// unusual order; the humidity column given by `humidity` ("" for none).
struct StationDay {
    // Units follow the CSV columns: MJ/m2, degrees C, mm of rain, km of wind per day and percent
    // humidity.
    const char* date;
    double radiation, maxTemp, minTemp, rain, wind, dewPoint, relativeHumidity;
};
// The rain adds up to 0 + 12.7 + 0.2 + 0 + 3.3 = 16.2 mm, which the season table is checked
// against. Dew points at and below zero are included on purpose of coverage: 0.0 and -1.0.
constexpr StationDay kDays[] = {
    {"2012-02-27", 14.2, 21.5, 4.0, 0.0, 120.0, 2.5, 40.0},
    {"2012-02-28", 9.8, 17.0, 6.5, 12.7, 250.5, 8.0, 75.0},
    {"2012-02-29", 16.0, 19.3, 3.1, 0.2, 90.0, -1.0, 30.5},
    {"2012-03-01", 18.75, 24.0, 5.5, 0.0, 60.0, 0.0, 28.0},
    {"2012-03-02", 19.1, 26.2, 8.0, 3.3, 175.0, 4.4, 33.0},
};

std::string stationCsv(const std::string& humidity, bool windInMetresPerSecond = false) {
    // The blank before "date" and the CRLF line ends are part of the test: the reader has to
    // accept both.
    std::string text = std::string("tmin_C, date,rain_mm,radiation_MJ_m2,tmax_C,") +
                       (windInMetresPerSecond ? "wind_m_s" : "wind_km_day") +
                       (humidity.empty() ? "" : "," + humidity) + "\r\n";
    for (const StationDay& d : kDays) {
        std::ostringstream line;
        // The fields have to keep the order of the header above. Wind in m/s is the daily run
        // divided by 86.4, since 1 m/s over 86400 s is 86.4 km: 120 km/day is written as 1.38889.
        line << d.minTemp << "," << d.date << "," << d.rain << "," << d.radiation << ","
             << d.maxTemp << "," << (windInMetresPerSecond ? d.wind / 86.4 : d.wind);
        if (humidity == "dew_point_C")
            line << "," << d.dewPoint;
        else if (humidity == "relative_humidity_percent")
            line << "," << d.relativeHumidity;
        else if (!humidity.empty())
            line << "," << d.dewPoint << "," << d.relativeHumidity;
        text += line.str() + "\r\n";
    }
    return text;
}

// One layout of the station file and the humidity switch the converted file must carry.
struct RoundTripCase {
    const char* name;
    std::string humidityColumns;
    bool windInMetresPerSecond;
    HumiditySwitch expectedSwitch;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its bytes.
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class ConvertRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// The simulator's loader reads the converted file back to the station's values in model units.
TEST_P(ConvertRoundTrip, LoaderReadsTheStationValues) {
    const RoundTripCase& c = GetParam();
    RunDirectory dir;
    dir.write("station.csv", stationCsv(c.humidityColumns, c.windInMetresPerSecond));
    const Outcome outcome = runTool({"convert", "--csv", (dir.path() / "station.csv").string(),
                                     "--out", (dir.path() / "station.wth").string()});
    // Without a converted file the rest means nothing, so a failure ends the test here and shows
    // the tool's message.
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.err.empty()) << outcome.err;

    const PhysicalConstants constants;
    DailyWeather weather(constants, 33.0, 1.0);
    int warnings = 0;
    int lastDay = 0;
    // A return of 0 is success. The callback counts warnings, which must stay at none for a file
    // the converter wrote.
    ASSERT_EQ(weather.load(dir.path() / "station.wth", "station.wth", {}, "", 58, 58, 62, lastDay,
                           [&warnings](std::string_view) { ++warnings; }),
              0);
    EXPECT_EQ(lastDay, 62);
    EXPECT_EQ(warnings, 0);
    double rain = 0.0;
    for (int i = 0; i < 5; ++i) {
        const StationDay& d = kDays[i];
        const int day = 58 + i;
        EXPECT_EQ(weather.humiditySwitch(day), c.expectedSwitch);
        // MJ are turned into J for the comparison, 14.2 MJ/m2 into 14,200,000 J/m2; the tolerance
        // is 0.005 * 41860 = 209.3 J/m2.
        EXPECT_NEAR(weather.radiation(day), d.radiation * 1e6, 0.005 * 41860.0) << day;
        // An error of 0.005 degrees F is 0.005 / 1.8 = 0.0028 degrees C, just inside this
        // tolerance, which leaves room for two decimals in Fahrenheit.
        EXPECT_NEAR(weather.maxTemp(day), d.maxTemp, 0.003) << day;
        EXPECT_NEAR(weather.minTemp(day), d.minTemp, 0.003) << day;
        // Station rain in mm becomes cm: 12.7 mm is 1.27 cm. The tolerance is 0.0001 inch.
        EXPECT_NEAR(weather.rainCm(day), d.rain / 10.0, 0.0001 * 2.54) << day;
        // A daily run of 120 km is a mean speed of 5 km/h, whichever wind unit the station file
        // used.
        EXPECT_NEAR(weather.windKmh(day), d.wind / 24.0, 0.01) << day;
        // With HumiditySwitch::NoData there is no station value to compare, so neither branch
        // runs.
        if (c.expectedSwitch == HumiditySwitch::DewPoint) {
            EXPECT_NEAR(weather.humidity(day).first, d.dewPoint, 0.003) << day;
        } else if (c.expectedSwitch == HumiditySwitch::RelativeHumidity) {
            EXPECT_NEAR(weather.humidity(day).first, d.relativeHumidity, 0.05) << day;
        }
        rain += d.rain;
    }
    // The loader's season rain is in inches; 16.2 mm is about 0.638 inch.
    EXPECT_NEAR(weather.seasonRain() * 25.4, rain, 0.01);

    // The season table: the file, the period and the rain of the whole period.
    EXPECT_NE(outcome.out.find("wrote " + (dir.path() / "station.wth").string()), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("5 days, 2012-02-27 (day 58) to 2012-03-02 (day 62)"),
              std::string::npos)
        << outcome.out;
    // Three February days show that the leap day was counted in February and not moved into March.
    EXPECT_NE(outcome.out.find("Feb 2012    3"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("Mar 2012    2"), std::string::npos) << outcome.out;
    std::ostringstream total;
    total << "all         5";
    EXPECT_NE(outcome.out.find(total.str()), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("    16.2 "), std::string::npos) << "rain total\n" << outcome.out;
}

// Together the cases cover each humidity choice, the dew point's preference when both columns are
// given, and wind in m/s. The names become part of the test names, so they must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    WeatherConverter, ConvertRoundTrip,
    testing::Values(RoundTripCase{"DewPoint", "dew_point_C", false, HumiditySwitch::DewPoint},
                    RoundTripCase{"RelativeHumidity", "relative_humidity_percent", false,
                                  HumiditySwitch::RelativeHumidity},
                    RoundTripCase{"BothPreferTheDewPoint", "dew_point_C,relative_humidity_percent",
                                  false, HumiditySwitch::DewPoint},
                    RoundTripCase{"NoHumidityWindInMetresPerSecond", "", true,
                                  HumiditySwitch::NoData}),
    [](const auto& info) { return std::string(info.param.name); });

// The wet- and dry-bulb columns carry the dew point's vapour pressure. (The relative humidity
// column is relative to the day's mean temperature; the simulator applies it to every hour's.)
TEST(WeatherConverter, HumidityColumnsAgree) {
    RunDirectory dir;
    dir.write("station.csv", stationCsv("dew_point_C"));
    const std::string text =
        WeatherConverter::text(WeatherConverter::read(dir.path() / "station.csv"), "test");
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the header line.
    ASSERT_EQ(text.rfind("dew_point test\n", 0), 0u) << text;
    const PhysicalConstants constants;
    for (const char* humiditySwitch : {"dew_point", "wet_and_dry_bulb"}) {
        // Only the first word of the header is exchanged; the day lines stay the same. The loader
        // thus reads the same file once by its dew point and once by its wet and dry bulbs, and
        // both must give the same vapour pressure.
        dir.write("station.wth", humiditySwitch + text.substr(text.find(' ')));
        DailyWeather weather(constants, 33.0, 24.0);
        int lastDay = 0;
        ASSERT_EQ(weather.load(dir.path() / "station.wth", "station.wth", {}, "", 58, 58, 62,
                               lastDay, [](std::string_view) {}),
                  0);
        for (int day = 58; day <= 62; ++day) {
            // Each day is prepared before its vapour pressure is asked for, in date order, with
            // the first day marked.
            weather.prepareDay(day, day == 58, true);
            const double dewPoint = kDays[day - 58].dewPoint;
            // Saturation vapour pressure at the dew point, in kPa. On day 61 the dew point is 0,
            // the exponent vanishes and 0.61 is expected.
            const double expected = 0.61 * std::exp(17.27 * dewPoint / (dewPoint + 237.3));
            EXPECT_NEAR(weather.actualVaporPressure(day, 0.0), expected, 0.003)
                << humiditySwitch << " day " << day;
        }
    }
}

struct BadRecordsCase {
    const char* name;
    std::string text;
    const char* message; // expected part of the error message
};

const std::string kHeader = "date,radiation_MJ_m2,tmax_C,tmin_C,rain_mm,wind_km_day\n";

void PrintTo(const BadRecordsCase& c, std::ostream* out) { *out << c.name; }

class BadStationRecords : public testing::TestWithParam<BadRecordsCase> {};

TEST_P(BadStationRecords, NamesTheFileLineAndWhatWasExpected) {
    RunDirectory dir;
    dir.write("station.csv", GetParam().text);
    const Outcome outcome = runTool({"convert", "--csv", (dir.path() / "station.csv").string(),
                                     "--out", (dir.path() / "station.wth").string()});
    // Bad records must leave neither a season table nor a weather file behind, so a caller cannot
    // go on with half a result.
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    EXPECT_FALSE(dir.exists("station.wth"));
    EXPECT_NE(outcome.err.find("station.csv"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    // The first line break must be the last character, which makes the message exactly one line.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
}

// Columns are tested first, then the run of dates, then single values. In the gap case May 3 and 4
// are absent between the 2nd and the 5th, hence "2 days missing". December 31 and January 1 do
// follow one another and are still refused, because the year changes. 2013 has no February 29,
// while 25000 is a plausible figure in kJ that the limit of 50 MJ/m2 catches. The humidity and dew
// point cases lie just past their limits, 101 above 100 and 31 above a maximum of 30.
INSTANTIATE_TEST_SUITE_P(
    WeatherConverter, BadStationRecords,
    testing::Values(
        BadRecordsCase{"Empty", "", "line 1: expected a header line"},
        BadRecordsCase{"HeaderOnly", kHeader, "expected at least one day of records"},
        BadRecordsCase{"UnknownColumn", "date,radiation_MJ_m2,tmax_F,tmin_C,rain_mm,wind_km_day\n",
                       "line 1: expected column names among date, radiation_MJ_m2, tmax_C"},
        BadRecordsCase{"RepeatedColumn", "date,tmin_C,tmin_C\n",
                       "line 1: expected each column once, found \"tmin_C\" twice"},
        BadRecordsCase{"MissingColumn", "date,radiation_MJ_m2,tmax_C,tmin_C,wind_km_day\n",
                       "line 1: expected a column named rain_mm"},
        BadRecordsCase{"NoWind", "date,radiation_MJ_m2,tmax_C,tmin_C,rain_mm\n",
                       "line 1: expected a column named wind_km_day or wind_m_s"},
        BadRecordsCase{"TwoWinds",
                       "date,radiation_MJ_m2,tmax_C,tmin_C,rain_mm,wind_km_day,wind_m_s\n",
                       "expected the wind once"},
        BadRecordsCase{"Gap",
                       kHeader + "2012-05-01,25,30,15,0,100\n2012-05-02,25,30,15,0,100\n"
                                 "2012-05-05,25,30,15,0,100\n",
                       "line 4: expected 2012-05-03, the day after 2012-05-02, found 2012-05-05 "
                       "(2 days missing)"},
        BadRecordsCase{"RepeatedDay",
                       kHeader + "2012-05-01,25,30,15,0,100\n2012-05-01,25,30,15,0,100\n",
                       "line 3: expected 2012-05-02, the day after 2012-05-01, found 2012-05-01 "
                       "(the days must follow one another, each once)"},
        BadRecordsCase{"TwoYears",
                       kHeader + "2011-12-31,25,30,15,0,100\n2012-01-01,25,30,15,0,100\n",
                       "line 3: expected a date in 2011 (a weather file holds days of one year)"},
        BadRecordsCase{"BadDate", kHeader + "05/01/2012,25,30,15,0,100\n",
                       "line 2: expected a date YYYY-MM-DD in column date, found \"05/01/2012\""},
        BadRecordsCase{"NoSuchDay", kHeader + "2013-02-29,25,30,15,0,100\n",
                       "found \"2013-02-29\""},
        BadRecordsCase{"NotANumber", kHeader + "2012-05-01,25,hot,15,0,100\n",
                       "line 2: expected a number for tmax_C, found \"hot\""},
        BadRecordsCase{"EmptyValue", kHeader + "2012-05-01,25,30,15,,100\n",
                       "line 2: expected a number for rain_mm, found an empty field"},
        BadRecordsCase{"ShortLine", kHeader + "2012-05-01,25,30,15,0\n",
                       "line 2: expected 6 comma-separated values, as in the header, found 5"},
        BadRecordsCase{"NegativeRain", kHeader + "2012-05-01,25,30,15,-1,100\n",
                       "line 2: expected rain_mm from 0 to 1000 mm, found -1"},
        BadRecordsCase{"RadiationInKilojoules", kHeader + "2012-05-01,25000,30,15,0,100\n",
                       "line 2: expected radiation_MJ_m2 from 0 to 50 MJ/m2, found 25000"},
        BadRecordsCase{"MinimumAboveMaximum", kHeader + "2012-05-01,25,15,30,0,100\n",
                       "line 2: expected tmin_C at most tmax_C, found 30 above 15"},
        BadRecordsCase{"HumidityAbove100",
                       "date,radiation_MJ_m2,tmax_C,tmin_C,rain_mm,wind_m_s,"
                       "relative_humidity_percent\n2012-05-01,25,30,15,0,2,101\n",
                       "line 2: expected relative_humidity_percent above 0 and at most 100 %"},
        BadRecordsCase{"DewPointAboveMaximum",
                       "date,radiation_MJ_m2,tmax_C,tmin_C,rain_mm,wind_m_s,dew_point_C\n"
                       "2012-05-01,25,30,15,0,2,31\n",
                       "line 2: expected dew_point_C at most tmax_C"}),
    [](const auto& info) { return std::string(info.param.name); });

// Faulty options and a file that cannot be opened are reported like bad records, through the error
// stream or status 2, and not by an exception reaching the caller.
TEST(WeatherConverter, BadArgumentsExit2) {
    EXPECT_EQ(runTool({"convert"}).err,
              "tavo-weather: missing option --csv (see tavo-weather --help)\n");
    EXPECT_NE(runTool({"convert", "--csv", "a.csv", "--csv", "b.csv"}).err.find("given twice"),
              std::string::npos);
    EXPECT_EQ(runTool({"convert", "--csv", "/nonexistent/a.csv"}).status, 2);
}

// The executable writes the weather file to standard output with the table on standard error.
TEST(WeatherConverter, ExecutableWritesTheFileAndTheSeason) {
    RunDirectory dir;
    dir.write("station.csv", stationCsv("dew_point_C"));
    // No --out is given, so the weather file goes to standard output. The redirections keep the
    // two streams apart, since a table mixed into the first would spoil the file.
    const std::string command = "cd '" + dir.path().string() + "' && '" + TAVO_WEATHER_EXECUTABLE +
                                "' convert --csv station.csv --description 'Maricopa AZ'"
                                " >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << dir.read("stderr.txt");
    const std::string text = dir.read("stdout.txt");
    // February 27 is day 31 + 27 = 58, and the leap day is day 60. Day numbers are padded to three
    // places, which explains the blank before them.
    EXPECT_EQ(text.rfind("dew_point Maricopa AZ\n 58 2/27/2012 ", 0), 0u) << text;
    EXPECT_NE(text.find("\n 60 2/29/2012 "), std::string::npos) << text;
    EXPECT_NE(dir.read("stderr.txt").find("wrote standard output: 5 days"), std::string::npos)
        << dir.read("stderr.txt");
}

} // namespace
} // namespace tavo
