// tools/calibrate: its reader, simulated variables and statistics on small fixtures, and a short
// fit of one factor of the example season to observations made with a known value. The checks
// are in calibrate_test.py; skipped, with the reason, where scipy or matplotlib is missing
// (outside CI, whose script installs them).
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace tavo {
namespace {

using test::RunDirectory;

constexpr int kSkipped = 77;

// Debian's scipy and matplotlib belong to the system's Python.
std::string python() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Runs calibrate_test.py with the arguments after the tool; its output is in the test's message.
void runCalibrateTest(const std::string& arguments) {
    RunDirectory dir;
    const std::string source = TAVO_SOURCE_DIR;
    const std::string command =
        python() + " '" + source + "/tests/tools/calibrate/calibrate_test.py' '" + source +
        "/tools/calibrate' " + arguments + " >'" + (dir.path() / "log.txt").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    const std::string log = dir.read("log.txt");
    if (WEXITSTATUS(raw) == kSkipped)
        GTEST_SKIP() << log;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << log;
}

TEST(Calibrate, ReadsObservationsAndComputesStatistics) { runCalibrateTest("parse"); }

TEST(Calibrate, RecoversAKnownFactorOfAShortSeason) {
    // Hundreds of seasons: under the sanitizers this takes ten minutes and checks nothing of the
    // model that the sanitized season tests do not.
    if (TAVO_SANITIZED)
        GTEST_SKIP() << "the fit runs in builds without sanitizers";
    runCalibrateTest(std::string("fit '") + TAVO_EXECUTABLE + "' '" + TAVO_BATCH_EXECUTABLE +
                     "' '" + TAVO_SOURCE_DIR + "/examples/maricopa'");
}

} // namespace
} // namespace tavo
