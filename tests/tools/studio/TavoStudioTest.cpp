// tools/tavo-studio: its JSON interface through a real HTTP client, and one session in headless
// Chromium, both run by studio_test.py against a server on a free local port. Skipped, with the
// reason, where Flask or the browser is missing (outside CI, whose script installs them).
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace tavo {
namespace {

using test::RunDirectory;

constexpr int kSkipped = 77;

void runStudioTest(const std::string& mode) {
    RunDirectory dir;
    const std::string source = TAVO_SOURCE_DIR;
    const std::string command =
        "/usr/bin/python3 '" + source + "/tests/tools/studio/studio_test.py' " + mode + " '" +
        TAVO_EXECUTABLE + "' >'" + (dir.path() / "log.txt").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    const std::string log = dir.read("log.txt");
    if (WEXITSTATUS(raw) == kSkipped)
        GTEST_SKIP() << log;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << log;
}

TEST(TavoStudio, JsonInterface) { runStudioTest("api"); }

TEST(TavoStudio, RunPageInHeadlessChromium) { runStudioTest("browser"); }

} // namespace
} // namespace tavo
