// tavo-batch keeps what it finished: the journal of finished rows, the table written in one step
// and marked complete, --resume, a run directory given twice, a stop signal, and a full disk.
#include "batch/ResultsJournal.hpp"
#include "batch/ResultsTable.hpp"
#include "batch/SeasonLine.hpp"
#include "support/ExampleSeason.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. BatchStop passes it to posix_spawn so that the
// batch inherits the test's environment.
extern char** environ;

namespace tavo {
namespace {

using test::RunDirectory;

// Calls readRecord until it yields nothing, with pos carrying the place in the text from one call
// to the next. Row 0 is the table's header, so run i is found at row i + 1.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t pos = 0;
    while (auto fields = ResultsTable::readRecord(text, pos))
        rows.push_back(std::move(*fields));
    return rows;
}

// Every row without its last column (the wall time, which differs from run to run).
std::vector<std::vector<std::string>> withoutWallTimes(std::vector<std::vector<std::string>> rows) {
    // An empty row is skipped because pop_back on an empty vector is undefined.
    for (auto& row : rows)
        if (!row.empty())
            row.pop_back();
    return rows;
}

// std::system returns a wait status, which has to be unpacked before it can be compared with an
// exit code. A shell that did not exit normally gives -1, which matches no status expected here.
int exitStatus(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A fifteen-day season of the test fixtures in dir; endDate ends it.
void writeShortSeason(const RunDirectory& dir, const std::string& endDate) {
    // Start and emergence stay fixed at 4/15/97 and 4/25/97. endDate is pasted in unchecked, which
    // lets a test pass a day that does not exist and so get a failing run.
    dir.write("Run.dat", test::runListText());
    dir.write("run.par", "1997 38 3.5 0 1.5 33 330 70 4/15/97 4/25/97 " + endDate + " 1 0");
    test::writeRunInputs(dir);
}

// Builds a record without running a season. The wall time follows from the status (0 gives 1.5, 2
// gives 2.0, 4 gives 2.5), so records of different status also differ there. Without simulated,
// the season line keeps its default.
RunRecord recordOf(const std::string& directory, int status, const std::string& error,
                   bool simulated) {
    RunRecord record;
    record.directory = directory;
    record.status = status;
    record.error = error;
    if (simulated)
        record.seasonLine = SeasonLine::parse("38 1.06 1234.5 678 0.5 12.7 150 24 2.1");
    record.wallSeconds = 0.25 * status + 1.5;
    record.outputs = "Run.dat 12 0123456789abcdef/season.lin 40 fedcba9876543210/";
    return record;
}

TEST(BatchJournal, KeepsWholeLinesOnlyAndTheLastLineOfEachRun) {
    const ResultsJournal::Entry first{"/runs/a", recordOf("a", 0, "", true)};
    // The comma, quotes and line break are there to make the journal's quoting work for both the
    // key and the error text.
    const ResultsJournal::Entry broken{"/runs/b,1",
                                       recordOf("b,1", 2, "run.par, line 1: \"x\"\nnext", false)};
    // Same key as first but another directory text: the key decides which entry is replaced.
    const ResultsJournal::Entry again{"/runs/a", recordOf("./a", 4, "stopped", false)};
    const std::string cut = ResultsJournal::line(broken);
    // Lengths of the unfinished last line: nothing, half of it, up to and including its first line
    // break (which the error text may put inside the record), and all but the final byte.
    for (const std::size_t kept :
         {std::size_t{0}, cut.size() / 2, cut.find('\n') + 1, cut.size() - 1}) {
        SCOPED_TRACE(kept);
        const auto entries =
            ResultsJournal::parse(ResultsJournal::line(first) + ResultsJournal::line(broken) +
                                  ResultsJournal::line(again) + cut.substr(0, kept));
        // Three whole lines give two entries, since again replaces first. The cut tail carries the
        // key of broken, so accepting it would overwrite a good record with a partial one, and the
        // comparisons below would show it.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(ResultsTable::row(entries.at("/runs/a").record), ResultsTable::row(again.record));
        EXPECT_EQ(ResultsTable::row(entries.at("/runs/b,1").record),
                  ResultsTable::row(broken.record));
        EXPECT_EQ(entries.at("/runs/b,1").record.error, broken.record.error);
        EXPECT_EQ(entries.at("/runs/a").record.outputs, again.record.outputs);
    }
}

TEST(BatchJournal, FullDiskIsAnError) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ResultsJournal journal;
    std::string error;
    // Opening /dev/full works and only writing fails. With no earlier entries to write, start
    // succeeds and the error has to come from append, which must therefore push its line out
    // before it returns.
    ASSERT_TRUE(journal.start("/dev/full", {}, error)) << error;
    EXPECT_FALSE(journal.append({"/runs/a", recordOf("a", 0, "", true)}, error));
    EXPECT_NE(error.find("No space"), std::string::npos) << error;

    // The table on standard output: a full disk is exit 2, never exit 0 with rows lost.
    RunDirectory run;
    writeShortSeason(run, "4/20/97");
    EXPECT_EQ(exitStatus("'" TAVO_BATCH_EXECUTABLE "' '" + run.path().string() +
                         "' >/dev/full 2>/dev/null"),
              2);
}

class BatchResults : public testing::Test {
protected:
    void SetUp() override {
        writeShortSeason(runs_[0], "4/30/97");
        writeShortSeason(runs_[1], "4/31/97"); // not a date: the run fails
        writeShortSeason(runs_[2], "4/28/97");
        std::string list;
        for (const RunDirectory& run : runs_)
            list += run.path().string() + "\n";
        work_.write("runs.txt", list);
    }
    // Runs inside work_, so relative names such as results.csv land there. Each call overwrites
    // progress.txt, which then holds the messages of the latest batch only.
    int batch(const std::string& options) const {
        return exitStatus("cd '" + work_.path().string() + "' && '" TAVO_BATCH_EXECUTABLE "' " +
                          options + " 2>progress.txt");
    }

