// The tavo-weather command line and the climate statistics file: bad input is one clear message
// and exit status 2.
#include "weather-generator/WeatherTool.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

const std::string kHeader =
    "month,tmax_mean_F,tmax_sd_F,tmin_mean_F,tmin_sd_F,radiation_mean_Ly,radiation_sd_Ly,"
    "rain_per_month_in,wet_day_fraction,p_wet_after_wet,p_wet_after_dry,"
    "rain_per_wet_day_mean_in,rain_per_wet_day_sd_in,dew_point_mean_F,wind_mean_miles_per_day\n";
// Fourteen values for the columns after the month; with the month number in front, a row has the
// required 15. They have to pass the range checks themselves, because a case alters one thing and
// expects the message about that one.
const std::string kValues = "85,8,55,7,250,80,0.2,0.04,0.2,0.03,0.2,0.2,40,100";

// Twelve months with the same values; month `changed` gets `row` (after its month number).
std::string statisticsText(int changed = 0, const std::string& row = kValues) {
    std::string text = kHeader;
    for (int m = 1; m <= 12; ++m)
        text += std::to_string(m) + "," + (m == changed ? row : kValues) + "\n";
    return text;
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool inside the test process with string streams, so that status, normal output and
// error text can be checked separately. The arguments begin with the command; there is no program
// name in front.
Outcome runTool(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = WeatherTool::run(arguments, out, err);
    return {status, out.str(), err.str()};
}

struct StatisticsCase {
    const char* name;
    std::string text;
    const char* message; // expected part of the error message
};

class BadStatistics : public testing::TestWithParam<StatisticsCase> {};

TEST_P(BadStatistics, NamesTheFileLineAndWhatWasExpected) {
    RunDirectory dir;
    dir.write("site.csv", GetParam().text);
    // The command line is complete, so only the statistics text can be at fault. The latitude
    // matters as well: the clear-sky limit in the RadiationBeyondClearSky case is the one for 33
    // degrees.
    const Outcome outcome = runTool({"generate", "--stats", (dir.path() / "site.csv").string(),
                                     "--year", "2001", "--latitude", "33", "--seed", "1"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_NE(outcome.err.find("site.csv"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    // The first newline must be the last character, which makes the message one finished line.
    // With empty text both sides would equal npos; the two searches above already fail in that
    // case.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    WeatherTool, BadStatistics,
    testing::Values(
        StatisticsCase{"Empty", "", "line 1: expected a header line"},
        StatisticsCase{"MissingColumn", "month,tmax_mean_F\n1,80\n",
                       "line 1: expected a column named tmax_sd_F"},
        StatisticsCase{"ElevenMonths",
                       kHeader + statisticsText()
                                     .substr(kHeader.size())
                                     .substr(0, statisticsText().rfind("12,") - kHeader.size()),
                       "expected 12 months, found 11"},
        StatisticsCase{"ThirteenMonths", statisticsText() + "13," + kValues + "\n",
                       "line 14: expected no line after month 12"},
        StatisticsCase{"MonthsOutOfOrder", kHeader + "2," + kValues + "\n",
                       "line 2: expected month 1, found \"2\""},
        StatisticsCase{"ShortRow", statisticsText(3, "85,8,55"),
                       "line 4: expected 15 comma-separated values"},
        StatisticsCase{"NotANumber",
                       statisticsText(5, "85,8,55,7,250,80,0.2,0.04,0.2,0.03,0.2,0.2,"
                                         "forty,100"),
                       "line 6: expected a number for dew_point_mean_F, found \"forty\""},
        StatisticsCase{"ProbabilityAboveOne",
                       statisticsText(7, "85,8,55,7,250,80,0.2,0.04,1.2,0.03,0.2,0.2,40,100"),
                       "line 8: expected p_wet_after_wet between 0 and 1"},
        StatisticsCase{"NegativeSd",
                       statisticsText(2, "85,-8,55,7,250,80,0.2,0.04,0.2,0.03,0.2,0.2,40,100"),
                       "line 3: expected tmax_sd_F between 0 and 50"},
        StatisticsCase{"MinimumAboveMaximum",
                       statisticsText(1, "50,8,55,7,250,80,0.2,0.04,0.2,0.03,0.2,0.2,40,100"),
                       "line 2: expected tmin_mean_F below tmax_mean_F"},
        StatisticsCase{"WetDaysWithoutRain",
                       statisticsText(4, "85,8,55,7,250,80,0.2,0.04,0.2,0.03,0.005,0.2,40,100"),
                       "line 5: expected rain_per_wet_day_mean_in above 0.01"},
        // 600 Ly a day in December is beyond clear sky at 33 N.
        StatisticsCase{"RadiationBeyondClearSky",
                       statisticsText(12, "85,8,55,7,600,80,0.2,0.04,0.2,0.03,0.2,0.2,40,100"),
                       "expected radiation_mean_Ly between the overcast and clear-sky "
                       "radiation at latitude 33"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
};

class BadArguments : public testing::TestWithParam<ArgumentsCase> {};

// The statistics files named in these cases are not written by the test. The expected messages are
// about arguments, so the arguments must be checked before the file is opened.
TEST_P(BadArguments, ExitWith2AndSayWhy) {
    const Outcome outcome = runTool(GetParam().arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find(GetParam().message), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("see tavo-weather --help"), std::string::npos) << outcome.err;
}

// Appends to a complete, valid command line. A second "--year" therefore counts as a repeat, and a
// lone "--out" comes last with no value after it.
std::vector<std::string> generateWith(std::vector<std::string> changes) {
    std::vector<std::string> arguments = {"generate",   "--stats", "site.csv", "--year", "2001",
                                          "--latitude", "33",      "--seed",   "1"};
    arguments.insert(arguments.end(), changes.begin(), changes.end());
    return arguments;
}

// The bad values sit close to good ones: "12x" starts with digits but is not a whole number, 91 is
// just past the inclusive limit of 90, and "-1" must be refused instead of wrapping round to a
// large unsigned seed.
INSTANTIATE_TEST_SUITE_P(
    WeatherTool, BadArguments,
    testing::Values(
        ArgumentsCase{"NoCommand", {}, "expected the command \"generate\""},
        ArgumentsCase{"UnknownCommand", {"make"}, "unknown command \"make\""},
        ArgumentsCase{"MissingSeed",
                      {"generate", "--stats", "a.csv", "--year", "2001", "--latitude", "33"},
                      "missing option --seed"},
        ArgumentsCase{"UnknownOption", generateWith({"--elevation", "361"}),
                      "unknown argument \"--elevation\""},
        ArgumentsCase{"RepeatedOption", generateWith({"--year", "2002"}),
                      "option --year given twice"},
        ArgumentsCase{"MissingValue", generateWith({"--out"}), "option --out needs a value"},
        ArgumentsCase{
            "BadYear",
            {"generate", "--stats", "a.csv", "--year", "12x", "--latitude", "33", "--seed", "1"},
            "--year: expected a whole year from 1 to 9999, found \"12x\""},
        ArgumentsCase{
            "LatitudeBeyondPole",
            {"generate", "--stats", "a.csv", "--year", "2001", "--latitude", "91", "--seed", "1"},
            "--latitude: expected degrees from -90 to 90, found \"91\""},
        ArgumentsCase{
            "NegativeSeed",
            {"generate", "--stats", "a.csv", "--year", "2001", "--latitude", "33", "--seed", "-1"},
            "--seed: expected a whole number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeatherTool, MissingStatisticsFileExits2) {
    const Outcome outcome = runTool({"generate", "--stats", "/nonexistent/site.csv", "--year",
                                     "2001", "--latitude", "33", "--seed", "1"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("/nonexistent/site.csv: cannot open"), std::string::npos)
        << outcome.err;
}

// The executable writes the same file as the library, and reports errors with exit status 2.
TEST(WeatherTool, ExecutableWritesTheFileAndReportsErrors) {
    RunDirectory dir;
    dir.write("site.csv", statisticsText());
    // The shell changes into the run directory first, so relative names such as site.csv are found
    // there and the output files land there. Each call overwrites stdout.txt and stderr.txt, so
    // they must be read before the next call.
    auto run = [&](const std::string& arguments) {
        const std::string command = "cd '" + dir.path().string() + "' && '" +
                                    TAVO_WEATHER_EXECUTABLE + "' " + arguments +
                                    " >stdout.txt 2>stderr.txt";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit status, so it has to be unpacked. A
        // command that did not exit normally gives -1, which no real exit status can equal.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    const std::string options = "--stats site.csv --year 2001 --latitude 33 --seed 5";
    // The comparisons below need site.wth, so a failure here ends the test and shows the tool's
    // own error text.
    ASSERT_EQ(run("generate " + options + " --out site.wth"), 0) << dir.read("stderr.txt");
    GenerateOptions expected;
    // The full path is needed because the test process, unlike the shell, is not in the run
    // directory. The other options repeat the command line, and the same seed must give the same
    // bytes.
    expected.statistics = dir.path() / "site.csv";
    expected.year = 2001;
    expected.latitude = 33.0;
    expected.seed = 5;
    EXPECT_EQ(dir.read("site.wth"), WeatherTool::generate(expected));
    // Without --out the weather goes to standard output, and must match the file from the first
    // run byte for byte.
    EXPECT_EQ(run("generate " + options), 0);
    EXPECT_EQ(dir.read("stdout.txt"), dir.read("site.wth"));
    EXPECT_EQ(run("--help"), 0);
    EXPECT_NE(dir.read("stdout.txt").find("--latitude"), std::string::npos);
    EXPECT_EQ(run("generate --stats missing.csv --year 2001 --latitude 33 --seed 5"), 2);
    EXPECT_NE(dir.read("stderr.txt").find("missing.csv"), std::string::npos);
}

} // namespace
} // namespace tavo
