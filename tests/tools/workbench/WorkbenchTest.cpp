// The studio's workbench (tools/workbench): its modules on small run directories built in the
// test, its JSON interface through Flask's test client on copies of the example season, and
// its pages in headless Chromium against a real server. The checks are in workbench_test.py;
// skipped, with the reason, where Flask, matplotlib or the browser is missing (outside CI).
#include "support/PythonScript.hpp"

#include <string>

namespace tavo {
namespace {

using test::quoted;

constexpr char kScript[] = "tests/tools/workbench/workbench_test.py";

TEST(Workbench, ModulesOnSmallRunDirectories) { test::runPythonScript(kScript, "modules"); }

TEST(Workbench, JsonInterface) {
    test::runPythonScript(kScript,
                          "api " + quoted(TAVO_EXECUTABLE) + " " + quoted(TAVO_BATCH_EXECUTABLE));
}

TEST(Workbench, PagesInHeadlessChromium) {
    test::runPythonScript(kScript, "browser " + quoted(TAVO_EXECUTABLE) + " " +
                                       quoted(TAVO_BATCH_EXECUTABLE));
}

} // namespace
} // namespace tavo
