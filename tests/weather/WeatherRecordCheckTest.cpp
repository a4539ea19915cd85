// A weather record that cannot be the weather of the site stops the run before the season with
// status 2 and one message naming the file, the line and the value.
#include "hub/EntryPoint.hpp"
#include "hub/FrontEnd.hpp"
#include "weather/ExtraterrestrialRadiation.hpp"

#include "support/PlantRun.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace tavo {
namespace {

using test::RunDirectory;

constexpr double kMegajoulesPerLangley = 0.04186; // MJ/m2

// The worked example of the FAO's guide to crop evapotranspiration (paper 56, example 8): 20
// degrees south on September 3 receives 32.2 MJ/m2 at the top of the atmosphere.
TEST(ExtraterrestrialRadiation, MatchesThePublishedExample) {
    EXPECT_NEAR(ExtraterrestrialRadiation::daily(-20.0, 246) * kMegajoulesPerLangley, 32.2, 0.1);
}

TEST(ExtraterrestrialRadiation, IsZeroInThePolarNightAndLargestInThePolarDay) {
    EXPECT_EQ(ExtraterrestrialRadiation::daily(80.0, 355), 0.0);
    EXPECT_EQ(ExtraterrestrialRadiation::daily(-80.0, 172), 0.0);
    // At the summer solstice the pole receives more than the tropics.
    EXPECT_GT(ExtraterrestrialRadiation::daily(89.0, 172),
              ExtraterrestrialRadiation::daily(20.0, 172));
}

struct RecordCase {
    const char* name;
    const char* record; // the record of April 20 (day 110, line 111 of the file)
    const char* expected;
};
class ImpossibleWeather : public testing::TestWithParam<RecordCase> {};
TEST_P(ImpossibleWeather, StopsTheRunNamingTheFileTheLineAndTheValue) {
    const RecordCase& c = GetParam();
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters());
    std::string weather = test::weatherText();
    const std::size_t start = weather.find("\n110 ") + 1;
    weather.replace(start, weather.find('\n', start) - start, c.record);
    dir.write("weather.wth", weather);
    NoFrontEnd frontEnd;
    std::ostringstream err;
    EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err), kExitInputError);
    const std::string message = err.str();
    EXPECT_EQ(message, std::string("tavo: weather.wth, line 111: expected ") + c.expected + "\n");
}
INSTANTIATE_TEST_SUITE_P(
    Weather, ImpossibleWeather,
    testing::Values(
        RecordCase{"MinimumAboveMaximum", "110 1/1 500.0 60.0 90.0 0.000 100.0 65.0 75.0 55.0 50.0",
                   "the minimum temperature (F) at most the maximum, 60, found 90"},
        RecordCase{"DewPointAboveMaximum",
                   "110 1/1 500.0 90.0 60.0 0.000 100.0 65.0 75.0 130.0 50.0",
                   "the dew point (F) at most the maximum temperature, 90, found 130"},
        // -60 C is -76 F.
        RecordCase{"ArcticColdInApril", "110 1/1 500.0 90.0 -130.0 0.000 100.0 65.0 75.0 55.0 50.0",
                   "the minimum temperature (F) from -76 to 140 F, found -130"},
        RecordCase{"HotterThanAnyRecord",
                   "110 1/1 500.0 150.0 60.0 0.000 100.0 65.0 75.0 55.0 50.0",
                   "the maximum temperature (F) from -76 to 140 F, found 150"},
        // April 20 at 33 degrees north: 37.1 MJ/m2, 886 Ly, reach the top of the atmosphere;
        // with a margin of 2 % up to 904 Ly are accepted.
        RecordCase{"MoreSunThanReachesTheAtmosphere",
                   "110 1/1 1000.0 90.0 60.0 0.000 100.0 65.0 75.0 55.0 50.0",
                   "the solar radiation (Langley/day) at most the day's extraterrestrial radiation "
                   "at latitude 33, 903.63, found 1000"},
        RecordCase{"NegativeRadiation", "110 1/1 -5 90.0 60.0 0.000 100.0 65.0 75.0 55.0 50.0",
                   "the solar radiation (Langley/day) from 0 to 2000, found -5"},
        RecordCase{"NegativeRain", "110 1/1 500.0 90.0 60.0 -0.5 100.0 65.0 75.0 55.0 50.0",
                   "the rain (inches) from 0 to 100, found -0.5"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavo
