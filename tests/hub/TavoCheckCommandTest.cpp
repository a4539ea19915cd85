// tavo --check and tavo --describe, run as a user would on copies of the bundled examples and on
// copies with faults in several files.
#include "support/ExampleInputs.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

struct CommandResult {
    int status;
    std::string out;
    std::string err;
};

// Runs tavo with the option on the run directory; its outputs are kept outside it.
CommandResult inspect(const RunDirectory& run, const std::string& option) {
    const RunDirectory outputs;
    const std::string command = "'" TAVO_EXECUTABLE "' " + option + " '" + run.path().string() +
                                "' >'" + (outputs.path() / "out").string() + "' 2>'" +
                                (outputs.path() / "err").string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, outputs.read("out"), outputs.read("err")};
}

// Replaces the first occurrence of from in the run's file name by to.
void replaceFirst(const RunDirectory& run, const std::string& name, const std::string& from,
                  const std::string& to) {
    std::string text = run.read(name);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << name << ": " << from;
    run.write(name, text.replace(at, from.size(), to));
}

void copyExample(const RunDirectory& run, const std::string& example) {
    test::copyExampleInputs(example, run.path());
}

std::set<std::string> listing(const RunDirectory& run) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run.path()))
        names.insert(entry.path().string());
    return names;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(TavoCheck, TheExamplesCanStartAndNothingIsWritten) {
    for (const char* example : {"maricopa", "rainfed-bed"}) {
        RunDirectory run;
        copyExample(run, example);
        const std::set<std::string> before = listing(run);
        const CommandResult result = inspect(run, "--check");
        EXPECT_EQ(result.status, 0) << example << "\n" << result.err;
        EXPECT_EQ(result.err, "") << example;
        EXPECT_TRUE(contains(result.out, ": the run can start")) << result.out;
        EXPECT_EQ(listing(run), before) << example;
    }
}

// One fault per file: each is reported with its file, line and what was expected, all at once.
TEST(TavoCheck, ReportsTheProblemOfEveryFaultyFile) {
    RunDirectory run;
    copyExample(run, "maricopa");
    replaceFirst(run, "maricopa.par", "4/25/12", "4/32/12");
    replaceFirst(run, "upland.cul", "0.414525", "x0.414525");
    replaceFirst(run, "maricopa.fer", "6/05/12", "13/05/12");
    replaceFirst(run, "maricopa.irr", "5/25/12 3.0", "5/25/12 three");
    replaceFirst(run, "maricopa.val", "0.70", "seventy");
    replaceFirst(run, "loam.lyr", "90  1.50", "90  1.50 40");
    const CommandResult result = inspect(run, "--check");
    EXPECT_EQ(result.status, 2);
    for (const char* expected :
         {"tavo: maricopa.par, line 5: expected the emergence date", "\"4/32/12\"",
          "tavo: upland.cul, line 3: expected the internode elongation factor", "\"x0.414525\"",
          "tavo: maricopa.fer, line 3: expected the date of fertilization record 2", "\"13/05/12\"",
          "tavo: maricopa.irr, line 3:", "\"three\"",
          "tavo: maricopa.val, line 1: expected the lint price", "\"seventy\"",
          "tavo: loam.lyr, line 3:"})
        EXPECT_TRUE(contains(result.err, expected)) << expected << "\n" << result.err;
    EXPECT_TRUE(contains(result.out, "6 problems; the run cannot start")) << result.out;
}

