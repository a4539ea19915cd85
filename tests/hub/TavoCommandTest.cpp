// Runs the built tavo executable as a user would.
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace tavo {
namespace {

using test::RunDirectory;

struct CommandResult {
    int status;
    std::string err;
};

// Changing into the directory first makes it tavo's working directory, and stdout.txt and
// stderr.txt land there, overwritten by each call. The arguments reach the shell unquoted, so a
// path among them needs its own quotes.
CommandResult runTavo(const RunDirectory& dir, const std::string& arguments) {
    const std::string command = "cd '" + dir.path().string() + "' && '" TAVO_EXECUTABLE "' " +
                                arguments + " >stdout.txt 2>stderr.txt";
    // The result is a wait status, not an exit code, so it is unpacked below; -1 matches no status
    // the tests expect.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stderr.txt")};
}

TEST(TavoCommand, EmptyDirectoryNamesRunDatAndExits2) {
    RunDirectory dir;
    const CommandResult result = runTavo(dir, "");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("Run.dat"), std::string::npos) << result.err;
}

TEST(TavoCommand, RunsASeasonInTheWorkingDirectoryOrAGivenOne) {
    RunDirectory dir;
    dir.write("Run.dat", test::runListText());
    dir.write("run.par", "1997 38 3.5 0 1.5 33 330 70 4/15/97 4/25/97 4/30/97 1 0");
    test::writeRunInputs(dir);
    EXPECT_EQ(runTavo(dir, "").status, 0);
    EXPECT_TRUE(dir.exists("season.wrn"));
    // This directory holds no Run.dat, which by itself would give status 2, so status 0 shows that
    // the season was read from the path argument.
    RunDirectory elsewhere;
    std::string quotedPath = "'";
    quotedPath.append(dir.path().string()).append("'");
    EXPECT_EQ(runTavo(elsewhere, quotedPath).status, 0);
}

TEST(TavoCommand, HelpVersionAndBadArguments) {
    RunDirectory dir;
    EXPECT_EQ(runTavo(dir, "--help").status, 0);
    EXPECT_NE(dir.read("stdout.txt").find("Run.dat"), std::string::npos);
    EXPECT_EQ(runTavo(dir, "--version").status, 0);
    // Searching backwards from position 0 can only match at the start of the text.
    EXPECT_EQ(dir.read("stdout.txt").rfind("tavo ", 0), 0u);
    EXPECT_EQ(runTavo(dir, "--frobnicate").status, 2);
    EXPECT_EQ(runTavo(dir, "no-such-directory").status, 2);
}

} // namespace
} // namespace tavo
