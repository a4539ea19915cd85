// tools/tavo-studio: its JSON interface through a real HTTP client, its safety as a local web
// service, its runs in scratch copies, the crop parameters, and one session in headless
// Chromium, all run by studio_test.py against a server on a free local port. Skipped, with the
// reason, where Flask or the browser is missing (outside CI, whose script installs them).
#include "support/PythonScript.hpp"

#include <string>

namespace tavo {
namespace {

using test::quoted;

void studioTest(const std::string& mode) {
    test::runPythonScript("tests/tools/studio/studio_test.py",
                          mode + " " + quoted(TAVO_EXECUTABLE));
}

TEST(TavoStudio, JsonInterface) { studioTest("api"); }

TEST(TavoStudio, RefusesOtherOriginsHostsStaleSavesAndPathsOutside) { studioTest("safety"); }

TEST(TavoStudio, RunsInAScratchCopyAndKeepsResults) { studioTest("runs"); }

TEST(TavoStudio, AttachesAndEditsCropParameters) { studioTest("crop"); }

TEST(TavoStudio, RunPageInHeadlessChromium) { studioTest("browser"); }

} // namespace
} // namespace tavo