// Several faults in each of several files: every one is found in one check, each with its file
// and line, and nothing else.
TEST(TavoCheck, FindsEveryProblemOfSeveralBrokenFilesAtOnce) {
    RunDirectory run;
    copyExample(run, "maricopa");
    replaceFirst(run, "maricopa.par", "4/25/12", "4/32/12");
    replaceFirst(run, "maricopa.par", "1.0", "7");
    replaceFirst(run, "maricopa.fer", "'B'", "B");
    replaceFirst(run, "maricopa.fer", "60.0", "sixty");
    replaceFirst(run, "maricopa.irr", "5/25/12 3.0", "5/25/12 three");
    replaceFirst(run, "maricopa.irr", "6/22/12", "6/31/12");
    replaceFirst(run, "loam.lyr", "90  1.50", "90  2.80");
    const CommandResult result = inspect(run, "--check");
    EXPECT_EQ(result.status, 2);
    const std::vector<std::string> expected = {
        "tavo: maricopa.par, line 5: expected the emergence date",
        "tavo: maricopa.par, line 6: expected a time step that divides 24 hours",
        "tavo: maricopa.fer, line 2: expected the method code of fertilization record 1",
        "tavo: maricopa.fer, line 3: expected the amount (lb/acre) of fertilization record 2",
        "tavo: maricopa.irr, line 3: expected the amount (in) of irrigation record 2",
        "tavo: maricopa.irr, line 5: expected the date of irrigation record 4",
        "tavo: loam.lyr, line 3: expected a bulk density above 0 and below 2.65 g/cm3 for soil "
        "layer 2, found 2.8"};
    std::istringstream lines(result.err);
    std::vector<std::string> reported;
    for (std::string line; std::getline(lines, line);)
        reported.push_back(line);
    ASSERT_EQ(reported.size(), expected.size()) << result.err;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(reported[i].rfind(expected[i], 0), 0u) << expected[i] << "\n" << result.err;
    EXPECT_TRUE(contains(result.out, "7 problems; the run cannot start")) << result.out;
}

// Faults that only show against other files: a weather gap inside the season, an observation
// point outside the mesh, a run list that is short.
TEST(TavoCheck, ReportsGapsPointsOutsideTheMeshAndAShortRunList) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* expected;
    };
    for (const Case& c : {
             Case{"maricopa.wth", "\n100 ", "\nx", "maricopa.wth: expected weather records"},
             Case{"tout.txt", "-40 -45", "-40 -450", "tout.txt, line 4: observation point 1"},
             Case{"Run.dat", "maricopa.lin\n", "", "Run.dat, line 17: expected a file name"},
         }) {
        RunDirectory run;
        copyExample(run, "maricopa");
        std::string text = run.read(c.file);
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.file;
        if (std::string(c.file) == "maricopa.wth") // drop the whole record of day 100
            text.erase(at + 1, text.find('\n', at + 1) - at);
        else
            text.replace(at, std::string(c.from).size(), c.to);
        run.write(c.file, text);
        const CommandResult result = inspect(run, "--check");
        EXPECT_EQ(result.status, 2) << c.file;
        EXPECT_TRUE(contains(result.err, c.expected)) << c.expected << "\n" << result.err;
        if (std::string(c.file) == "maricopa.wth") {
            EXPECT_TRUE(contains(result.err, "first missing day is day 100")) << result.err;
        }
    }
}

TEST(TavoCheck, NoticesAndWarningsAreListedButTheRunCanStart) {
    RunDirectory run;
    copyExample(run, "maricopa");
    std::filesystem::remove(run.path() / "maricopa.spr");
    std::string irrigation = run.read("maricopa.irr");
    run.write("maricopa.irr", irrigation.replace(irrigation.find("Furrow"), 6, "Sprinkle"));
    const CommandResult result = inspect(run, "--check");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "notice: spray file \"maricopa.spr\" not found"))
        << result.out;
    EXPECT_TRUE(contains(result.out, "irrigation method incorrectly defined")) << result.out;
}

