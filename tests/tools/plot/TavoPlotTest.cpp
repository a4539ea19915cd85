// tools/tavo-plot draws a small synthetic run and the bundled example: the smoke tests in
// plot_smoke.py write or run the run directory, run the tool and check the images. Skipped, with
// the reason, where matplotlib is not installed (outside CI, whose script installs it).
#include "support/PythonScript.hpp"

#include <string>

namespace tavo {
namespace {

using test::quoted;

const std::string kTool = test::quoted(std::string(TAVO_SOURCE_DIR) + "/tools/tavo-plot");

TEST(TavoPlot, DrawsASyntheticRun) {
    test::runPythonScript("tests/tools/plot/plot_smoke.py", kTool);
}

TEST(TavoPlot, DrawsTheExampleRun) {
    test::runPythonScript("tests/tools/plot/plot_smoke.py",
                          kTool + " " + quoted(TAVO_EXECUTABLE) + " " +
                              quoted(std::string(TAVO_SOURCE_DIR) + "/examples/maricopa"));
}

} // namespace
} // namespace tavo
