// The weather table read from weather files and the day values derived from it.
#include "weather/DailyWeather.hpp"

#include "foundation/InputError.hpp"
#include "foundation/ModelStop.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

// One weather record: day, date, radiation, Tmax, Tmin, rain, wind, wet bulb, dry bulb, dew
// point, relative humidity.
std::string record(int day, double radiationLy = 600.0, double maxF = 95.0, double minF = 65.0,
                   double rainInches = 0.0) {
    // The tail is the same in each record: wind 120, wet bulb 62, dry bulb 80, dew point 50,
    // relative humidity 35. Tests below repeat these numbers in their expected values, so a change
    // here must be carried into them. The date is also constant; days are told apart by the first
    // column alone.
    return std::to_string(day) + " 6/1/2013 " + std::to_string(radiationLy) + " " +
           std::to_string(maxF) + " " + std::to_string(minF) + " " + std::to_string(rainInches) +
           " 120.0 62.0 80.0 50.0 35.0\n";
}

std::string records(int firstDay, int lastDay, double rainInches = 0.0) {
    // Both ends are included, so records(100, 105) gives six lines, and a first day after the last
    // gives an empty string.
    std::string text;
    for (int day = firstDay; day <= lastDay; ++day)
        text += record(day, 600.0, 95.0, 65.0, rainInches);
    return text;
}

// A weather table loaded from up to two files written into a temporary directory.
class WeatherFiles : public testing::Test {
protected:
    // Returns the table's own code, 0 for success. The day of the last record read goes to
    // lastDay_ and the warnings to warnings_, so a test checks those after the call.
    int load(const std::string& first, const std::string& second, int startDay, int emergenceDay,
             int endDay) {
        // Written even when the text is empty, which is how the empty-file test gets a file that
        // opens but holds nothing.
        dir_.write("first.wth", first);
        if (!second.empty())
            dir_.write("second.wth", second);
        // The path of the second file is passed in either case. With an empty second text it names
        // a file that does not exist, so a test can tell whether the table needed it.
        return table_.load(dir_.path() / "first.wth", "first.wth", dir_.path() / "second.wth",
                           "second.wth", startDay, emergenceDay, endDay, lastDay_,
                           [this](std::string_view text) { warnings_.emplace_back(text); });
    }

    RunDirectory dir_;
    // Must stay above table_: members are initialised in declaration order and table_ takes
    // constants_ in its initialiser.
    PhysicalConstants constants_;
    // Latitude 33 degrees and a time step of one hour.
    DailyWeather table_{constants_, 33.0, 1.0};
    int lastDay_ = 0;
    // Holds strings, since the callback receives a view that need not stay valid after it returns.
    std::vector<std::string> warnings_;
};

