// Reruns the stored reference seasons of tests/references and compares every output file byte
// for byte with the stored one. A change meant to alter outputs regenerates them with
// maint/update-references; the diff of the references then shows what changed.
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tavo {
namespace {

namespace fs = std::filesystem;
using test::RunDirectory;

const fs::path kReferences = fs::path(TAVO_SOURCE_DIR) / "tests" / "references";

// A case is an entry of kReferences that holds input/Run.dat; anything else there is passed over.
// Directory iteration has no specified order, so sorting gives the test instances a stable one.
std::vector<std::string> referenceCases() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kReferences))
        if (fs::exists(entry.path() / "input" / "Run.dat"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Binary mode keeps the bytes as stored, which a byte-for-byte comparison needs. A file that
// cannot be opened gives an empty text, not an error.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> fileNames(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            names.insert(entry.path().filename().string());
    return names;
}

// The first line where two texts differ, with both versions, for a readable failure.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream expectedLines(expected), actualLines(actual);
    std::string expectedLine, actualLine;
    for (int line = 1;; ++line) {
        const bool moreExpected = static_cast<bool>(std::getline(expectedLines, expectedLine));
        const bool moreActual = static_cast<bool>(std::getline(actualLines, actualLine));
        // getline drops the newline, so texts that differ only in a newline at the very end, such
        // as "a\n" and "a", match line by line and run out together.
        if (!moreExpected && !moreActual)
            return "line endings differ";
        if (!moreExpected || !moreActual || expectedLine != actualLine)
            return "line " + std::to_string(line) +
                   "\n  expected: " + (moreExpected ? expectedLine : "<end of file>") +
                   "\n  actual:   " + (moreActual ? actualLine : "<end of file>");
    }
}

class ReferenceSeason : public testing::TestWithParam<std::string> {};

TEST_P(ReferenceSeason, WritesTheStoredOutputsByteForByte) {
    if (!TAVO_RELEASE_BUILD)
        GTEST_SKIP() << "the references are the outputs of a Release build without sanitizers";
    const fs::path reference = kReferences / GetParam();
    RunDirectory dir;
    const std::set<std::string> inputs = fileNames(reference / "input");
    for (const std::string& name : inputs)
        fs::copy_file(reference / "input" / name, dir.path() / name);

    // The program starts inside the copied directory, so that files named relative to it land
    // there and not beside the stored reference. The single quotes let the paths contain blanks,
    // and stderr.log is created after the cd, in the same directory.
    const std::string command =
        "cd '" + dir.path().string() + "' && '" TAVO_EXECUTABLE "' >/dev/null 2>stderr.log";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("stderr.log");
    // The log is the test's own file; left in place it would count as an output and break the
    // comparison of names.
    fs::remove(dir.path() / "stderr.log");

    std::set<std::string> written;
    for (const std::string& name : fileNames(dir.path()))
        if (!inputs.contains(name))
            written.insert(name);
    const std::set<std::string> expected = fileNames(reference / "expected");
    EXPECT_EQ(written, expected) << "the season wrote other files than the stored ones";

    for (const std::string& name : expected) {
        // A missing file has already failed the comparison of names; skipping it lets the
        // remaining files still be compared.
        if (!written.contains(name))
            continue;
        const std::string expectedText = fileText(reference / "expected" / name);
        const std::string actualText = dir.read(name);
        // Comparing inside EXPECT_TRUE keeps the two whole texts out of the failure message; the
        // first difference is worked out only when the check fails.
        EXPECT_TRUE(expectedText == actualText)
            << GetParam() << "/" << name << " differs at "
            << firstDifference(expectedText, actualText)
            << "\n(maint/update-references regenerates the references when the change is meant)";
    }
}

INSTANTIATE_TEST_SUITE_P(References, ReferenceSeason, testing::ValuesIn(referenceCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so a directory a-b becomes the instance a_b.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace tavo
