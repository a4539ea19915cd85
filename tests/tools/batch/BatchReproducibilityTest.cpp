// The same run directories give byte-identical files whether run by tavo, by tavo-batch on one
// or on three threads, or by tavo-batch under MPI on three ranks. tavo's standard output and
// standard error are kept under the names tavo-batch gives a run's console and messages.
#include "batch/BatchRun.hpp"
#include "support/ExampleSeason.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tavo {
namespace {

using test::RunDirectory;

constexpr std::array<const char*, 3> kEndDates = {"4/26/12", "4/30/12", "4/28/12"};

struct Ensemble {
    Ensemble() {
        for (std::size_t i = 0; i < runs.size(); ++i)
            test::writeShortExampleSeason(runs[i], kEndDates[i]);
    }
    std::string directories() const {
        std::string text;
        for (const RunDirectory& run : runs)
            text += " '" + run.path().string() + "'";
        return text;
    }
    std::array<RunDirectory, kEndDates.size()> runs;
};

int exitStatus(const std::string& command) {
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

class BatchReproducibility : public testing::Test {
protected:
    // The seasons run by tavo, once for every test of the suite.
    static void SetUpTestSuite() {
        reference_ = std::make_unique<Ensemble>();
        for (const RunDirectory& run : reference_->runs) {
            const std::string dir = run.path().string();
            ASSERT_EQ(exitStatus("'" TAVO_EXECUTABLE "' '" + dir + "' >'" + dir + "/" +
                                 BatchRun::kConsoleFile + "' 2>'" + dir + "/" +
                                 BatchRun::kMessagesFile + "'"),
                      0);
        }
    }
    static void TearDownTestSuite() { reference_.reset(); }

    static void expectSameFiles(const Ensemble& ensemble) {
        for (std::size_t i = 0; i < ensemble.runs.size(); ++i) {
            EXPECT_FALSE(ensemble.runs[i].read(BatchRun::kConsoleFile).empty());
            EXPECT_EQ(test::differingFiles(ensemble.runs[i].path(), reference_->runs[i].path()), "")
                << "season ending " << kEndDates[i];
        }
    }

    RunDirectory work_;
    static std::unique_ptr<Ensemble> reference_;
};

std::unique_ptr<Ensemble> BatchReproducibility::reference_;

TEST_F(BatchReproducibility, OneAndThreeThreads) {
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        const Ensemble ensemble;
        ASSERT_EQ(exitStatus("'" TAVO_BATCH_EXECUTABLE "' -j " + std::string(jobs) + " --out '" +
                             (work_.path() / "results.csv").string() + "'" +
                             ensemble.directories() + " 2>/dev/null"),
                  0);
        expectSameFiles(ensemble);
    }
}

TEST_F(BatchReproducibility, ThreeMpiRanks) {
#ifndef TAVO_MPIEXEC
    GTEST_SKIP() << "built without MPI";
#else
    const Ensemble ensemble;
    // One machine: more ranks than cores may be asked for; Open MPI refuses root without
    // being told. Open MPI's own allocations at exit are no leaks of the simulator.
    const std::string options =
        std::string(geteuid() == 0 ? " --allow-run-as-root" : "") + " --oversubscribe";
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 '" TAVO_MPIEXEC "'" + options +
                                " -n 3 '" TAVO_BATCH_EXECUTABLE "' --mpi --out '" +
                                (work_.path() / "results.csv").string() + "'" +
                                ensemble.directories() + " >'" +
                                (work_.path() / "mpi.txt").string() + "' 2>&1";
    ASSERT_EQ(exitStatus(command), 0) << work_.read("mpi.txt");
    const std::string table = work_.read("results.csv");
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4) << table; // header and 3 rows
    expectSameFiles(ensemble);
#endif
}

} // namespace
} // namespace tavo