TEST_F(WeatherFiles, SkipsRecordsBeforeTheStartDayAndReadsOneBeyondTheEnd) {
    std::string text = "dew_point Maricopa\n";
    // Rain differs from day to day, so the season's sum shows which days were counted: 115 to 120
    // give 1.15 + 1.16 + ... + 1.20 = 7.05 inches. Equal amounts would hide a window shifted by a
    // day.
    for (int day = 100; day <= 130; ++day)
        text += record(day, 600.0, 95.0, 65.0, 0.01 * day);
    EXPECT_EQ(load(text, "", 110, 115, 120), 0);
    EXPECT_EQ(lastDay_, 121);
    // Day 109 is in the file but before the start day, so its entry keeps the 0 of a day without a
    // record.
    EXPECT_EQ(table_.maxTempF(109), 0.0);
    EXPECT_EQ(table_.maxTempF(110), 95.0);
    EXPECT_EQ(table_.minTempF(121), 65.0);
    // The file goes on to day 130, yet reading ends with day 121, the one record after the end
    // day.
    EXPECT_EQ(table_.minTempF(122), 0.0);
    // Rain and radiation of the days from emergence to the end day, the extra record excluded.
    double rain = 0.0;
    for (int day = 115; day <= 120; ++day)
        rain += 0.01 * day;
    EXPECT_NEAR(table_.seasonRain(), rain, 1e-12);
    // Six days of 600 Langley at 41860 J/m2 each, in MJ/m2: 150.696.
    EXPECT_NEAR(table_.seasonRadiation(), 6 * 600.0 * 41860.0 * 1e-6, 1e-9);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(WeatherFiles, ConvertsToModelUnits) {
    // The end day 149 lies before the start day 150. Loading takes one record beyond the end,
    // which is day 150 itself, so a single record satisfies it and the result is 0.
    EXPECT_EQ(load("dew_point\n" + record(150, 500.0, 104.0, 68.0, 0.5), "", 150, 150, 149), 0);
    EXPECT_DOUBLE_EQ(table_.maxTemp(150), 40.0);
    EXPECT_DOUBLE_EQ(table_.minTemp(150), 20.0);
    EXPECT_DOUBLE_EQ(table_.radiation(150), 500.0 * 41860.0);
    EXPECT_DOUBLE_EQ(table_.rainCm(150), 0.5 * 2.54);
    // Miles a day become km/h: 120 * 1.6093 / 24 = 8.0465. windRaw below keeps the 120 of the
    // file.
    EXPECT_DOUBLE_EQ(table_.windKmh(150), 120.0 * 1.6093 / 24.0);
    EXPECT_EQ(table_.windRaw(150), 120.0);
    EXPECT_EQ(table_.radiationLy(150), 500.0);
    // Under the dew_point header the first humidity value is the dew point in Celsius: 50 F gives
    // 10.
    EXPECT_DOUBLE_EQ(table_.humidity(150).first, (50.0 - 32.0) * 5.0 / 9.0);
}

TEST_F(WeatherFiles, SecondFileRepeatingDaysContinuesAfterTheFirst) {
    // The second file starts ten days before the first one ends. Its maximum of 80 F against 95 F
    // shows which file a day came from: the repeated days 105 to 115 are passed over and day 116
    // is the first taken from it.
    std::string second = "dew_point\n";
    for (int day = 105; day <= 125; ++day)
        second += record(day, 600.0, 80.0, 50.0);
    EXPECT_EQ(load("dew_point\n" + records(100, 115), second, 100, 100, 120), 0);
    EXPECT_EQ(table_.maxTempF(115), 95.0);
    EXPECT_EQ(table_.maxTempF(116), 80.0);
    EXPECT_EQ(lastDay_, 121);
}

TEST_F(WeatherFiles, FirstFileEndingOnTheEndDayNeedsNoSecondFile) {
    EXPECT_EQ(load("dew_point\n" + records(100, 120), "", 100, 100, 120), 0);
    EXPECT_EQ(lastDay_, 120);
    // A day without a record reads 0 in Celsius as well as in Fahrenheit; it is not 0 F converted,
    // which would be -17.8 C.
    EXPECT_EQ(table_.minTemp(121), 0.0);
    // The last night of the run falls towards 0 C, the next morning's minimum.
    table_.prepareDay(120, true, false);
    // Hours past 24 run into the next morning, so 24 + sunrise is the end of the coming night,
    // where the curve meets the next day's minimum.
    EXPECT_NEAR(table_.curveTemperature(24.0 + table_.sunrise()), 0.0, 1e-9);
}

// A gap stops the loading: the code names the first missing day and the file.
struct GapCase {
    // Becomes part of the test's name, so it must be unique in the list and free of spaces and
    // punctuation.
    const char* name;
    std::string first;
    std::string second; // empty: no second file
    int startDay;
    // Day * 256 + file number, 1 or 2. Day 120 missing in the first file gives 120 * 256 + 1 =
    // 30721.
    int expectedCode;
};
class WeatherGaps : public WeatherFiles, public testing::WithParamInterface<GapCase> {};
TEST_P(WeatherGaps, GiveFirstMissingDayTimes256PlusFile) {
    const GapCase& c = GetParam();
    EXPECT_EQ(load(c.first, c.second, c.startDay, c.startDay, 130), c.expectedCode);
}
// The file number is that of the file that should have supplied the day. When the first file ends
// at 115, day 116 is charged to the second file, whether that is absent or starts too late: 116 *
// 256 + 2 = 29698. A day skipped between two records of the first file is charged to file 1. The
// line with "not numbers" gives a gap code and no InputError because its day, 117, already shows
// that 115 is missing before the other columns are read.
INSTANTIATE_TEST_SUITE_P(
    Weather, WeatherGaps,
    testing::Values(GapCase{"FirstRecordAfterStartDay", "dew_point\n" + records(121, 140), "", 120,
                            120 * 256 + 1},
                    GapCase{"DayMissingInFirstFile",
                            "dew_point\n" + records(100, 114) + records(116, 140), "", 100,
                            115 * 256 + 1},
                    GapCase{"GapLineIsNotReadFurther",
                            "dew_point\n" + records(100, 114) + "117 6/1 not numbers\n", "", 100,
                            115 * 256 + 1},
                    GapCase{"FirstFileShortNoSecondFile", "dew_point\n" + records(100, 115), "",
                            100, 116 * 256 + 2},
                    GapCase{"BothFilesShort", "dew_point\n" + records(100, 115),
                            "dew_point\n" + records(110, 118), 100, 119 * 256 + 2},
                    GapCase{"DayMissingInSecondFile", "dew_point\n" + records(100, 115),
                            "dew_point\n" + records(118, 140), 100, 116 * 256 + 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeatherFiles, UnopenableFirstFileFailsAtTheStartDay) {
    int lastDay = 0;
    // Calls the table directly, because the fixture's load would create first.wth. A first file
    // that cannot be opened gives the same code as one lacking the start day, 140 * 256 + 1 =
    // 35841, and does not throw.
    EXPECT_EQ(table_.load(dir_.path() / "none.wth", "none.wth", dir_.path() / "none2.wth",
                          "none2.wth", 140, 140, 150, lastDay, [](std::string_view) {}),
              140 * 256 + 1);
}

// A record that cannot be read is an input error naming the file, the line and the value.
struct BadRecordCase {
    const char* name;
    // Must end in a newline, or the record that follows it in the file would join the bad line.
    std::string line;
    // A fragment that must occur somewhere in the message, not the whole text.
    const char* expected;
};
class BadRecords : public WeatherFiles, public testing::WithParamInterface<BadRecordCase> {};
TEST_P(BadRecords, AreInputErrorsNamingFileAndLine) {
    const BadRecordCase& c = GetParam();
    try {
        load("dew_point\n" + record(100) + c.line + records(102, 110), "", 100, 100, 105);
        // Reached when load returns normally, also with a gap code: an unreadable record has to
        // throw, not count as a missing day.
        FAIL() << "no error";
    } catch (const InputError& error) {
        const std::string message = error.what();
        // rfind from position 0 matches at the very start only, so this tests a prefix.
        EXPECT_EQ(message.rfind("first.wth, line 3: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}
// The limits of -76 and 140 F are -60 and 60 C. The cases cover a value that is no number, a line
// that ends too early, a day that is not whole and numbers out of range. Each has one defect, so
// the message can name just that column.
INSTANTIATE_TEST_SUITE_P(
    Weather, BadRecords,
    testing::Values(BadRecordCase{"NonNumericValue", "101 6/2 600 95 x 0 120 62 80 50 35\n",
                                  "the minimum temperature (F) as a number, found \"x\""},
                    BadRecordCase{"MissingDewPoint", "101 6/2 600 95 65 0 120 62 80\n",
                                  "the dew point (F), found the end of the line"},
                    BadRecordCase{"MissingDate", "101\n", "the date"},
                    BadRecordCase{"FractionalDay", "101.5 6/2 600 95 65 0 120 62 80 50 35\n",
                                  "day of year as a whole number, found \"101.5\""},
                    // Found by fuzzing whole runs: the soil's evaporation and nitrate went NaN.
                    BadRecordCase{"MaximumOfThousandsOfDegrees",
                                  "101 4/3/2012 553.88 84780.0 40.85 0.000 122.9 48.32 62.81 "
                                  "32.49 31.9\n",
                                  "the maximum temperature (F) from -76 to 140 F, found 84780"},
                    BadRecordCase{"MinimumBelowTheVaporPressurePole",
                                  "101 6/2 600 95 -400 0 120 62 80 50 35\n",
                                  "the minimum temperature (F) from -76 to 140 F, found -400"},
                    BadRecordCase{"DewPointOutOfRange", "101 6/2 600 95 65 0 120 62 80 -400 35\n",
                                  "the dew point (F) from -76"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeatherFiles, EmptyFileIsAnInputError) {
    // Unlike a file that cannot be opened, which yields a return code, a file without a header
    // throws.
    EXPECT_THROW(load("", "", 100, 100, 105), InputError);
}

TEST_F(WeatherFiles, LongDateTokensLongLinesAndBlankLinesAreReadSafely) {
    const std::string longDate(40, '7');
    // The header comes after a blank line, and Windows line ends, an overlong date, extra digits
    // after the last column and lines of spaces are mixed in. The wind check below shows that the
    // columns after the 40-character date are still read in their places.
    const std::string text = "\r\ndew_point " + std::string(300, 'x') + "\r\n" + "100 " + longDate +
                             " 600 95 65 0 120 62 80 50 35 " + std::string(200, '9') +
                             "\r\n\n   \n" + record(101);
    EXPECT_EQ(load(text, "", 100, 100, 100), 0);
    EXPECT_EQ(table_.maxTempF(100), 95.0);
    EXPECT_EQ(table_.windRaw(100), 120.0);
    EXPECT_EQ(table_.maxTempF(101), 95.0);
}

TEST_F(WeatherFiles, LeapYearDay366AndTheLookupsAfterItAreDefined) {
    // With the end day 366 the extra record is day 367, so the tables must have room for one day
    // past a leap year; day 366 takes the next minimum from it.
    EXPECT_EQ(load("dew_point\n" + records(360, 367), "", 360, 360, 366), 0);
    EXPECT_EQ(lastDay_, 367);
    EXPECT_EQ(table_.maxTempF(366), 95.0);
    for (int day = 365; day <= 366; ++day) {
        // The second argument is true on the first day of a run, when there is no earlier day to
        // carry a sunset temperature over from.
        table_.prepareDay(day, day == 365, false);
        EXPECT_TRUE(std::isfinite(table_.dailyMeanTemperature()));
        EXPECT_TRUE(std::isfinite(table_.curveTemperature(23.5)));
    }
}

// The humidity switch picks the columns of every record and the vapour pressure formula.
struct SwitchCase {
    // First word of the weather file, also used as the test's name.
    const char* header;
    HumiditySwitch expectedSwitch;
    bool warned;
};
class HumiditySwitches : public WeatherFiles, public testing::WithParamInterface<SwitchCase> {};
TEST_P(HumiditySwitches, SelectColumnsAndVaporPressure) {
    const SwitchCase& c = GetParam();
    EXPECT_EQ(
        load(std::string(c.header) + " site\n" + record(150) + record(151), "", 150, 150, 150), 0);
    table_.prepareDay(150, true, false);
    EXPECT_EQ(table_.humiditySwitch(150), c.expectedSwitch);
    // The whole list is compared, so an unknown switch must warn once for the file, not once for
    // each of its two records.
    EXPECT_EQ(warnings_, c.warned ? std::vector<std::string>{"humidity switch incorrectly defined"}
                                  : std::vector<std::string>{});
    const double hour = 14.0;
    const double air = DailyWeather::saturationPressure(table_.temperatureAt(hour));
    const auto es = [](double fahrenheit) {
        return DailyWeather::saturationPressure((fahrenheit - 32.0) * 5.0 / 9.0);
    };
    // The wet and dry bulb of record(), 62 and 80 F, are 16.67 and 26.67 C. Their difference of 10
    // C lowers the vapour pressure by 0.0658 * 10 = 0.658 kPa.
    const double wet = (62.0 - 32.0) * 5.0 / 9.0, dry = (80.0 - 32.0) * 5.0 / 9.0;
    // Stays -1 for the unrecognised switch: the table then returns -1 as the vapour pressure, and
    // the deficit comes out as the saturation pressure plus 1.
    double expected = -1.0;
    switch (c.expectedSwitch) {
    case HumiditySwitch::WetAndDryBulb:
        expected = DailyWeather::saturationPressure(wet) - 0.0658 * (dry - wet);
        break;
    case HumiditySwitch::DewPoint:
        expected = es(50.0);
        break;
    case HumiditySwitch::RelativeHumidity:
        expected = air * 35.0 / 100.0;
        break;
    case HumiditySwitch::NoData:
        // Without humidity data the day's minimum, 65 F, stands in for the dew point.
        expected = es(65.0);
        break;
    case HumiditySwitch::Unrecognised:
        break;
    }
    EXPECT_DOUBLE_EQ(table_.actualVaporPressure(150, hour), expected);
    EXPECT_DOUBLE_EQ(table_.vaporPressureDeficit(150, hour), air - expected);
    EXPECT_DOUBLE_EQ(table_.saturationVaporPressure(hour), air);
}
INSTANTIATE_TEST_SUITE_P(
    Weather, HumiditySwitches,
    testing::Values(SwitchCase{"wet_and_dry_bulb", HumiditySwitch::WetAndDryBulb, false},
                    SwitchCase{"dew_point", HumiditySwitch::DewPoint, false},
                    SwitchCase{"relative_humidity", HumiditySwitch::RelativeHumidity, false},
                    SwitchCase{"no_data", HumiditySwitch::NoData, false},
                    SwitchCase{"dewpoint", HumiditySwitch::Unrecognised, true}),
    [](const auto& info) { return std::string(info.param.header); });

TEST_F(WeatherFiles, EachFileKeepsItsOwnHumiditySwitch) {
    EXPECT_EQ(
        load("dew_point\n" + records(100, 105), "no_data\n" + records(106, 111), 100, 100, 110), 0);
    EXPECT_EQ(table_.humiditySwitch(105), HumiditySwitch::DewPoint);
    EXPECT_EQ(table_.humiditySwitch(106), HumiditySwitch::NoData);
}

TEST(DailyWeatherHumidity, DeficitNeverFallsBelowItsFloorAndSlopeIsTheOneDegreeDifference) {
    RunDirectory dir;
    // Dew point 120 F, far above the air.
    dir.write("w.wth", "dew_point\n150 6/1 600 95 65 0 120 62 80 120 35\n");
    PhysicalConstants constants;
    DailyWeather table(constants, 33.0, 1.0);
    int lastDay = 0;
    // One record is enough as the file ends on the end day, so the empty second path is not
    // needed. ASSERT ends the test if loading failed, as the checks below would then read an empty
    // table.
    ASSERT_EQ(table.load(dir.path() / "w.wth", "w.wth", {}, "", 150, 150, 150, lastDay,
                         [](std::string_view) {}),
              0);
    table.prepareDay(150, true, false);
    // A dew point of 120 F (48.9 C) against a maximum of 95 F (35 C) makes saturation minus actual
    // pressure negative; the floor replaces it.
    EXPECT_EQ(table.vaporPressureDeficit(150, 3.0), 0.0001);
    const double t = table.temperatureAt(3.0);
    EXPECT_DOUBLE_EQ(table.saturationSlope(3.0), DailyWeather::saturationPressure(t + 1.0) -
                                                     DailyWeather::saturationPressure(t));
    EXPECT_DOUBLE_EQ(DailyWeather::saturationPressure(0.0), 0.61);
}

// Day values of a table filled from records in a temporary file.
class DayValues : public testing::Test {
protected:
    // The text must begin with day 1 and have no gaps, since loading stops at the first missing
    // day and later records would not enter the table. Days read before a stop remain usable, so a
    // test may end its records soon after the day it needs, but must include the following day for
    // its minimum.
    void fill(const std::string& text, double latitude = 33.0, double timeStep = 1.0) {
        dir_.write("w.wth", "dew_point\n" + text);
        table_ = std::make_unique<DailyWeather>(constants_, latitude, timeStep);
        // The records from day 1 on; the result tells only whether the file reached day 367.
        int lastDay = 0;
        table_->load(dir_.path() / "w.wth", "w.wth", {}, "", 1, 1, 366, lastDay,
                     [](std::string_view) {});
    }

    RunDirectory dir_;
    PhysicalConstants constants_;
    std::unique_ptr<DailyWeather> table_;
};

TEST_F(DayValues, HandComputedDayAtLatitude33) {
    // Day 180: 700 Ly, 100 F / 70 F, next minimum 72 F. Declination 0.40723 rad; day length
    // 7.6394 acos(...) = 14.32735 h; noon radiation 892.380 W/m2, ratio 0.87921, maximum
    // 9.42843 h after sunrise; daytime mean 31.18672 C, sunset 28.93169 C, night mean 25.10681 C.
    std::string text;
    // These days serve to reach day 180 without a gap; their values do not enter the results, as
    // day 180 is prepared as a first day.
    for (int day = 1; day <= 179; ++day)
        text += record(day);
    fill(text + record(180, 700.0, 100.0, 70.0) + record(181, 700.0, 100.0, 72.0));
    table_->prepareDay(180, true, false);
    EXPECT_NEAR(table_->declination(), 0.4072299317870651, 1e-12);
    EXPECT_NEAR(table_->dayLength(), 14.327354200801294, 1e-9);
    EXPECT_NEAR(table_->sunrise(), 4.836322899599353, 1e-9);
    EXPECT_NEAR(table_->sunset(), 24.0 - 4.836322899599353, 1e-9);
    EXPECT_NEAR(table_->hourlyRadiation(12.0), 892.3796504264565, 1e-7);
    EXPECT_NEAR(table_->dayMeanTemp(), 31.186722463900516, 1e-9);
    EXPECT_NEAR(table_->sunsetTemp(), 28.931690923508523, 1e-9);
    EXPECT_NEAR(table_->nightMeanTemp(), 25.106810859387565, 1e-9);
    // The two means weighted by the hours of day and night: (31.18672 * 14.32735 + 25.10681 *
    // 9.67265) / 24 = 28.73635.
    EXPECT_NEAR(table_->dailyMeanTemperature(), 28.736354487196696, 1e-9);
    // On a first day the previous sunset temperature is the mean of the day's own maximum and
    // minimum, here 29.44 C.
    EXPECT_NEAR(table_->prevSunsetTemp(), (37.7777777777778 + 21.1111111111111) / 2.0, 1e-9);
}

TEST_F(DayValues, CurveRunsFromSunsetThroughTheMinimaAndRadiationSumsToTheDay) {
    fill(records(1, 200));
    table_->prepareDay(150, true, false);
    const DailyWeather& w = *table_;
    const double tn = w.minTemp(150);
    // Hours before midnight are negative. As sunset is 24 - sunrise, the previous sunset falls at
    // -sunrise.
    EXPECT_NEAR(w.curveTemperature(-w.sunrise()), w.prevSunsetTemp(), 1e-9);
    EXPECT_NEAR(w.curveTemperature(w.sunrise()), tn, 1e-9);
    // A moment after sunrise the daytime part of the curve takes over; this and the sunset check
    // below make sure the parts join without a jump.
    EXPECT_NEAR(w.curveTemperature(w.sunrise() + 1e-9), tn, 1e-6);
    EXPECT_NEAR(w.curveTemperature(w.sunset() + 1e-9), w.sunsetTemp(), 1e-6);
    EXPECT_NEAR(w.curveTemperature(24.0 + w.sunrise()), w.minTemp(151), 1e-9);
    // The one-hour step takes the curve at the middle of the step.
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(w.temperatureAt(hour), w.curveTemperature(hour + 0.5));
    // No sun before sunrise or after sunset; over the day the hours give the day's radiation.
    EXPECT_EQ(w.hourlyRadiation(w.sunrise()), 0.0);
    EXPECT_EQ(w.hourlyRadiation(w.sunset()), 0.0);
    double total = 0.0;
    // Midpoint sum over 2400 steps of 0.01 h. Each lasts 36 s, which turns W/m2 into J/m2, the
    // unit of the day's radiation.
    for (int i = 0; i < 2400; ++i)
        total += w.hourlyRadiation((i + 0.5) / 100.0) * 36.0;
    EXPECT_NEAR(total / w.radiation(150), 1.0, 1e-4);
}

TEST_F(DayValues, WarmNightsFallExponentiallyOthersLinearly) {
    // Day 150 cools towards a cold next morning; day 151 ends before a hot next morning.
    fill(records(1, 149) + record(150, 600.0, 95.0, 65.0) + record(151, 600.0, 95.0, 40.0) +
         record(152, 600.0, 95.0, 120.0));
    table_->prepareDay(150, true, false);
    EXPECT_TRUE(table_->nightExponential());
    EXPECT_TRUE(table_->eveningExponential());
    // False carries the sunset temperature over from day 150, so days have to be prepared in order
    // here.
    table_->prepareDay(151, false, false);
    const DailyWeather& w = *table_;
    // The night before day 151: from the sunset of day 150 down to 40 F.
    EXPECT_TRUE(w.nightExponential());
    EXPECT_FALSE(w.eveningExponential());
    // Midpoint between sunset and the next sunrise, (sunset + 24 + sunrise) / 2. With sunset = 24
    // - sunrise that is 24, which is also sunset + sunrise. A straight line passes through the
    // mean of its ends there.
    const double middle = w.sunset() + w.sunrise();
    EXPECT_NEAR(w.curveTemperature(middle), (w.sunsetTemp() + w.minTemp(152)) / 2.0, 1e-9);
    EXPECT_NEAR(w.nightMeanTemp(), (w.sunsetTemp() + w.minTemp(152)) / 2.0, 1e-12);
    // Exponential: at midnight, halfway through the night, below the straight line.
    EXPECT_LT(w.curveTemperature(0.0), (w.prevSunsetTemp() + w.minTemp(151)) / 2.0);
    // A morning minimum above the evening before: the night before day 152 rises linearly.
    table_->prepareDay(152, false, false);
    EXPECT_FALSE(table_->nightExponential());
    EXPECT_NEAR(table_->curveTemperature(0.0),
                (table_->prevSunsetTemp() + table_->minTemp(152)) / 2.0, 1e-9);
}

TEST_F(DayValues, RatioAboveOnePutsTheMaximumAtNoon) {
    // 60 Ly: a dull day, the ratio is capped at 1.
    fill(records(1, 149) + record(150, 60.0, 95.0, 65.0) + records(151, 152));
    table_->prepareDay(150, true, false);
    double warmest = -100.0, warmestHour = 0.0;
    // Steps of 0.01 h match the tolerance on the hour found. The strict comparison keeps the
    // earliest of equal temperatures.
    for (int i = 0; i <= 2400; ++i) {
        const double t = i / 100.0;
        if (table_->curveTemperature(t) > warmest) {
            warmest = table_->curveTemperature(t);
            warmestHour = t;
        }
    }
    EXPECT_NEAR(warmestHour, 12.0, 0.01);
    EXPECT_NEAR(warmest, table_->maxTemp(150), 1e-6);
    // A bright day moves the maximum into the afternoon.
    table_->prepareDay(151, true, false);
    EXPECT_GT(table_->curveTemperature(14.0), table_->curveTemperature(12.0));
}

TEST_F(DayValues, TwentyFourHourStepUsesTheDailyMean) {
    fill(records(1, 200), 33.0, 24.0);
    table_->prepareDay(150, true, false);
    // With one step covering the whole day there is no middle of the step to look up, so the daily
    // mean is returned itself.
    EXPECT_EQ(table_->temperatureAt(0.0), table_->dailyMeanTemperature());
}

TEST_F(DayValues, RadiationIndexIsARunningMeanAndDegreeDaysGrowAfterEmergence) {
    fill(records(1, 149) + record(150, 600.0, 90.0, 60.0) + record(151, 400.0, 50.0, 40.0) +
         records(152, 160));
    table_->prepareDay(150, true, false);
    // The first day starts the index with its own full value, as there is no earlier mean.
    const double first = 600.0 * 41860.0 * 0.000125 / table_->dayLength();
    EXPECT_NEAR(table_->radiationIndex(), first, 1e-12);
    EXPECT_EQ(table_->degreeDays(), 0.0);
    table_->prepareDay(151, false, true);
    // Later days keep 6/7 of the old index and add a seventh of the new value. The factor
    // 1.7857e-05 is 0.000125 / 7 rounded; the unrounded quotient would miss the tolerance of
    // 1e-12.
    EXPECT_NEAR(table_->radiationIndex(),
                first * 6.0 / 7.0 + 400.0 * 41860.0 * 1.7857e-05 / table_->dayLength(), 1e-12);
    EXPECT_EQ(table_->degreeDays(), 0.0); // (50 + 40) / 2 is below 60 F
    // Day 150 is prepared again, now with the third argument true, which lets degree days
    // accumulate: (90 + 60) / 2 - 60 = 15, added to the 0 left by the cold day.
    table_->prepareDay(150, false, true);
    EXPECT_EQ(table_->degreeDays(), 15.0);
}

// Days without sunrise or sunset, no noon radiation, or a ratio whose denominator turns
// negative: every value stays defined.
struct OpenCase {
    const char* name;
    double latitude;
    int day;
    double radiationLy;
    double maxF;
    double minF;
};
class OpenDays : public DayValues, public testing::WithParamInterface<OpenCase> {};
TEST_P(OpenDays, GiveDefinedValues) {
    const OpenCase& c = GetParam();
    std::string text;
    // The case replaces one day among ordinary ones. Its values still pass through the loader, so
    // they must lie within the range it accepts.
    for (int day = 1; day <= 366; ++day)
        text += day == c.day ? record(day, c.radiationLy, c.maxF, c.minF) : record(day);
    fill(text, c.latitude);
    // Preparing the day before as the first day makes the case day run with a carried-over sunset
    // temperature and radiation index. A case's day must therefore be 2 or later.
    table_->prepareDay(c.day - 1, true, false);
    table_->prepareDay(c.day, false, false);
    const DailyWeather& w = *table_;
    EXPECT_GE(w.dayLength(), 0.0);
    EXPECT_LE(w.dayLength(), 24.0);
    for (const double value : {w.dailyMeanTemperature(), w.sunsetTemp(), w.clearness(),
                               w.radiationIndex(), w.peakRadiation(), w.nightMeanTemp()})
        EXPECT_TRUE(std::isfinite(value)) << value;
    // Quarter hours from 0 to 23.75 touch the night, morning, daytime and evening parts of the
    // curve, as far as the day has them.
    for (int i = 0; i < 96; ++i) {
        EXPECT_TRUE(std::isfinite(w.curveTemperature(i * 0.25)));
        EXPECT_TRUE(std::isfinite(w.hourlyRadiation(i * 0.25)));
    }
}
INSTANTIATE_TEST_SUITE_P(
    Weather, OpenDays,
    testing::Values(OpenCase{"PolarDay", 80.0, 172, 700.0, 60.0, 40.0},
                    OpenCase{"PolarNight", 80.0, 355, 0.0, 10.0, -5.0},
                    OpenCase{"PolarNightWithRadiation", 80.0, 355, 20.0, 10.0, -5.0},
                    OpenCase{"NoRadiation", 33.0, 150, 0.0, 95.0, 65.0},
                    OpenCase{"NoRadiationFreezing", 33.0, 20, 0.0, 20.0, 10.0},
                    OpenCase{"BrightColdDay", 33.0, 172, 1100.0, 36.0, 20.0},
                    OpenCase{"BrightZeroCelsiusDay", 33.0, 172, 1100.0, 32.0, 20.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DayValues, PolarDaysLastAllDayAndPolarNightsNone) {
    fill(records(1, 366), 80.0);
    table_->prepareDay(172, true, false);
    EXPECT_GT(table_->dayLength(), 23.99);
    table_->prepareDay(355, true, false);
    EXPECT_EQ(table_->dayLength(), 0.0);
    EXPECT_EQ(table_->hourlyRadiation(12.0), 0.0);
    EXPECT_EQ(table_->clearness(), 0.0);
}

TEST_F(DayValues, NegativeTransmissivityStopsTheSeasonNamingTheDay) {
    fill(records(1, 10), -89.0);
    try {
        table_->prepareDay(1, true, false);
        FAIL() << "no stop";
    } catch (const ModelStop& stop) {
        EXPECT_EQ(stop.exitStatus(), 4);
        // The space after the number keeps "day 10" from matching.
        EXPECT_NE(std::string(stop.what()).find("day 1 "), std::string::npos) << stop.what();
    }
}

} // namespace
} // namespace tavo

namespace tavo {
namespace {

// Records entered without a file: 500 Langley is 20.93 MJ/m2, 240 miles of wind a day 16.093 km/h,
// 95 F 35 C, 59 F 15 C and a 50 F dew point 10 C, whose vapour pressure is 1.2264 kPa. Only the
// days from emergence (150) to the end (151) count in the season's sums.
TEST(DailyWeatherRecords, EnterInModelUnitsAndSumTheSeasonFromEmergenceToTheEnd) {
    PhysicalConstants constants;
    DailyWeather table(constants, 33.0, 1.0);
    for (const int day : {149, 150, 151, 152}) {
        WeatherRecord record;
        record.day = day;
        record.humidity = HumiditySwitch::DewPoint;
        // Day 151 differs from the others, so the sums identify the days counted: 500 + 300 = 800
        // Langley is 33.488 MJ/m2, and 1.0 + 0.25 gives 1.25 inches. Days 149 and 152 would each
        // add 500 Langley and 1 inch.
        record.radiation = day == 151 ? 300.0 : 500.0;
        record.maxTemperature = 95.0;
        record.minTemperature = 59.0;
        record.rain = day == 151 ? 0.25 : 1.0;
        record.windRun = 240.0;
        // Read as a dew point in Fahrenheit because of the switch set above.
        record.humidityFirst = 50.0;
        // The emergence and end days go in with each record, so the season's sums build up as
        // records are entered.
        table.addRecord(record, 150, 151);
    }
    EXPECT_DOUBLE_EQ(table.radiation(150), 20930000.0);
    EXPECT_DOUBLE_EQ(table.rainCm(150), 2.54);
    EXPECT_NEAR(table.windKmh(150), 16.093, 1e-12);
    EXPECT_NEAR(table.maxTemp(150), 35.0, 1e-12);
    EXPECT_NEAR(table.minTemp(150), 15.0, 1e-12);
    EXPECT_NEAR(table.humidity(150).first, 10.0, 1e-12);
    EXPECT_EQ(table.humiditySwitch(150), HumiditySwitch::DewPoint);
    EXPECT_NEAR(table.actualVaporPressure(150, 12.0), 1.2263543, 1e-7);
    EXPECT_DOUBLE_EQ(table.seasonRain(), 1.25);
    EXPECT_NEAR(table.seasonRadiation(), 33.488, 1e-9);
    EXPECT_DOUBLE_EQ(table.rainInches(153), 0.0); // a day no record gave

    // The day derived from entered records: the curve passes through the day's minimum at
    // sunrise and stays within the day's extremes.
    table.prepareDay(150, true, true);
    EXPECT_NEAR(table.curveTemperature(table.sunrise()), 15.0, 1e-9);
    for (double t = table.sunrise(); t <= table.sunset(); t += 0.5) {
        EXPECT_GE(table.curveTemperature(t), 15.0 - 1e-9);
        EXPECT_LE(table.curveTemperature(t), 35.0 + 1e-9);
    }
    // (95 + 59) / 2 = 77 F, 17 above the base of 60.
    EXPECT_DOUBLE_EQ(table.degreeDays(), (95.0 + 59.0) / 2 - 60.0);
}

} // namespace
} // namespace tavo
