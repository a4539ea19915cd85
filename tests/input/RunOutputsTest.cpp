// Output names that would write outside the run directory, over an input or over another output
// stop the run before anything is written, with one message naming the line of the run list;
// tavo --check reports the same.
#include "hub/EntryPoint.hpp"
#include "hub/FrontEnd.hpp"
#include "hub/RunCheck.hpp"

#include "support/PlantRun.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

// The run list of test::runListText with one line replaced.
std::string runListWith(int line, const std::string& name) {
    std::istringstream lines(test::runListText());
    std::string text;
    int number = 0;
    for (std::string l; std::getline(lines, l);)
        text += (++number == line ? name : l) + "\n";
    return text;
}

struct NameCase {
    const char* name;
    int line;
    const char* fileName; // "@" stands for a folder outside the run directory
    const char* expected; // after "Run.dat, line N: "
    int reportedLine = 0; // the line the message names, when not the line replaced
};
class FaultyOutputName : public testing::TestWithParam<NameCase> {};
TEST_P(FaultyOutputName, StopsTheRunBeforeAnythingIsWritten) {
    const NameCase& c = GetParam();
    RunDirectory dir;
    RunDirectory elsewhere;
    test::writePlantRun(dir, test::plantRunParameters());
    std::filesystem::create_directory_symlink(elsewhere.path(), dir.path() / "out");
    std::string fileName = c.fileName;
    if (const std::size_t at = fileName.find('@'); at != std::string::npos)
        fileName.replace(at, 1, elsewhere.path().string());
    dir.write("Run.dat", runListWith(c.line, fileName));
    const std::string weather = dir.read("weather.wth");
    const std::string layers = dir.read("soil.lyr");

    NoFrontEnd frontEnd;
    std::ostringstream err;
    EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err), kExitInputError);
    std::string expected = c.expected;
    if (const std::size_t at = expected.find('@'); at != std::string::npos)
        expected.replace(at, 1, elsewhere.path().string());
    const std::string message = "tavo: " + (dir.path() / "Run.dat").string() + ", line " +
                                std::to_string(c.reportedLine != 0 ? c.reportedLine : c.line) +
                                ": " + expected + "\n";
    EXPECT_EQ(err.str(), message);
    // Nothing written: the inputs are whole, no warnings file and nothing outside.
    EXPECT_EQ(dir.read("weather.wth"), weather);
    EXPECT_EQ(dir.read("soil.lyr"), layers);
    EXPECT_FALSE(dir.exists("season.wrn"));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));

    const RunCheck check(dir.path());
    EXPECT_NE(std::find(check.problems().begin(), check.problems().end(),
                        message.substr(6, message.size() - 7)),
              check.problems().end())
        << (check.problems().empty() ? "" : check.problems().front());
}
INSTANTIATE_TEST_SUITE_P(
    RunOutputs, FaultyOutputName,
    testing::Values(
        NameCase{"SummaryOverTheWeather", 16, "weather.wth",
                 "expected an output name different from every input, found \"weather.wth\", the "
                 "input of line 1"},
        NameCase{"PlantFileOverTheLayers", 14, "./soil.lyr",
                 "expected an output name different from every input, found \"./soil.lyr\", the "
                 "input of line 5"},
        NameCase{"SeasonLineOverTheRunList", 17, "Run.dat",
                 "expected an output name different from every input, found \"Run.dat\", the "
                 "input \"Run.dat\" of every run"},
        NameCase{"TwoOutputsOneName", 17, "summary.out",
                 "expected an output name different from every other output, found "
                 "\"summary.out\", also written as the output of line 16"},
        NameCase{"DerivedNameOverAnOutput", 14, "season.plt",
                 "expected an output name different from every other output, found the output "
                 "name \"season.plt\" (derived from this line), also written as the output of line "
                 "14",
                 15},
        NameCase{"OutputOverASoilFile", 17, "Z04.txt",
                 "expected an output name different from every other output, found \"Z04.txt\", a "
                 "file the run writes of itself"},
        NameCase{"InputNamedLikeASoilFile", 12, "events.txt",
                 "expected an input name different from the file \"events.txt\" that the run "
                 "writes"},
        NameCase{"AbsoluteName", 16, "@/summary.out",
                 "expected an output name inside the run directory, found \"@/summary.out\", an "
                 "absolute name"},
        NameCase{"ClimbingName", 17, "../season.lin",
                 "expected an output name inside the run directory, found \"../season.lin\", which "
                 "climbs out of it with \"..\""},
        NameCase{"ThroughALinkOut", 16, "out/summary.out",
                 "expected an output name inside the run directory, found \"out/summary.out\", "
                 "which a link leads out of it"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that stops on an input error leaves none of the files of an earlier run under its output
// names: the directory never mixes two runs. Other files stay.
TEST(RunOutputs, FailedRunLeavesNoOutputOfAnEarlierRun) {
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters());
    const std::vector<std::string> earlier = {"summary.out", "season.lin",  "season.out",
                                              "season.plt",  "Z04.txt",     "Target0.txt",
                                              "events.txt",  "gridbldr.txt"};
    for (const std::string& name : earlier)
        dir.write(name, "complete output of an earlier run\n");
    dir.write("notes.txt", "the grower's notes\n");
    dir.write("cultivar.cul", "broken\n");
    NoFrontEnd frontEnd;
    std::ostringstream err;
    ASSERT_EQ(EntryPoint::run(dir.path(), frontEnd, err), kExitInputError) << err.str();
    for (const std::string& name : earlier)
        EXPECT_EQ(dir.read(name).find("earlier run"), std::string::npos) << name;
    EXPECT_EQ(dir.read("notes.txt"), "the grower's notes\n");
}

} // namespace
} // namespace tavo
