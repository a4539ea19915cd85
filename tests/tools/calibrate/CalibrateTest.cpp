// tools/calibrate: its reader, simulated variables and statistics on small fixtures, and a short
// fit of one factor of the example season to observations made with a known value. The checks
// are in calibrate_test.py; skipped, with the reason, where scipy or matplotlib is missing
// (outside CI, whose script installs them).
#include "support/PythonScript.hpp"

#include <string>

namespace tavo {
namespace {

using test::quoted;

const std::string kTool = quoted(std::string(TAVO_SOURCE_DIR) + "/tools/calibrate");
constexpr char kScript[] = "tests/tools/calibrate/calibrate_test.py";

TEST(Calibrate, ReadsObservationsAndComputesStatistics) {
    test::runPythonScript(kScript, kTool + " parse");
}

TEST(Calibrate, RecoversAKnownFactorOfAShortSeason) {
    // Hundreds of seasons: under the sanitizers this takes ten minutes and checks nothing of the
    // model that the sanitized season tests do not.
    if (TAVO_SANITIZED)
        GTEST_SKIP() << "the fit runs in builds without sanitizers";
    test::runPythonScript(kScript, kTool + " fit " + quoted(TAVO_EXECUTABLE) + " " +
                                       quoted(TAVO_BATCH_EXECUTABLE) + " " +
                                       quoted(std::string(TAVO_SOURCE_DIR) + "/examples/maricopa"));
}

TEST(Calibrate, FitsACropParameterSharedBySeasons) {
    if (TAVO_SANITIZED)
        GTEST_SKIP() << "the fit runs in builds without sanitizers";
    test::runPythonScript(kScript, kTool + " seasons " + quoted(TAVO_EXECUTABLE) + " " +
                                       quoted(TAVO_BATCH_EXECUTABLE) + " " +
                                       quoted(std::string(TAVO_SOURCE_DIR) + "/examples/maricopa"));
}

} // namespace
} // namespace tavo
