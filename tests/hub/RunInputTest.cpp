/*
 * Checks the way from a run's input files to a finished or refused season. Run.dat lists the file
 * names, one of them the parameter file, whose field units RunParameters converts; Simulation
 * builds the season from both, and EntryPoint wraps it with an exit status, an error stream and a
 * front end. The tests write their files into a fresh RunDirectory before they build a Simulation,
 * because its constructor already reads the inputs and starts the warnings file. The bad-input
 * table goes through EntryPoint, so it checks the message and the status together.
 */
#include "hub/EntryPoint.hpp"
#include "hub/Simulation.hpp"
#include "input/RunList.hpp"
#include "input/RunParameters.hpp"

#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tavo {
namespace {

using test::RunDirectory;
using test::runListText;

// 1997 season, 38 in rows, 3.5 plants per foot, 1.5 in deep seed, latitude 33, 70 F deep soil,
// start April 15, emergence April 25, end April 30, one-hour steps, two profile pairs.
const char* kParameters = "1997 38 3.5 0\n1.5 33.0 330 70\n4/15/97 4/25/97\n4/30/97 1.0\n"
                          "2  12 0.25\n 24 0.3\n";

// A daily table name from the run list and the plant and warnings file names that must be derived
// from it.
struct DerivedNameCase {
    const char* dailyTable;
    const char* plant;
    const char* warnings;
};
class DerivedNames : public testing::TestWithParam<DerivedNameCase> {};
TEST_P(DerivedNames, ShareTheDailyTableNameUpToItsLastPoint) {
    std::array<std::string, kRunListLines> lines;
    // The daily table is the fifteenth line of the run list, index 14 counted from 0. The other
    // lines stay empty, as the two derived names need nothing else.
    lines[14] = GetParam().dailyTable;
    const RunList list(lines);
    EXPECT_EQ(list.plantFile(), GetParam().plant);
    EXPECT_EQ(list.warningsFile(), GetParam().warnings);
}
// Only the text after the last point is replaced, so "a.b.c" gives "a.b.plt". A name without a
// point has nothing to share, and "summary" gives the bare names "plt" and "wrn".
INSTANTIATE_TEST_SUITE_P(RunList, DerivedNames,
                         testing::Values(DerivedNameCase{"field3.out", "field3.plt", "field3.wrn"},
                                         DerivedNameCase{"summary", "plt", "wrn"},
                                         DerivedNameCase{"a.b.c", "a.b.plt", "a.b.wrn"},
                                         DerivedNameCase{"C:\\runs\\field3.out",
                                                         "C:\\runs\\field3.plt",
                                                         "C:\\runs\\field3.wrn"}));

// Both kinds of slash separate directories, and only the last point ends the name, so
// "clay.loam.lyr" keeps "clay.loam". A name without a point gives an empty base name, not the
// whole name.
TEST(RunList, BaseNameLiesBetweenLastSeparatorAndLastPoint) {
    EXPECT_EQ(RunList::baseName("C:\\soils\\loam.lyr"), "loam");
    EXPECT_EQ(RunList::baseName("soils/clay.loam.lyr"), "clay.loam");
    EXPECT_EQ(RunList::baseName("deltapine.cul"), "deltapine");
    EXPECT_EQ(RunList::baseName("nopoint"), "");
}

TEST(RunList, KeepsBlanksInsideNames) {
    RunDirectory dir;
    std::string text = runListText();
    // The replacement goes by position: it relies on the text of runListText() beginning with
    // "weather.wth", the weather file being the first line of the list.
    text.replace(0, std::string("weather.wth").size(), "my weather 1997.wth");
    dir.write("Run.dat", text);
    EXPECT_EQ(RunList::read(dir.path() / "Run.dat", "Run.dat").weatherFile(),
              "my weather 1997.wth");
}

// The values are spread over several lines in kParameters, yet they are read as one sequence of
// tokens. Lengths come out in centimetres and the deep soil temperature in Celsius: 70 F gives 38
// * 5 / 9, about 21.1.
TEST(RunParameters, ConvertsFieldUnitsAndReadsTokensAcrossLines) {
    RunDirectory dir;
    dir.write("run.par", kParameters);
    const RunParameters p = RunParameters::read(dir.path() / "run.par", "run.par");
    EXPECT_EQ(p.year, 1997);
    EXPECT_DOUBLE_EQ(p.rowSpacing, 38 * 2.54);
    EXPECT_DOUBLE_EQ(p.plantsPerMetreOfRow, 3.5 / 0.3048);
    EXPECT_DOUBLE_EQ(p.plantingDepth, 1.5 * 2.54);
    EXPECT_DOUBLE_EQ(p.latitude, 33.0);
    EXPECT_DOUBLE_EQ(p.co2Concentration, 330.0);
    EXPECT_DOUBLE_EQ(p.deepSoilTemperature, (70.0 - 32.0) * 5.0 / 9.0);
    // Dates become days of the year. In 1997, a common year, April 15 is 31 + 28 + 31 + 15 = 105.
    EXPECT_EQ(p.startDay, 105);
    EXPECT_EQ(p.emergenceDay, 115);
    EXPECT_EQ(p.endDay, 120);
    EXPECT_EQ(p.timeStep, 1.0);
    EXPECT_EQ(p.profilePairCount, 2);
    // The depth of a profile pair is converted from inches, 24 in to 60.96 cm, while its water
    // content is taken as it stands.
    EXPECT_DOUBLE_EQ(p.initialWaterProfile[1].first, 24 * 2.54);
    EXPECT_DOUBLE_EQ(p.initialWaterProfile[1].second, 0.3);
}

TEST(Simulation, DerivesFieldAndAnswersInitialWater) {
    RunDirectory dir;
    dir.write("Run.dat", runListText());
    dir.write("run.par", kParameters);
    test::writeRunInputs(dir);
    const Simulation sim(dir.path());
    // 3.5 plants per foot are about 11.48 per metre of row; divided by rows 96.52 cm apart and
    // times 100 cm per metre, that makes about 11.9 plants per square metre.
    EXPECT_DOUBLE_EQ(sim.field().plantsPerSquareMetre(), 3.5 / 0.3048 / (38 * 2.54) * 100.0);
    EXPECT_DOUBLE_EQ(sim.field().plantsPerAcre(), sim.field().plantsPerSquareMetre() * 4047.0);
    EXPECT_DOUBLE_EQ(sim.rowSpacing(), 38 * 2.54);
    // Each pair holds its water content down to and including its depth: 0 and 12 in answer 0.25,
    // and 13 in falls to the next pair, 0.3. Below the last depth, 24 in, the answer is -1, which
    // marks a depth without a given content.
    EXPECT_EQ(sim.initialWater(0.0), 0.25);
    EXPECT_EQ(sim.initialWater(12 * 2.54), 0.25);
    EXPECT_EQ(sim.initialWater(13 * 2.54), 0.3);
    EXPECT_EQ(sim.initialWater(25 * 2.54), -1.0);
    EXPECT_EQ(sim.result(), 0);
    EXPECT_TRUE(sim.firstPass());
    EXPECT_FALSE(sim.emerged());
}

TEST(Simulation, WarningsAreDatedAndAppendedToTheWarningsFile) {
    RunDirectory dir;
    dir.write("Run.dat", runListText("out/season.out"));
    // The directory must exist before the Simulation is built, since the warnings file beside the
    // daily table is already started by the constructor, as the check for the bare heading shows.
    std::filesystem::create_directory(dir.path() / "out");
    dir.write("run.par", kParameters);
    test::writeRunInputs(dir);
    Simulation sim(dir.path());
    EXPECT_EQ(dir.read("out/season.wrn"), "*** Warnings ***\n");
    sim.addWarning("humidity switch incorrectly defined");
    sim.addWarning("second");
    // Each warning reaches the file as soon as it is added. The clock has not moved yet, so both
    // carry the start day, April 15.
    EXPECT_EQ(
        dir.read("out/season.wrn"),
        "*** Warnings ***\nApril 15    humidity switch incorrectly defined\nApril 15    second\n");
    std::ostringstream summary;
    // writeWarnings gives the same dated lines without the heading and empties the list, so a
    // second call would not repeat them.
    sim.writeWarnings(summary);
    EXPECT_EQ(summary.str(),
              "April 15    humidity switch incorrectly defined\nApril 15    second\n");
    EXPECT_TRUE(sim.warnings().empty());
}

TEST(Simulation, WriteErrorsEmptiesTheDaysErrors) {
    RunDirectory dir;
    dir.write("Run.dat", runListText());
    dir.write("run.par", kParameters);
    test::writeRunInputs(dir);
    Simulation sim(dir.path());
    sim.addError("two irrigations");
    sim.addError("two sprays");
    std::FILE* file = std::tmpfile();
    sim.writeErrors(file);
    std::rewind(file);
    char text[64] = {};
    // The two lines take 16 and 11 bytes with their newlines, 27 in all. Reading at most 63 bytes
    // into the zeroed array leaves a terminating zero for the string comparison.
    ASSERT_EQ(std::fread(text, 1, sizeof text - 1, file), 27u);
    std::fclose(file);
    EXPECT_STREQ(text, "two irrigations\ntwo sprays\n");
    EXPECT_TRUE(sim.errors().empty());
}

// A message keeps 255 characters: the dated warning line and the error text are cut there.
TEST(Simulation, MessagesKeepTheirFirst255Characters) {
    RunDirectory dir;
    dir.write("Run.dat", runListText());
    dir.write("run.par", kParameters);
    test::writeRunInputs(dir);
    Simulation sim(dir.path());
    const std::string prefix = "April 15    ";
    sim.addWarning(std::string(300, 'w'));
    sim.addError(std::string(300, 'e'));
    ASSERT_EQ(sim.warnings().size(), 1u);
    // The date prefix counts towards the limit: it takes 12 characters, which leaves 243 of the
    // 300 for the message. An error has no prefix and keeps 255 of its own.
    EXPECT_EQ(sim.warnings()[0], prefix + std::string(255 - prefix.size(), 'w'));
    EXPECT_EQ(dir.read("season.wrn"), "*** Warnings ***\n" + sim.warnings()[0] + "\n");
    ASSERT_EQ(sim.errors().size(), 1u);
    EXPECT_EQ(sim.errors()[0], std::string(255, 'e'));
}

TEST(Simulation, RunsTheClockFromStartToEndDay) {
    RunDirectory dir;
    dir.write("Run.dat", runListText());
    dir.write("run.par", kParameters);
    test::writeRunInputs(dir);
    Simulation sim(dir.path());
    EXPECT_EQ(sim.runSeason(), 0);
    // The end day itself is simulated, so the clock stops on the day after it: April 30 is day 120
    // and the clock reads 121. Emergence, on day 115, lies behind it by then.
    EXPECT_EQ(sim.clock().dayOfYear(), 121);
    EXPECT_TRUE(sim.emerged());
    EXPECT_FALSE(sim.firstPass());
}

TEST(Simulation, SeasonEndingOnTheLastDayOfTheYearStops) {
    RunDirectory dir;
    dir.write("Run.dat", runListText());
    // 1996 is a leap year, so December 31 is day 366. The steps are six hours long and the final 0
    // means that no profile pairs follow.
    dir.write("run.par", "1996 38 3.5 0 1.5 33 330 70 12/30 12/30 12/31 6 0");
    test::writeRunInputs(dir);
    Simulation sim(dir.path());
    EXPECT_EQ(sim.runSeason(), 0);
    EXPECT_EQ(sim.clock().date().year(), 1996);
    // Here the clock stays on the end day and does not move on to the next year, unlike in the
    // common year of the next test.
    EXPECT_EQ(sim.clock().dayOfYear(), 366);
}

// A common year's last day is day 365, after which the day count starts again at 1: the season
// stops there all the same, its last simulated day December 31.
TEST(Simulation, SeasonEndingOnDecember31OfACommonYearStopsThere) {
    RunDirectory dir;
    dir.write("Run.dat", runListText());
    dir.write("run.par", "1997 38 3.5 0 1.5 33 330 70 12/29 12/29 12/31 6 0");
    test::writeRunInputs(dir);
    Simulation sim(dir.path());
    EXPECT_EQ(sim.runSeason(), 0);
    // The clock has moved past the end day to January 1, day 1 of 1998. A stop that only waited
    // for a day number above 365 would not be reached from there.
    EXPECT_EQ(sim.clock().date().year(), 1998);
    EXPECT_EQ(sim.clock().dayOfYear(), 1);
    const std::string events = dir.read("events.txt");
    // December 29 to 31 are days 363 to 365. With no line for day 1, the file shows that nothing
    // of 1998 was simulated.
    EXPECT_EQ(events, "363 0\n364 0\n365 0\n");
}

// Bad inputs: one message on the error stream naming the file and what was expected, status 2.
struct BadInputCase {
    const char* name;
    const char* runList;    // nullptr: no Run.dat at all
    const char* parameters; // nullptr: no parameter file
    const char* expectedInMessage;
};
class BadInput : public testing::TestWithParam<BadInputCase> {};
TEST_P(BadInput, IsReportedOnceWithStatus2) {
    const auto& c = GetParam();
    RunDirectory dir;
    // A null pointer leaves the file out altogether, which is a different case from an empty or
    // short file.
    if (c.runList != nullptr)
        dir.write("Run.dat", c.runList);
    if (c.parameters != nullptr)
        dir.write("run.par", c.parameters);
    NoFrontEnd frontEnd;
    std::ostringstream err;
    EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err), kExitInputError);
    const std::string message = err.str();
    EXPECT_NE(message.find(c.expectedInMessage), std::string::npos) << message;
    // Counting the newlines proves that the fault is reported once, in a single line, and not
    // again by a later stage of the run.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}
