// Every output file is checked on write, flush and close: a failure ends the run with status 2
// and one message naming the file and the system's reason.
#include "foundation/OutputFile.hpp"
#include "foundation/OutputError.hpp"
#include "hub/EntryPoint.hpp"
#include "hub/FrontEnd.hpp"

#include "support/PlantRun.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace tavo {
namespace {

using test::RunDirectory;

// A device whose every write fails for want of space, as a full disk's do.
constexpr const char* kFullDevice = "/dev/full";

bool haveFullDevice() { return std::filesystem::exists(kFullDevice); }

TEST(OutputFile, WriteToAFullDeviceFailsAtTheCloseWithTheSystemsReason) {
    if (!haveFullDevice())
        GTEST_SKIP() << kFullDevice << " is not available";
    OutputFile file = OutputFile::open(kFullDevice, "table.out");
    std::fputs("a line the device cannot take\n", file.get());
    try {
        file.close();
        FAIL() << "no error";
    } catch (const OutputError& error) {
        EXPECT_EQ(std::string(error.what()),
                  std::string("table.out: cannot be written (") + std::strerror(ENOSPC) + ")");
    }
    EXPECT_FALSE(file);
}

// A stream that cannot write (opened for reading only) fails the check after its first write.
TEST(OutputFile, FailedWriteIsFoundByTheCheckAndTheClose) {
    RunDirectory dir;
    dir.write("read-only.txt", "");
    OutputFile file = OutputFile::open(dir.path() / "read-only.txt", "read-only.txt", "r");
    EXPECT_NO_THROW(file.check());
    std::fputs("text", file.get());
    std::fflush(file.get());
    EXPECT_THROW(file.check(), OutputError);
    EXPECT_THROW(file.close(), OutputError);

    std::ofstream stream(dir.path() / "stream.txt");
    stream.setstate(std::ios::badbit); // as a failed write leaves it
    EXPECT_THROW(OutputFile::check(stream, "stream.txt"), OutputError);
    EXPECT_THROW(OutputFile::close(stream, "stream.txt"), OutputError);
}

TEST(OutputFile, UncreatableFileIsAnOutputErrorNamingIt) {
    RunDirectory dir;
    try {
        OutputFile::open(dir.path() / "no-folder" / "Z04.txt", "Z04.txt");
        FAIL() << "no error";
    } catch (const OutputError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Z04.txt: cannot be created (", 0), 0u)
            << error.what();
    }
}

// Each output of a short season with the plant and one observation point, written on a full
// device: the run ends with status 2 and one message naming that file.
class FullDisk : public testing::TestWithParam<const char*> {};
TEST_P(FullDisk, EndsTheRunWithStatus2NamingTheFile) {
    if (!haveFullDevice())
        GTEST_SKIP() << kFullDevice << " is not available";
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters());
    dir.write("tout.txt", "105 120 1\n1\n-20 -10\n");
    RunStreams streams;
    streams.console = nullptr;
    std::ostringstream notices;
    streams.diagnostics = &notices;
    streams.redirectedOutput = GetParam();
    streams.redirectTarget = kFullDevice;
    NoFrontEnd frontEnd;
    std::ostringstream err;
    EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err, streams), kExitInputError);
    EXPECT_EQ(err.str(), std::string("tavo: ") + GetParam() + ": cannot be written (" +
                             std::strerror(ENOSPC) + ")\n");
}
INSTANTIATE_TEST_SUITE_P(Outputs, FullDisk,
                         testing::Values("plant.out", "season.out", "summary.out", "season.lin",
                                         "season.plt", "season.car", "season.nit", "season.wtr",
                                         "season.wrn", "events.txt", "gridbldr.txt", "Z00.txt",
                                         "Z01.txt", "Z02.txt", "Z03.txt", "Z04.txt", "Z05.txt",
                                         "Z06.txt", "Z07.txt", "Z08.txt", "Target0.txt"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace
} // namespace tavo
