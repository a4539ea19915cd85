// tools/tavo-plot draws a small synthetic run: the smoke test in plot_smoke.py writes the run
// directory, runs the tool and checks the images. Skipped, with the reason, where matplotlib is
// not installed (outside CI, whose script installs it).
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace tavo {
namespace {

using test::RunDirectory;

constexpr int kSkipped = 77;

TEST(TavoPlot, DrawsASyntheticRun) {
    RunDirectory dir;
    const std::string source = TAVO_SOURCE_DIR;
    const std::string command = "python3 '" + source + "/tests/tools/plot/plot_smoke.py' '" +
                                source + "/tools/tavo-plot' >'" +
                                (dir.path() / "log.txt").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    const std::string log = dir.read("log.txt");
    if (WEXITSTATUS(raw) == kSkipped)
        GTEST_SKIP() << log;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << log;
}

} // namespace
} // namespace tavo