const std::string kList = runListText();
// The first name of the list is replaced by one of 120 characters, one more than allowed. Both
// strings live at namespace scope because the cases below keep pointers into them, and kList must
// come first since this one is built from it.
const std::string kLongName = std::string(120, 'n') + "\n" + kList.substr(kList.find('\n') + 1);
INSTANTIATE_TEST_SUITE_P(
    Run, BadInput,
    testing::Values(
        BadInputCase{"NoRunList", nullptr, nullptr, "Run.dat"},
        BadInputCase{"ShortRunList", "a\nb\nrun.par\n", kParameters, "line 4"},
        BadInputCase{"LongName", kLongName.c_str(), kParameters, "at most 119"},
        BadInputCase{"NoParameters", kList.c_str(), nullptr, "run.par: cannot open"},
        BadInputCase{"MissingToken", kList.c_str(), "1997 38 3.5 0 1.5 33 330 70 4/15 4/25",
                     "expected the end date"},
        BadInputCase{"NonNumeric", kList.c_str(), "1997 38 3.5x", "found \"3.5x\""},
        BadInputCase{"TooManyPairs", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 70 4/15 4/25 4/30 1 11", "0 to 10"},
        BadInputCase{"NegativePairs", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 70 4/15 4/25 4/30 1 -1", "0 to 10"},
        BadInputCase{"ShortPairs", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 70 4/15 4/25 4/30 1 2 1 0.2 3", "pair"},
        BadInputCase{"BadMonth", kList.c_str(), "1997 38 3.5 0 1.5 33 330 70 13/15 4/25 4/30",
                     "\"13/15\""},
        BadInputCase{"NoSuchDay", kList.c_str(), "1997 38 3.5 0 1.5 33 330 70 4/15 4/31 4/30",
                     "\"4/31\""},
        BadInputCase{"LongDate", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 70 4/15/1997000 4/25 4/30", "at most 11"},
        // A start after the end simulated nothing and said the season ran.
        BadInputCase{"StartAfterEnd", kList.c_str(), "1997 38 3.5 0 1.5 33 330 70 5/1 5/2 4/1 1 0",
                     "run.par, line 1: expected an end date on or after the start date "
                     "in the same year (seasons across the year end are not "
                     "supported), found start day 121 and end day 91"},
        BadInputCase{"AcrossTheYearEnd", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 70 10/1/97 10/15/97 3/1/98 1 0",
                     "seasons across the year end are not supported"},
        BadInputCase{"AcrossTheYearEndByYearFields", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 70 4/1/97 4/15/97 5/1/98 1 0",
                     "seasons across the year end are not supported"},
        // The photosynthesis divides by the CO2 concentration: 0 ppm gave NaN, 1 ppm
        // no yield.
        BadInputCase{"NoCo2", kList.c_str(), "1997 38 3.5 0 1.5 33 0 70 4/15 4/25 4/30 1 0",
                     "run.par, line 1: expected the CO2 concentration (ppm) from 100 "
                     "to 2000, found \"0\""},
        BadInputCase{"TraceOfCo2", kList.c_str(), "1997 38 3.5 0 1.5 33 1e-9 70 4/15 4/25 4/30 1 0",
                     "expected the CO2 concentration (ppm) from 100 to 2000"},
        BadInputCase{"TooMuchCo2", kList.c_str(), "1997 38 3.5 0 1.5 33 2001 70 4/15 4/25 4/30 1 0",
                     "expected the CO2 concentration (ppm) from 100 to 2000"},
        BadInputCase{"ZeroTimeStep", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 70 4/15 4/25 4/30 0 0", "time step"},
        // Found by fuzzing whole runs: a week of steps of 1e-6 hours ran for hours; the
        // soil temperatures went to NaN.
        BadInputCase{"TinyTimeStep", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 70 4/15 4/25 4/30 1e-06 0",
                     "run.par, line 1: expected a time step of at least one minute"},
        // A step that does not fill the day never reached the plant's daily step.
        BadInputCase{"StepOfFiveHours", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 70 4/15 4/25 4/30 5 0",
                     "run.par, line 1: expected a time step that divides 24 hours"},
        BadInputCase{"StepOfSevenTenths", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 70 4/15 4/25 4/30 0.7 0",
                     "run.par, line 1: expected a time step that divides 24 hours"},
        BadInputCase{"DeepSoilBelowAbsoluteZero", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 -1000 4/15 4/25 4/30 1 0",
                     "deep soil temperature from 32 to 212 F"},
        BadInputCase{"DeepSoilOfMillionsOfDegrees", kList.c_str(),
                     "1997 38 3.5 0 1.5 33 330 80000000.0 4/15 4/25 4/30 1 0",
                     "run.par, line 1: expected a deep soil temperature"}),
    [](const auto& info) { return std::string(info.param.name); });

// A front end that records what would be posted to its window.
class RecordingFrontEnd : public FrontEnd {
public:
    // Finds a window whatever the title, so the run always has somewhere to post; the title is
    // kept for the test to check.
    std::optional<WindowHandle> findWindow(std::string_view title) override {
        askedTitle = title;
        return WindowHandle{42};
    }
    void postMessage(WindowHandle window, unsigned message, std::uintptr_t wParam,
                     std::intptr_t lParam) override {
        posted.push_back({window, message, wParam, lParam});
    }
    struct Post {
        WindowHandle window;
        unsigned message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    std::string askedTitle;
    std::vector<Post> posted;
};

// A good run asks for the window by its title and posts exactly one message to it. The handle 42
// coming back shows that the window found is the one posted to, and the empty error stream that a
// good run reports nothing there.
TEST(EntryPoint, PostsTheRunResultToTheFrontEndWindow) {
    RunDirectory dir;
    dir.write("Run.dat", runListText());
    dir.write("run.par", kParameters);
    test::writeRunInputs(dir);
    RecordingFrontEnd frontEnd;
    std::ostringstream err;
    EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err), kExitOk);
    EXPECT_EQ(frontEnd.askedTitle, "Marlo");
    ASSERT_EQ(frontEnd.posted.size(), 1u);
    EXPECT_EQ(frontEnd.posted[0].window, 42u);
    EXPECT_EQ(frontEnd.posted[0].message, 1028u);
    EXPECT_EQ(frontEnd.posted[0].wParam, 0u);
    EXPECT_EQ(frontEnd.posted[0].lParam, 0);
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace tavo
