// tools/fitted-run: refusals, and runnable copies of the fitted seasons from the shared measured
// data where they are present (the checks are in fitted_run_test.py).
#include "support/PythonScript.hpp"

#include <string>

namespace tavo {
namespace {

using test::quoted;

TEST(FittedRun, MakesRunnableCopiesFromTheSharedData) {
    test::runPythonScript("tests/tools/fitted-run/fitted_run_test.py",
                          quoted(std::string(TAVO_SOURCE_DIR) + "/tools/fitted-run") + " " +
                              quoted(TAVO_EXECUTABLE) + " " + quoted(TAVO_WEATHER_EXECUTABLE) +
                              " " + quoted(TAVO_SHARED_DATA));
}

} // namespace
} // namespace tavo
