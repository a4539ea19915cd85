// Several Simulations in one process share nothing: two seasons run at the same time on two
// threads write the same files, console lines and notices as the same seasons run one after
// the other.
#include "hub/EntryPoint.hpp"
#include "hub/FrontEnd.hpp"
#include "support/ExampleSeason.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <thread>

namespace tavo {
namespace {

using test::RunDirectory;

// Runs the season of dir with its console lines in "console.txt" and its notices and errors in
// "notices.txt"; returns the exit status.
int runInProcess(const RunDirectory& dir) {
    std::FILE* console = std::fopen((dir.path() / "console.txt").string().c_str(), "w");
    if (!console)
        return -1;
    std::ostringstream notices;
    NoFrontEnd frontEnd;
    const int status =
        EntryPoint::run(dir.path(), frontEnd, notices, RunStreams{console, &notices});
    std::fclose(console);
    dir.write("notices.txt", notices.str());
    return status;
}

TEST(ConcurrentRuns, TwoSeasonsOnThreadsWriteWhatTheyWriteOneAfterTheOther) {
    // Two different seasons, so that anything one run left in shared state would show in the
    // other's files.
    const std::array<std::string, 2> endDates = {"4/27/12", "4/30/12"};
    std::array<RunDirectory, 2> sequential;
    std::array<RunDirectory, 2> concurrent;
    for (std::size_t i = 0; i < 2; ++i) {
        test::writeShortExampleSeason(sequential[i], endDates[i]);
        test::writeShortExampleSeason(concurrent[i], endDates[i]);
    }
    for (const RunDirectory& dir : sequential)
        ASSERT_EQ(runInProcess(dir), kExitOk) << dir.read("notices.txt");

    std::array<int, 2> status{-1, -1};
    {
        std::jthread first([&] { status[0] = runInProcess(concurrent[0]); });
        std::jthread second([&] { status[1] = runInProcess(concurrent[1]); });
    }
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(status[i], kExitOk) << concurrent[i].read("notices.txt");
        EXPECT_FALSE(concurrent[i].read("console.txt").empty());
        EXPECT_EQ(test::differingFiles(concurrent[i].path(), sequential[i].path()), "")
            << "season " << i;
    }
}

} // namespace
} // namespace tavo