    std::array<RunDirectory, 3> runs_;
    RunDirectory work_;
};

TEST_F(BatchResults, ResumeRunsWhatIsNotDoneAndEndsWithTheTableOfACleanBatch) {
    ASSERT_EQ(batch("-j 2 --out results.csv runs.txt"), 1) << work_.read("progress.txt");
    const std::string clean = work_.read("results.csv");
    ASSERT_EQ(csvRows(clean).size(), 4u) << clean;
    EXPECT_EQ(work_.read("results.csv.complete"), "complete: 3 runs, 1 failed\n");
    // The failed run is journaled too, which makes three entries and not two.
    EXPECT_EQ(ResultsJournal::read(work_.path() / "results.csv.journal").size(), 3u);

    // The first run's outputs changed since: it runs again, as does the failed one; the third
    // keeps its row (its wall time too).
    runs_[0].write("season.lin", "");
    ASSERT_EQ(batch("-j 2 --out results.csv --resume runs.txt"), 1) << work_.read("progress.txt");
    // Only the third run counts as done: the first no longer matches its recorded outputs, and a
    // failed run is always taken up again.
    EXPECT_NE(work_.read("progress.txt").find("1 of 3 runs are done, 2 to run"), std::string::npos)
        << work_.read("progress.txt");
    const std::string resumed = work_.read("results.csv");
    EXPECT_EQ(withoutWallTimes(csvRows(resumed)), withoutWallTimes(csvRows(clean)));
    // Compared with its wall time, which a second run of the season would almost surely have
    // changed.
    EXPECT_EQ(csvRows(resumed)[3], csvRows(clean)[3]);
    // Season values begin at column 3. season.lin was emptied above, so a value read from it now
    // shows that the run wrote it again.
    EXPECT_EQ(csvRows(resumed)[1][3], SeasonLine::read(runs_[0].path())->values()[0]);
    EXPECT_TRUE(work_.exists("results.csv.complete"));

    // Nothing changed: nothing runs, and the table stays.
    ASSERT_EQ(batch("--out results.csv --resume runs.txt"), 1);
    // The failed run still counts as one to run, so the exit status stays 1 and the wall times are
    // left out of the comparison below.
    EXPECT_NE(work_.read("progress.txt").find("2 of 3 runs are done, 1 to run"), std::string::npos)
        << work_.read("progress.txt");
    EXPECT_EQ(withoutWallTimes(csvRows(work_.read("results.csv"))),
              withoutWallTimes(csvRows(clean)));
}

// The ranks of an MPI job fingerprint their runs as a batch on threads checks them.
TEST_F(BatchResults, RowsOfAnMpiBatchAreResumedByAnyBatch) {
#ifndef TAVO_MPIEXEC
    GTEST_SKIP() << "built without MPI";
#else
    // Leak checking is off for the launcher and its ranks. Open MPI needs the extra flag when run
    // as root, and --oversubscribe allows three ranks on fewer cores.
    const std::string mpi = "ASAN_OPTIONS=detect_leaks=0 '" TAVO_MPIEXEC "'" +
                            std::string(geteuid() == 0 ? " --allow-run-as-root" : "") +
                            " --oversubscribe -n 3 ";
    ASSERT_EQ(exitStatus("cd '" + work_.path().string() + "' && " + mpi +
                         "'" TAVO_BATCH_EXECUTABLE "' --mpi --out results.csv runs.txt "
                         ">mpi.txt 2>&1"),
              1)
        << work_.read("mpi.txt");
    EXPECT_EQ(work_.read("results.csv.complete"), "complete: 3 runs, 1 failed\n");
    const std::string table = work_.read("results.csv");
    // This batch runs without --mpi, so it has to accept the fingerprints that the ranks recorded.
    ASSERT_EQ(batch("--out results.csv --resume runs.txt"), 1);
    EXPECT_NE(work_.read("progress.txt").find("2 of 3 runs are done, 1 to run"), std::string::npos)
        << work_.read("progress.txt");
    EXPECT_EQ(csvRows(work_.read("results.csv"))[1], csvRows(table)[1]);
#endif
}

TEST_F(BatchResults, DirectoryGivenTwiceIsRefusedBeforeAnySeasonRuns) {
    const std::filesystem::path link = work_.path() / "again";
    // The link gives the third run a second, different path, so comparing the path texts would not
    // find the duplicate.
    std::filesystem::create_directory_symlink(runs_[2].path(), link);
    ASSERT_EQ(batch("--out results.csv runs.txt '" + link.string() + "'"), 2);
    EXPECT_NE(work_.read("progress.txt").find("same run directory"), std::string::npos)
        << work_.read("progress.txt");
    for (const RunDirectory& run : runs_)
        EXPECT_FALSE(run.exists("tavo-messages.txt"));
    // The refusal also comes before the table or its journal is created.
    EXPECT_FALSE(work_.exists("results.csv"));
    EXPECT_FALSE(work_.exists("results.csv.journal"));
}

// One signal and the exit status expected after it, 128 plus the signal number: SIGINT is 2 and
// gives 130, SIGTERM is 15 and gives 143.
struct StopCase {
    const char* name;
    int signal;
    int status;
};

class BatchStop : public testing::TestWithParam<StopCase> {};

// Stopped once the first season has ended: the finished rows are kept, the table is not marked
// complete, and --resume finishes it.
TEST_P(BatchStop, KeepsTheFinishedRowsAndResumes) {
    // With four seasons on one thread, seasons are still waiting when the first reaches the
    // journal, which leaves time for the signal.
    constexpr int kRuns = 4;
    std::array<RunDirectory, kRuns> runs;
    std::vector<std::string> arguments = {TAVO_BATCH_EXECUTABLE, "-j", "1", "--out"};
    RunDirectory work;
    arguments.push_back((work.path() / "results.csv").string());
    for (const RunDirectory& run : runs) {
        test::writeShortExampleSeason(run, "7/31/12");
        arguments.push_back(run.path().string());
    }
    // argv points into the strings of arguments, so it is filled only after the last push_back;
    // growing that vector later could move the strings. The closing null pointer marks the end of
    // the list.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (work.path() / "progress.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // Started directly and not through a shell, so pid is the batch itself and the signal reaches
    // it.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);

    const std::filesystem::path journal = work.path() / "results.csv.journal";
    int status = 0;
    bool ended = false;
    // Polls every 5 ms until the journal holds a finished run. The waitpid with WNOHANG returns at
    // once, and keeps the loop from waiting forever on a batch that has already quit.
    while (!ended && ResultsJournal::read(journal).empty()) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(ended) << "the batch ended before it could be stopped";
    kill(pid, GetParam().signal);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The batch must catch the signal and exit by itself; a process killed by the signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), GetParam().status) << work.read("progress.txt");
    EXPECT_NE(work.read("progress.txt").find("stopped by"), std::string::npos)
        << work.read("progress.txt");

    const std::size_t finished = ResultsJournal::read(journal).size();
    EXPECT_GE(finished, 1u);
    // All four finished would mean that the signal came too late to test anything.
    EXPECT_LT(finished, static_cast<std::size_t>(kRuns));
    // One row for the header and one for each journaled run.
    EXPECT_EQ(csvRows(work.read("results.csv")).size(), 1 + finished);
    EXPECT_FALSE(work.exists("results.csv.complete"));

    std::string command = "'" TAVO_BATCH_EXECUTABLE "' -j 2 --resume --out '" +
                          (work.path() / "results.csv").string() + "'";
    for (const RunDirectory& run : runs)
        command += " '" + run.path().string() + "'";
    // None of these seasons fails, so the resumed batch ends with 0, here on two threads instead
    // of one.
    ASSERT_EQ(exitStatus(command + " 2>/dev/null"), 0);
    const auto rows = csvRows(work.read("results.csv"));
    ASSERT_EQ(rows.size(), 1u + kRuns);
    for (int i = 0; i < kRuns; ++i) {
        const auto& row = rows[static_cast<std::size_t>(i + 1)];
        // Rows follow the order of the arguments, whichever thread finishes first.
        EXPECT_EQ(row[0], runs[static_cast<std::size_t>(i)].path().string());
        EXPECT_EQ(row[1], "0");
        EXPECT_FALSE(row.back().empty());
        // Column 11 is season value 8, counted from column 3.
        EXPECT_EQ(row[11], SeasonLine::read(runs[static_cast<std::size_t>(i)].path())->values()[8]);
    }
    EXPECT_TRUE(work.exists("results.csv.complete"));
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchStop,
                         testing::Values(StopCase{"Interrupt", SIGINT, 130},
                                         StopCase{"Terminate", SIGTERM, 143}),
                         [](const testing::TestParamInfo<StopCase>& info) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavo
