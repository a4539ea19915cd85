// The readers record a problem and go on where the rest of the file can still be read: every
// problem of a file is found at once, the sound records around a faulty one are kept, and a
// file that ends early or a header fault is reported once, not once per later field.
#include "input/CropParameters.hpp"
#include "input/CultivarFile.hpp"
#include "input/FertilizationFile.hpp"
#include "input/IrrigationFile.hpp"
#include "input/RunParameters.hpp"
#include "input/SoilNitrogenFile.hpp"
#include "input/SprayFile.hpp"
#include "weather/WeatherReader.hpp"

#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavo {
namespace {

using test::RunDirectory;

struct FaultCase {
    const char* name;
    const char* text; // the file "f.in"
    // Reads the file, recording problems, and sums up what was kept.
    std::function<std::string(const std::filesystem::path&, InputProblems&)> read;
    std::vector<std::string> problems;
    const char* kept;
};

class FaultyFile : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultyFile, GivesEveryProblemAndKeepsWhatIsSound) {
    const FaultCase& c = GetParam();
    RunDirectory dir;
    dir.write("f.in", c.text);
    InputProblems problems;
    const std::string kept = c.read(dir.path() / "f.in", problems);
    EXPECT_EQ(problems.messages(), c.problems);
    EXPECT_EQ(kept, c.kept);
}

std::string days(const auto& records) {
    std::string text;
    for (const auto& record : records) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(record.day);
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, FaultyFile,
    testing::Values(
        // The second of three records is faulty: the first and the third are kept.
        FaultCase{"FertilizationRecordBetweenSoundOnes",
                  "3\n4/10 'B' 50 0 0 0 100 0 0 0 0 30\n13/05 'N' 60 8 4 50 50 0 0 0 0 36\n"
                  "7/19 'B' 40 0 0 0 100 0 0 0 0 30 comment\n",
                  [](const auto& path, InputProblems& problems) {
                      return days(FertilizationFile::read(path, "f.in", problems).records);
                  },
                  {"f.in, line 3: expected the date of fertilization record 2 (month/day[/year], "
                   "at most 11 characters), found \"13/05\""},
                  "100 200"},
        // Two faulty factors; the factors between and after them are read (1 + 4 + 11 = 16).
        FaultCase{"TwoCultivarFactors",
                  "DP50 delta pine\n1\n1 60 x 4 200 1 0 1 1 1 11\n",
                  [](const auto& path, InputProblems& problems) {
                      const CultivarFile cultivar = CultivarFile::read(path, "f.in", problems);
                      return std::to_string(cultivar.factors[0] + cultivar.factors[3] +
                                            cultivar.factors[10]);
                  },
                  {"f.in, line 3: expected the internode elongation factor (a number), found "
                   "\"x\"",
                   "f.in, line 3: expected the specific leaf weight factor from 1e-06 to 1000, "
                   "found \"0\""},
                  "16.000000"},
        // A faulty layer line is left out; the next layer is measured from the last sound one:
        // 12 lb/acre over the 24 in below the first layer's 12 in.
        FaultCase{"SoilNitrogenLayerLine",
                  "3\n12 40 10 1.5\n24 ten 2 0.5\n36 12 2 0.5\n",
                  [](const auto& path, InputProblems& problems) {
                      const SoilNitrogenFile file = SoilNitrogenFile::read(path, "f.in", problems);
                      char text[64];
                      std::snprintf(text, sizeof text, "%zu %.6g", file.layers.size(),
                                    file.layers.back().nitrate);
                      return std::string(text);
                  },
                  {"f.in, line 3: expected a layer's bottom depth, nitrate, ammonium and organic "
                   "matter"},
                  "2 2.2064e-06"},
        // Two faulty run parameters; the year and the dates after them are read.
        FaultCase{"TwoRunParameters",
                  "2012 forty 3.5 0 1.5 100 390 80 4/1/12 4/25/12 10/15/12 1.0 0\n",
                  [](const auto& path, InputProblems& problems) {
                      const RunParameters p = RunParameters::read(path, "f.in", problems);
                      return std::to_string(p.year) + " " + std::to_string(p.endDay);
                  },
                  {"f.in, line 1: expected the row spacing (inches) (a number), found \"forty\"",
                   "f.in, line 1: expected the latitude (degrees) from -90 to 90, found \"100\""},
                  "2012 288"},
        // Too few values per record is a fault of the header: one problem, not one per record.
        FaultCase{"IrrigationValueCount",
                  "Furrow 3 1\n4/14 3.5 0 0 0 9\n5/25 3 0 0 0 9\n6/10 3.5 0 0 0 9\n",
                  [](const auto& path, InputProblems& problems) {
                      return days(IrrigationFile::read(path, "f.in", problems).records);
                  },
                  {"f.in, line 2: expected 2 or more values in irrigation record 1 (ammonium, "
                   "then nitrate and any further solutes), found 1"},
                  ""},
        // Two faulty lines of a crop file; the sound line between them is taken.
        FaultCase{"TwoCropLines",
                  "leaf_nitrogen 9\nstem_nitrogen 1.5 # lean\nroot_nitrogen x\n",
                  [](const auto& path, InputProblems& problems) {
                      const CropParameters crop = CropParameters::read(path, "f.in", problems);
                      return std::to_string(crop.value(CropParameters::StemNitrogen));
                  },
                  {"f.in, line 1: expected leaf_nitrogen from 0.5 to 8, found \"9\"",
                   "f.in, line 3: expected root_nitrogen from 0.2 to 6, found \"x\""},
                  "1.500000"},
        // Two faulty weather records: the days after each are read, the faulty ones left out.
        FaultCase{"TwoWeatherRecords",
                  "no_data site\n1 1/1 346 65 33 0 86\n2 1/2 sun 62 36 0 86\n"
                  "3 1/3 348 61 34 0 86\n4 1/4 201 61 24 -1 86\n5 1/5 262 68 26 0 86\n",
                  [](const auto& path, InputProblems& problems) {
                      return days(WeatherReader::read(path, "f.in", 1, 4, {}, problems).records);
                  },
                  {"f.in, line 3: expected the solar radiation (Langley/day) as a number, found "
                   "\"sun\"",
                   "f.in, line 5: expected the rain (inches) from 0 to 100, found -1"},
                  "1 3 5"},
        // A file that ends inside a record: one problem, and nothing after it is asked for.
        FaultCase{"SprayFileEndingEarly",
                  "3\n7/1 'B' 'M' 0.3 8\n7/15 'B' 'M'\n",
                  [](const auto& path, InputProblems& problems) {
                      return days(SprayFile::read(path, "f.in", problems).records);
                  },
                  {"f.in, line 4: expected the amount (oz a.i./acre) of spray record 2, found "
                   "the end of the file"},
                  "182"}),
    [](const auto& info) { return std::string(info.param.name); });

// The season stops at the first problem, with the message the check gives first.
TEST(Readers, TheSeasonStopsAtTheFirstProblem) {
    RunDirectory dir;
    dir.write("f.in", "DP50\n1\n1 60 x 4 200 1 0 1 1 1 11\n");
    try {
        CultivarFile::read(dir.path() / "f.in", "f.in");
        FAIL() << "no error";
    } catch (const InputError& error) {
        EXPECT_STREQ(error.what(),
                     "f.in, line 3: expected the internode elongation factor (a number), found "
                     "\"x\"");
    }
}

} // namespace
} // namespace tavo
