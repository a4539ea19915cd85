// tools/make-scenarios: one run directory per row of a scenario table, the base changed only
// where the row says; a table it cannot use creates nothing.
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace tavo {
namespace {

using test::RunDirectory;

// The expected run.par texts below are this text with one value changed, so an edit here has to be
// repeated there.
const std::string kParameters = "1997 38 3.5 0 1.5 33 330 70\n4/15/97 4/25/97 4/30/97 1 0\n";

// Runs the tool through the shell from inside the run directory, so that base, the table and out
// are relative names there. The redirection replaces err.txt on each run, which leaves the
// messages of the latest run for the caller to read.
int makeScenarios(const RunDirectory& work, const std::string& table) {
    work.write("table.csv", table);
    const std::string command = "cd '" + work.path().string() +
                                "' && python3 '" TAVO_SOURCE_DIR "/tools/make-scenarios' base "
                                "table.csv out 2>err.txt";
    const int raw = std::system(command.c_str());
    // std::system gives a wait status, not the exit status itself. A run ended without a normal
    // exit becomes -1, which matches neither 0 nor 2 as the tests expect.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class MakeScenarios : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test needs its own check
        // for python3.
        if (std::system("command -v python3 >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 is not installed";
        std::filesystem::create_directory(work.path() / "base");
        work.write("base/Run.dat", test::runListText());
        work.write("base/run.par", kParameters);
        work.write("base/weather.wth", test::weatherText());
        work.write("base/cultivar.cul", test::cultivarText());
        work.write("base/season.out", "an output of an earlier run\n");
        // This file lies beside the table and outside base, so a row that names it must bring it
        // into the scenario's directory.
        work.write("late.cul", test::cultivarText(2));
    }
    RunDirectory work;
};

TEST_F(MakeScenarios, EachRowChangesOnlyWhatItSays) {
    // An empty cell keeps the base's value. The second row has no name either and is called after
    // its position, scenario-002.
    ASSERT_EQ(makeScenarios(work, "name,end_date,row_spacing_in,cultivar_file\n"
                                  "short,4/20/97,,\n"
                                  ",,40,late.cul\n"),
              0)
        << work.read("err.txt");
    EXPECT_EQ(work.read("out/runs.txt"), "short\nscenario-002\n");

    // Only the third date differs from the base: 4/30/97 became 4/20/97.
    EXPECT_EQ(work.read("out/short/run.par"),
              "1997 38 3.5 0 1.5 33 330 70\n4/15/97 4/25/97 4/20/97 1 0\n");
    EXPECT_EQ(work.read("out/short/Run.dat"), test::runListText());
    EXPECT_EQ(work.read("out/short/cultivar.cul"), test::cultivarText());
    EXPECT_EQ(work.read("out/short/scenario.csv"),
              "name,end_date,row_spacing_in,cultivar_file\nshort,4/20/97,,\n");
    // Outputs of the base are not inputs of the scenario.
    EXPECT_FALSE(work.exists("out/short/season.out"));

    // Here the row spacing went from 38 to 40 and the dates are those of the base.
    EXPECT_EQ(work.read("out/scenario-002/run.par"),
              "1997 40 3.5 0 1.5 33 330 70\n4/15/97 4/25/97 4/30/97 1 0\n");
    std::string runList = test::runListText();
    // 12 is the length of "cultivar.cul"; the rest of the run list must stay as it was.
    runList.replace(runList.find("cultivar.cul"), 12, "late.cul");
    EXPECT_EQ(work.read("out/scenario-002/Run.dat"), runList);
    EXPECT_EQ(work.read("out/scenario-002/late.cul"), test::cultivarText(2));
}

TEST_F(MakeScenarios, UnusableTableCreatesNothing) {
    const char* tables[] = {
        "end_date,row_spacing\n4/20/97,40\n",    // unknown column
        "name,end_date\na,4/20/97\na,4/21/97\n", // a name twice
        "cultivar_file\nmissing.cul\n",          // no such file
        "name,end_date\n../up,4/20/97\n",        // not a directory name
        "name,end_date\n",                       // no scenario
        "end_date\n4/20/97 4/21/97\n",           // not one value
        "end_date,year\n4/20/97\n",              // a short row
    };
    for (const char* table : tables) {
        // The tables share one run directory, so an out directory left by one of them would also
        // fail the check for those after it.
        EXPECT_EQ(makeScenarios(work, table), 2) << table;
        EXPECT_NE(work.read("err.txt").find("table.csv"), std::string::npos)
            << work.read("err.txt");
        EXPECT_FALSE(work.exists("out")) << table;
    }
}

} // namespace
} // namespace tavo
