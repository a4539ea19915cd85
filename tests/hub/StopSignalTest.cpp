// SIGINT and SIGTERM stop a run at the next step: a message says the outputs are partial, the
// status is 128 + the signal's number, and no season summary or season line is left that looks
// complete.
#include "hub/StopSignal.hpp"
#include "hub/EntryPoint.hpp"
#include "hub/FrontEnd.hpp"

#include "support/PlantRun.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace tavo {
namespace {

using test::RunDirectory;

struct SignalCase {
    int signal;
    int status;
    const char* name;
};
class StoppedRun : public testing::TestWithParam<SignalCase> {};
TEST_P(StoppedRun, EndsAtTheNextStepSayingTheOutputsArePartial) {
    const SignalCase& c = GetParam();
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters());
    dir.write("season.lin", "the season line of an earlier, complete run\n");
    // The signal came while the season was being built.
    const volatile std::sig_atomic_t received = c.signal;
    RunStreams streams;
    streams.console = nullptr;
    std::ostringstream notices;
    streams.diagnostics = &notices;
    streams.stopSignal = &received;
    NoFrontEnd frontEnd;
    std::ostringstream err;
    EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err, streams), c.status);
    EXPECT_EQ(err.str(), std::string("tavo: stopped by ") + c.name +
                             " on April 15 1997 (day 105, hour 0): the season did not finish "
                             "and the outputs are partial\n");
    EXPECT_EQ(dir.read("season.lin"), "");
    EXPECT_EQ(dir.read("summary.out").find("Yield"), std::string::npos);
}
INSTANTIATE_TEST_SUITE_P(Signals, StoppedRun,
                         testing::Values(SignalCase{SIGINT, 130, "SIGINT"},
                                         SignalCase{SIGTERM, 143, "SIGTERM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tavo program itself, stopped by SIGTERM once its hourly water file has received its first
// block of lines.
TEST(StoppedRun, TheProgramExitsWith143) {
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters("4/15/97", "4/25/97", "9/30/97"));
    const RunDirectory logs;
    const std::string out = (logs.path() / "out").string();
    const std::string water = (dir.path() / "season.wtr").string();
    const std::string command = "'" TAVO_EXECUTABLE "' '" + dir.path().string() + "' >'" + out +
                                "' 2>'" + (logs.path() / "err").string() +
                                "' & pid=$!; while [ ! -s '" + water +
                                "' ] && kill -0 $pid 2>/dev/null; do sleep 0.01; done; kill -TERM "
                                "$pid; wait $pid; exit $?";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 143) << logs.read("err");
    EXPECT_NE(logs.read("err").find("the outputs are partial"), std::string::npos)
        << logs.read("err");
    EXPECT_EQ(dir.read("season.lin"), "");
}

} // namespace
} // namespace tavo
