// tools/tavo-plot draws a small synthetic run and the bundled example: the smoke tests in
// plot_smoke.py write or run the run directory, run the tool and check the images. Skipped, with
// the reason, where matplotlib is not installed (outside CI, whose script installs it).
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace tavo {
namespace {

using test::RunDirectory;

constexpr int kSkipped = 77;

// Runs plot_smoke.py with the arguments after the tool; its output is in the test's message.
void runSmokeTest(const std::string& arguments) {
    RunDirectory dir;
    const std::string source = TAVO_SOURCE_DIR;
    const std::string command = "python3 '" + source + "/tests/tools/plot/plot_smoke.py' '" +
                                source + "/tools/tavo-plot' " + arguments + " >'" +
                                (dir.path() / "log.txt").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    const std::string log = dir.read("log.txt");
    if (WEXITSTATUS(raw) == kSkipped)
        GTEST_SKIP() << log;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << log;
}

TEST(TavoPlot, DrawsASyntheticRun) { runSmokeTest(""); }

TEST(TavoPlot, DrawsTheExampleRun) {
    runSmokeTest(std::string("'") + TAVO_EXECUTABLE + "' '" + TAVO_SOURCE_DIR +
                 "/examples/maricopa'");
}

} // namespace
} // namespace tavo
