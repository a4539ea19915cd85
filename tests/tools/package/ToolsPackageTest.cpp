// tools/tavo_tools, the package the Python tools share: the run list, copying a run's inputs
// (and refusing names that reach outside the run), the units and the season summary's figures.
#include "support/PythonScript.hpp"

namespace tavo {
namespace {

TEST(ToolsPackage, RunDirectoriesUnitsAndSummary) {
    test::runPythonScript("tests/tools/package/tools_package_test.py", "");
}

} // namespace
} // namespace tavo
