#pragma once

#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace tavo::test {

// The exit status by which a test script says it cannot run here (a missing package).
constexpr int kScriptSkipped = 77;

// Debian's packages (matplotlib, scipy, Flask, Selenium) belong to the system's Python.
inline std::string systemPython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Runs a test script of the source tree (a path below it) with the given, already quoted,
// arguments; its output becomes the test's message, and status 77 skips the test.
inline void runPythonScript(const std::string& script, const std::string& arguments) {
    RunDirectory dir;
    const std::string command = systemPython() + " '" + TAVO_SOURCE_DIR + "/" + script + "' " +
                                arguments + " >'" + (dir.path() / "log.txt").string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    const std::string log = dir.read("log.txt");
    if (WEXITSTATUS(raw) == kScriptSkipped)
        GTEST_SKIP() << log;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << log;
}

// A value quoted for the shell.
inline std::string quoted(const std::string& value) { return "'" + value + "'"; }

} // namespace tavo::test
