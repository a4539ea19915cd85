// The weather as the simulation uses it: loading at construction, the hourly update of the main
// loop, the bridge queries and the way a gap or an impossible sky ends the run.
#include "weather/Weather.hpp"

#include "hub/Simulation.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/wait.h>

namespace tavo {
namespace {

using test::RunDirectory;

// June 1 to June 10 (days 152 ... 161) of 2013 at latitude 33, emergence June 5.
std::string parameters(const std::string& timeStep = "1", const std::string& emergence = "6/5",
                       const std::string& latitude = "33", const std::string& start = "6/1") {
    // Only the four arguments vary. The season still ends on June 10, and the day counts expected
    // below rest on that.
    return "2013 38 3.5 0 1.5 " + latitude + " 330 70 " + start + " " + emergence + " 6/10 " +
           timeStep + " 0";
}

// Writes the complete input of a run into dir, so that a test changes only the text it is about.
// The weather goes under the name that the run list gives first, weather.wth.
void writeRun(const RunDirectory& dir, const std::string& runParameters,
              const std::string& weather = test::weatherText()) {
    dir.write("Run.dat", test::runListText());
    dir.write("run.par", runParameters);
    dir.write("weather.wth", weather);
    dir.write("manage.val", "0 0 0\n");
    dir.write("cultivar.cul", test::cultivarText());
    test::writeSoilFiles(dir);
}

// The step temperature at a 1-based position of the day.
double node(const Weather& weather, int position) {
    // at() throws outside the day, also for position 0, which wraps to a huge index. A vector that
    // is too short therefore fails the test instead of giving a stray value.
    return weather.hours().at(static_cast<std::size_t>(position - 1));
}

TEST(Weather, ConstructionPreparesTheStartDayAndTheFirstPassPreparesItAgain) {
    RunDirectory dir;
    writeRun(dir, parameters());
    Simulation sim(dir.path());
    ASSERT_EQ(sim.result(), 0);
    Weather& weather = sim.weather();
    const DailyWeather& table = weather.table();
    // Objects built after the weather already see the start day's first step.
    EXPECT_EQ(weather.lastDay(), 0);
    // An ASSERT, as the loop below reads all 24 positions.
    ASSERT_EQ(weather.hours().size(), 24u);
    EXPECT_EQ(weather.airTemperature(), table.temperatureAt(0.0));
    EXPECT_GT(weather.dayLength(), 13.0);
    // The first pass rebuilds the day and starts at its first step again.
    weather.update(152, sim.firstPass(), sim.emerged());
    // Until the first update the last day was 0; from then on it is the day passed in.
    EXPECT_EQ(weather.lastDay(), 152);
    EXPECT_EQ(weather.airTemperature(), node(weather, 1));
    // Each hourly step takes the curve at its middle: position 1 at 0.5 h, position 24 at 23.5 h.
    for (int position = 1; position <= 24; ++position)
        EXPECT_EQ(node(weather, position), table.curveTemperature(position - 0.5));
    // The clock has not advanced, so it is the call itself that moves on to the second step, whose
    // middle is 1.5 h. Calling update twice in one pass would skip a step.
    weather.update(152, sim.firstPass(), sim.emerged());
    EXPECT_EQ(weather.airTemperature(), table.curveTemperature(1.5));
}

TEST(Weather, TwentyFourHourStepHoldsTheDailyMeanAndTheMeanIrradiance) {
    RunDirectory dir;
    writeRun(dir, parameters("24"));
    Simulation sim(dir.path());
    const Weather& weather = sim.weather();
    ASSERT_EQ(weather.hours().size(), 1u);
    EXPECT_EQ(node(weather, 1), weather.dailyMeanTemperature());
    // The day's 500 Langleys spread over its seconds: 500 * 41860 J/m2 / 86400 s is about 242.2
    // W/m2. With a single step the hour asked for is 0.
    EXPECT_EQ(weather.radiation(0.0), 500.0 * 41860.0 / 86400.0);
    EXPECT_EQ(sim.hourlyRadiation(), weather.radiation(0.0));
    EXPECT_EQ(sim.runSeason(), 0);
}

// A step other than an hour gets one temperature per pass. (A step that does not divide the day,
// such as 5 hours, is rejected with the run parameters.)
TEST(Weather, StepOfSeveralHoursHasATemperatureForEveryPass) {
    RunDirectory dir;
    // 24 hours in steps of 3 make 8 passes, so 8 temperatures are expected.
    writeRun(dir, parameters("3"));
    Simulation sim(dir.path());
    EXPECT_EQ(sim.weather().hours().size(), 8u); // hours 0, 3, ..., 21
    EXPECT_EQ(sim.runSeason(), 0);
}

TEST(Weather, BridgeQueriesForwardTheCurrentStep) {
    RunDirectory dir;
    writeRun(dir, parameters());
    Simulation sim(dir.path());
    Weather& weather = sim.weather();
    const DailyWeather& table = weather.table();
    // Passes of the main loop up to the step that starts at noon.
    weather.update(152, sim.firstPass(), sim.emerged());
    // The update above took the step of hour 0. Twelve more, each after one advance of the clock,
    // reach the 13th step, from 12:00 to 13:00, which is why the radiation below is compared at
    // 12.5.
    for (int hour = 1; hour <= 12; ++hour) {
        sim.clock().advance();
        weather.update(152, sim.firstPass(), sim.emerged());
    }
    const double t = weather.airTemperature();
    EXPECT_EQ(t, table.temperatureAt(12.0));
    EXPECT_EQ(sim.airTemperature(), t);
    EXPECT_EQ(sim.hourlyRadiation(), table.hourlyRadiation(12.5));
    EXPECT_GT(sim.hourlyRadiation(), 0.0);
    // The comparisons are exact, so the expected values are written as full expressions.
    // Regrouping the factors can change the last bit and fail the test.
    EXPECT_EQ(sim.longwaveTerm(), (100.0 - t) * 0.0016 * weather.clearness() * 697.6);
    // The slope is the rise of the saturation pressure over one whole degree Celsius, not a
    // derivative.
    EXPECT_EQ(sim.saturationSlope(),
              DailyWeather::saturationPressure(t + 1.0) - DailyWeather::saturationPressure(t));
    // The dew point of 55 F is about 12.8 C, and the saturation pressure there is the vapor
    // pressure of the air.
    EXPECT_EQ(sim.vaporPressureDeficit(),
              DailyWeather::saturationPressure(t) -
                  DailyWeather::saturationPressure((55.0 - 32.0) * 5.0 / 9.0));
    // 100 miles a day are 160.93 km, or about 6.7 km/h.
    EXPECT_EQ(sim.windSpeed(), 100.0 * 1.6093 / 24.0);
    EXPECT_EQ(weather.dailyRain(152), 0.0);
    EXPECT_EQ(weather.co2Concentration(), 330.0);
}

TEST(Weather, DegreeDaysStartTheDayAfterEmergence) {
    // The season ends on June 10. Emergence on that day leaves no day to count, giving 0;
    // emergence on June 8 leaves June 9 and 10, at 15 degrees each, giving 30.
    for (const auto& [emergence, expected] : {std::pair{"6/10", 0.0}, std::pair{"6/8", 30.0}}) {
        RunDirectory dir;
        writeRun(dir, parameters("1", emergence));
        Simulation sim(dir.path());
        EXPECT_EQ(sim.runSeason(), 0);
        // (90 F + 60 F) / 2 - 60 F on each day after the emergence day.
        EXPECT_EQ(sim.weather().degreeDays(), expected) << emergence;
    }
}

TEST(Weather, UnknownHumiditySwitchIsADatedWarning) {
    RunDirectory dir;
    writeRun(dir, parameters(), test::weatherText(1, 366, "humidity"));
    Simulation sim(dir.path());
    EXPECT_EQ(sim.result(), 0);
    // The whole file is compared, so the warning must appear once only, under the date of the
    // start day.
    EXPECT_EQ(dir.read("season.wrn"),
              "*** Warnings ***\nJune 1    humidity switch incorrectly defined\n");
    // Without a known kind of humidity the vapor pressure stays at -1, while the run itself goes
    // on with result 0.
    EXPECT_EQ(sim.weather().actualVaporPressure(), -1.0);
}

TEST(Weather, GapSetsTheRunResult) {
    RunDirectory dir;
    // The run starts on April 30, day 120, but the records begin with day 121. The result holds
    // the missing day above the low byte and 1 in it: 120 * 256 + 1 = 30721.
    writeRun(dir, parameters("1", "6/5", "33", "4/30"), test::weatherText(121, 366));
    const Simulation sim(dir.path());
    EXPECT_EQ(sim.result(), 120 * 256 + 1);
}

struct CommandResult {
    int status;
    std::string err;
};

// Runs the real program inside dir. The cd comes first, so both output files land there too, and
// stderr.txt can be read back through dir.
CommandResult runTavo(const RunDirectory& dir) {
    const std::string command =
        "cd '" + dir.path().string() + "' && '" TAVO_EXECUTABLE "' >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    // A program ended by a signal has no exit status; -1 cannot equal a status that a test
    // expects.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stderr.txt")};
}

TEST(WeatherCommand, GapReportsTheResultCodeAndExits3) {
    RunDirectory dir;
    // The records skip day 156, June 5, which lies within the season of days 152 to 161. The code
    // expected in the message is 156 * 256 + 1 = 39937.
    writeRun(dir, parameters(),
             test::weatherText(1, 155) + "157 6/6 500 90 60 0 100 65 75 55 50\n");
    const CommandResult result = runTavo(dir);
    EXPECT_EQ(result.status, 3);
    EXPECT_NE(result.err.find("result code " + std::to_string(156 * 256 + 1)), std::string::npos)
        << result.err;
}

TEST(WeatherCommand, NegativeTransmissivityStopsWithStatus4NamingTheDay) {
    RunDirectory dir;
    // No radiation at all: a record that is possible on every day at the pole.
    std::string weather = test::weatherText();
    // The five characters after " 1/1 " are the radiation of a record. The new text is just as
    // long, so the rest of the line keeps its place, and searching from at + 1 finds the next
    // record.
    for (std::size_t at = weather.find(" 1/1 "); at != std::string::npos;
         at = weather.find(" 1/1 ", at + 1))
        weather.replace(at + 5, 5, "000.0");
    writeRun(dir, parameters("1", "6/5", "-89", "1/1"), weather);
    const CommandResult result = runTavo(dir);
    EXPECT_EQ(result.status, 4);
    // The space after the 1 keeps a message about day 10 or day 152 from matching.
    EXPECT_NE(result.err.find("day 1 "), std::string::npos) << result.err;
}

std::filesystem::path realWeather(const char* name) {
    return std::filesystem::path(TAVO_SHARED_DATA) / "weather" / name;
}

TEST(RealWeather, MaricopaSeasonSums) {
    const std::filesystem::path file = realWeather("MARICOPA_2012.wth");
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << file << " is not available";
    PhysicalConstants constants;
    DailyWeather table(constants, 33.069, 1.0);
    int lastDay = 0;
    // April 1 to November 30 of the leap year 2012: days 92 to 335.
    ASSERT_EQ(
        table.load(file, "MARICOPA_2012.wth", {}, "", 1, 92, 335, lastDay, [](std::string_view) {}),
        0);
    EXPECT_NEAR(table.seasonRain(), 5.17, 0.005);
    // The sum is in MJ/m2. Dividing by 0.04186 gives Langleys, and dividing by the 244 days from
    // 92 to 335 gives the daily mean.
    EXPECT_NEAR(table.seasonRadiation() / 0.04186 / 244.0, 559.2, 0.05);
}

TEST(RealWeather, LeapYearSeasonHasWeatherForEveryHour) {
    const std::filesystem::path file = realWeather("MARICOPA_2012.wth");
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << file << " is not available";
    RunDirectory dir;
    std::string runList = test::runListText();
    // Puts the full path of the real file in place of the name that opens the run list, so the
    // record is read where it lies and not copied into dir.
    runList.replace(0, std::string("weather.wth").size(), file.string());
    dir.write("Run.dat", runList);
    // April 15 to the year's day 365 (December 30 of 2012); the record of day 366 closes it.
    dir.write("run.par", "2012 40 3 0 1.5 33.069 400 70 4/15 5/1 12/31 1 0");
    dir.write("manage.val", "0 0 0\n");
    dir.write("cultivar.cul", test::cultivarText());
    test::writeSoilFiles(dir);
    Simulation sim(dir.path());
    ASSERT_EQ(sim.result(), 0);
    Weather& weather = sim.weather();
    const DailyWeather& table = weather.table();
    // Day 366 is after the last simulated day but must be loaded, as the bounds in the loop below
    // read the minimum of day + 1.
    EXPECT_EQ(table.minTempF(366), 34.16);
    int passes = 0;
    bool newDay = true;
    while (sim.clock().dayOfYear() <= sim.endDay()) {
        const int day = sim.clock().dayOfYear();
        weather.update(day, sim.firstPass(), sim.emerged());
        if (newDay) {
            ASSERT_EQ(weather.hours().size(), 24u) << day;
        }
        // The bounds take in the neighbouring days: the sunset temperature of the day before and,
        // for the low side, the next day's minimum. A bound from the day's own record alone would
        // be too narrow.
        const double low =
            std::min({table.minTemp(day), table.minTemp(day + 1), table.prevSunsetTemp()});
        const double high = std::max(table.maxTemp(day), table.prevSunsetTemp());
        const double t = sim.airTemperature();
        // The margin of 1e-9 absorbs rounding at the bounds. ASSERT stops at the first bad hour,
        // named by day and hour, instead of reporting thousands.
        ASSERT_TRUE(t >= low - 1e-9 && t <= high + 1e-9) << day << " " << sim.clock().hour();
        ASSERT_TRUE(sim.hourlyRadiation() >= 0.0 && sim.hourlyRadiation() < 1400.0);
        ASSERT_TRUE(weather.actualVaporPressure() > 0.0);
        ASSERT_TRUE(sim.vaporPressureDeficit() >= 0.0001);
        ASSERT_TRUE(sim.saturationSlope() > 0.0);
        ASSERT_TRUE(std::isfinite(sim.longwaveTerm()) && sim.longwaveTerm() >= 0.0);
        ASSERT_TRUE(weather.clearness() >= 0.0 && weather.clearness() <= 1.0);
        ++passes;
        newDay = sim.clock().advance();
        // day was read before the clock advanced, so the loop ends after the last step of the end
        // day, whatever day the clock shows by then.
        if (newDay && day == sim.endDay())
            break;
    }
    // 4/15 is day 105 when counted in a year of 365 days: 261 days of 24 passes make 6264.
    EXPECT_EQ(passes, (365 - 105 + 1) * 24);
}

} // namespace
} // namespace tavo
