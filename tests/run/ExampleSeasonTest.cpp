// Runs each bundled example end to end, shortened to two weeks after emergence, in a copy.
#include "run/CalendarDate.hpp"
#include "run/DateParser.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

// The parameters are counted from zero over whitespace-separated tokens, so these two positions do
// not depend on how the file is broken into lines.
constexpr int kEndDateToken = 10;    // position of the end date among the run parameters
constexpr int kEmergenceToken = 9;   // position of the emergence date
constexpr int kDaysAfterEmergence = 14;
constexpr int kCommonYear = 2001;    // dates are written as in a common year

// Counts lines from 1: it reads and overwrites the same string until the wanted line is the last
// one held.
std::string runListLine(const RunDirectory& dir, int number) {
    std::istringstream lines(dir.read("Run.dat"));
    std::string line;
    for (int i = 0; i < number; ++i)
        std::getline(lines, line);
    return line;
}

// Rewrites the run parameter file with its end date two weeks after emergence.
void shortenSeason(const RunDirectory& dir) {
    // The third line of Run.dat names the run parameter file, relative to the run directory.
    const std::string parameterFile = runListLine(dir, 3);
    std::istringstream in(dir.read(parameterFile));
    std::vector<std::string> tokens;
    for (std::string token; in >> token;)
        tokens.push_back(token);
    // More than 10 tokens makes both positions, 9 and 10, valid to index below.
    ASSERT_GT(tokens.size(), static_cast<std::size_t>(kEndDateToken));
    const std::optional<int> emergence = parseDayOfYear(tokens[kEmergenceToken]);
    ASSERT_TRUE(emergence.has_value()) << tokens[kEmergenceToken];
    // Day numbers make the addition simple: emergence on April 20 is day 110, and day 124 is
    // written as May 4.
    tokens[kEndDateToken] =
        CalendarDate(*emergence + kDaysAfterEmergence, kCommonYear).shortDate();
    std::string text;
    for (const std::string& token : tokens)
        text += token + "\n";
    dir.write(parameterFile, text);
}

class ExampleSeason : public testing::TestWithParam<const char*> {};

TEST_P(ExampleSeason, RunsToTheEndAndWritesTheListings) {
    const std::filesystem::path example =
        std::filesystem::path(TAVO_SOURCE_DIR) / "examples" / GetParam();
    ASSERT_TRUE(std::filesystem::is_directory(example)) << example;
    RunDirectory dir;
    std::filesystem::copy(example, dir.path(), std::filesystem::copy_options::recursive);
    // Listings that came along with the example must go first; otherwise the checks for non-empty
    // files below could pass on old output.
    for (const char* output : {"gridbldr.txt", "events.txt"})
        std::filesystem::remove(dir.path() / output);
    shortenSeason(dir);

    // Single quotes keep a path with spaces as one shell word. Both streams go to files in the run
    // directory so that the checks can read them.
    const std::string command = "'" TAVO_EXECUTABLE "' '" + dir.path().string() +
                                "' >'" + (dir.path() / "stdout.txt").string() + "' 2>'" +
                                (dir.path() / "stderr.txt").string() + "'";
    // The value is a wait status, so the exit code may be taken from it once WIFEXITED holds.
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << dir.read("stderr.txt");
    EXPECT_FALSE(dir.read("gridbldr.txt").empty());
    EXPECT_FALSE(dir.read("events.txt").empty());
    EXPECT_FALSE(dir.read("stdout.txt").empty()) << "no soil sub-step reported";
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleSeason, testing::Values("maricopa", "rainfed-bed"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows no hyphen in a parameter name, so "rainfed-bed"
                             // becomes "rainfedbed".
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace tavo
