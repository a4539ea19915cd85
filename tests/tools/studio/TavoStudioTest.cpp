// tools/tavo-studio: its JSON interface through a real HTTP client, and one session in headless
// Chromium, both run by studio_test.py against a server on a free local port. Skipped, with the
// reason, where Flask or the browser is missing (outside CI, whose script installs them).
#include "support/PythonScript.hpp"

namespace tavo {
namespace {

using test::quoted;

TEST(TavoStudio, JsonInterface) {
    test::runPythonScript("tests/tools/studio/studio_test.py", "api " + quoted(TAVO_EXECUTABLE));
}

TEST(TavoStudio, RunPageInHeadlessChromium) {
    test::runPythonScript("tests/tools/studio/studio_test.py",
                          "browser " + quoted(TAVO_EXECUTABLE));
}

} // namespace
} // namespace tavo