// The description carries the values of the files in their units; the dates both as typed
// (counted as in a common year) and as the leap year 2012's calendar prints them; the mesh size
// of the inputs reference (6 columns, 9 rows for a flat 40-in half row of 150 cm).
TEST(TavoDescribe, TheMaricopaExampleAsUnderstood) {
    RunDirectory run;
    copyExample(run, "maricopa");
    const CommandResult result = inspect(run, "--describe");
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* expected :
         {"\"row_spacing\": 40,", "\"plants_per_foot\": 3.5,", "\"deep_soil_temperature\": 80,",
          "\"start_date\": \"2012-04-01\"", "\"end_date\": \"2012-10-15\"", "\"start\": 91,",
          "\"end_calendar_date\": \"2012-10-14\"",
          "{\"number\": 3, \"name\": \"internode elongation factor\", \"value\": 0.414525",
          "{\"bottom\": 90, \"bulk_density\": 1.5, \"fraction_a\": 40, \"fraction_b\": 20,",
          "{\"date\": \"2012-06-05\", \"day_of_year\": 156, \"calendar_date\": \"2012-06-04\", "
          "\"method\": \"N\", \"amount\": 60, \"distance\": 8, \"depth\": 4,",
          "\"irrigation_method\": \"Furrow\"", "\"water_quality\": [0, 0], \"cost_per_inch\": 9}",
          "\"method\": \"H\", \"hoe_distance\": 10, \"depth\": 3}", "\"lint_price\": 0.7}",
          "\"mesh\": {\"nodes\": 54, \"elements\": 40, \"columns\": 6, \"rows\": 9,"})
        EXPECT_TRUE(contains(result.out, expected)) << expected;
}

TEST(TavoDescribe, InitialWaterOfTheRainfedExampleAndProblemsOfABrokenCopy) {
    RunDirectory run;
    copyExample(run, "rainfed-bed");
    const CommandResult good = inspect(run, "--describe");
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(contains(good.out, "{\"depth\": 36, \"water_content\": 0.27}")) << good.out;
    EXPECT_TRUE(contains(good.out, "\"year\": 2013,"));
    run.write("rainfed.spr", "2\n7/40/13 'B' 'M' 0.3 8.0\n");
    const CommandResult broken = inspect(run, "--describe");
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.out, "");
    EXPECT_TRUE(contains(broken.err, "tavo: rainfed.spr, line 2:")) << broken.err;
}

TEST(TavoCheck, NeedsARunDirectory) {
    const RunDirectory run;
    EXPECT_EQ(inspect(run, "--check").status, 2);
    EXPECT_EQ(std::system("'" TAVO_EXECUTABLE "' --check >/dev/null 2>&1") >> 8, 2);
    EXPECT_EQ(std::system("'" TAVO_EXECUTABLE "' --describe /no/such/dir >/dev/null 2>&1") >> 8, 2);
}

} // namespace
} // namespace tavo

namespace tavo {
namespace {

// A cultivar in a folder of its own names a crop file beside it: the check finds both, and the
// description shows the crop file's values and the model's own for the rest.
TEST(TavoCheckCropFile, IsReadNextToItsCultivar) {
    RunDirectory run;
    copyExample(run, "maricopa");
    std::filesystem::create_directory(run.path() / "cultivars");
    // The example's name line, switch and factors, then the crop file's name.
    std::istringstream example(run.read("upland.cul"));
    std::string cultivar;
    for (int i = 0; i < 3; ++i) {
        std::string line;
        std::getline(example, line);
        cultivar += line + "\n";
    }
    run.write("cultivars/upland.cul", cultivar + "lean.crop\n");
    run.write("cultivars/lean.crop", "stem_nitrogen 1.2\n");
    std::string list = run.read("Run.dat");
    list.replace(list.find("upland.cul"), 10, "cultivars/upland.cul");
    run.write("Run.dat", list);

    const CommandResult checked = inspect(run, "--check");
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    const CommandResult described = inspect(run, "--describe");
    ASSERT_EQ(described.status, 0) << described.err;
    EXPECT_NE(described.out.find("\"file\": \"lean.crop\""), std::string::npos);
    EXPECT_NE(described.out.find("{\"name\": \"stem_nitrogen\", \"unit\": \"%\", \"value\": 1.2, "
                                 "\"default\": 2,"),
              std::string::npos);
    EXPECT_NE(described.out.find("{\"name\": \"leaf_nitrogen\", \"unit\": \"%\", \"value\": 3.5,"),
              std::string::npos);

    run.write("cultivars/lean.crop", "stem_nitrogen 9\n");
    const CommandResult refused = inspect(run, "--check");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE((refused.out + refused.err).find("lean.crop, line 1: expected stem_nitrogen"),
              std::string::npos)
        << refused.out << refused.err;
}

} // namespace
} // namespace tavo
