// Every number a reader accepts is finite and inside its documented range: the extremes that once
// passed the readers and ended as NaN or infinity in the outputs stop the run with status 2 and
// one message naming the file, the line and the value.
#include "hub/EntryPoint.hpp"
#include "hub/FrontEnd.hpp"

#include "support/PlantRun.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace tavo {
namespace {

using test::RunDirectory;

// One bad value and the error it must cause. The pointers are kept as they are, not copied, so a
// row has to be built from string literals or other text that outlives the test run.
struct RangeCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores, or GoogleTest refuses the suite.
    const char* name;
    // Relative to the run directory. It has to be a file that the run built by writePlantRun
    // reads, because a file under another name would leave the run valid and the expected error
    // would not appear.
    const char* file;
    const char* contents;
    const char* expected; // the start of the message after "tavo: "
};
class InputRange : public testing::TestWithParam<RangeCase> {};
// Starts from a complete set of inputs, spoils one file and runs the simulator inside the test
// process, with its error text caught in a string. The exit status and the message are checked
// with EXPECT, so a wrong status still shows what was printed.
TEST_P(InputRange, OutOfRangeValueIsAnInputError) {
    const RangeCase& c = GetParam();
    RunDirectory dir;
    test::writePlantRun(dir, test::plantRunParameters());
    // Has to follow writePlantRun: in the other order the good set could overwrite the spoiled
    // file.
    dir.write(c.file, c.contents);
    NoFrontEnd frontEnd;
    std::ostringstream err;
    EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err), kExitInputError);
    const std::string message = err.str();
    // The text is searched for, not compared whole, so a row may stop early. LeafDurationNegative
    // ends after "from 1 to 100000" and leaves the quoted value unchecked, while
    // CultivarFactorHuge also pins down the found "-1e308".
    EXPECT_NE(message.find(std::string("tavo: ") + c.expected), std::string::npos) << message;
    // One newline means one complete line. A warning printed before the error, or a second error
    // after it, would raise the count to 2 and fail the row.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}
// The value 1e308 is still a finite double (the largest is about 1.8e308), so it parses without
// trouble and only a range check can stop it; multiplied by 10 it would already be infinite. Other
// rows sit close to a limit, such as 0.5 where the range starts at 1, or 0 where it starts at
// 1e-06. Most messages quote the token as written in the file, but the weather row expects the
// number printed again, as 1e+308 without quotes. A new row needs the exact wording, units and
// record number of its reader's message.
INSTANTIATE_TEST_SUITE_P(
    Readers, InputRange,
    testing::Values(
        RangeCase{"CultivarFactorHuge", "cultivar.cul",
                  "c\n1\n1.0 60.0 1.0 1.0 200.0 1.0 1.0 1.0 1.0 1.0 -1e308\n",
                  "cultivar.cul, line 3: expected the fruit growth factor from 1e-06 to 1000, "
                  "found \"-1e308\""},
        RangeCase{"CultivarFactorZero", "cultivar.cul",
                  "c\n1\n0 60.0 1.0 1.0 200.0 1.0 1.0 1.0 1.0 1.0 1.0\n",
                  "cultivar.cul, line 3: expected the main-stem node rate factor from 1e-06 to "
                  "1000, found \"0\""},
        RangeCase{"InternodeDurationBelowADay", "cultivar.cul",
                  "c\n1\n1.0 0.5 1.0 1.0 200.0 1.0 1.0 1.0 1.0 1.0 1.0\n",
                  "cultivar.cul, line 3: expected the internode duration parameter from 1 to "
                  "100000, found \"0.5\""},
        RangeCase{"LeafDurationNegative", "cultivar.cul",
                  "c\n1\n1.0 60.0 1.0 1.0 -200 1.0 1.0 1.0 1.0 1.0 1.0\n",
                  "cultivar.cul, line 3: expected the leaf duration parameter from 1 to 100000"},
        RangeCase{"IrrigationCostHuge", "irrig.evt", "Furrow 1 2\n4/20/97 1 0 0 0 0 1e308\n",
                  "irrig.evt, line 2: expected the cost per inch ($) of irrigation record 1 from 0 "
                  "to 100000, found \"1e308\""},
        RangeCase{"SprayAmountHuge", "spray.evt", "1\n4/20/97 'B' 'M' 1e308 5\n",
                  "spray.evt, line 2: expected the amount (oz a.i./acre) of spray record 1 from 0 "
                  "to 1000, found \"1e308\""},
        RangeCase{"SprayAmountHugeNegative", "spray.evt", "1\n4/20/97 'B' 'M' -1e308 5\n",
                  "spray.evt, line 2: expected the amount (oz a.i./acre) of spray record 1"},
        RangeCase{"FertilizerAmountHuge", "fert.evt", "1\n4/20/97 'B' 1e308 0 0 100 0 0 0 0 0 10\n",
                  "fert.evt, line 2: expected the amount (lb/acre) of fertilization record 1 from "
                  "0 to 10000, found \"1e308\""},
        // Negative amounts took nitrogen or water out of the soil, with only a warning.
        RangeCase{"FertilizerAmountNegative", "fert.evt",
                  "1\n4/20/97 'B' -9950 0 0 100 0 0 0 0 0 10\n",
                  "fert.evt, line 2: expected the amount (lb/acre) of fertilization record 1 from "
                  "0 to 10000, found \"-9950\""},
        RangeCase{"FertilizerShareNegative", "fert.evt",
                  "1\n4/20/97 'B' 100 0 0 -50 0 0 0 0 0 10\n",
                  "fert.evt, line 2: expected the percent nitrate of fertilization record 1 from 0 "
                  "to 1000, found \"-50\""},
        RangeCase{"IrrigationAmountNegative", "irrig.evt", "Furrow 1 2\n4/20/97 -2 0 0 0 0 1\n",
                  "irrig.evt, line 2: expected the amount (in) of irrigation record 1 from 0 to "
                  "100, found \"-2\""},
        RangeCase{"SprayAmountNegative", "spray.evt", "1\n4/20/97 'B' 'M' -3 5\n",
                  "spray.evt, line 2: expected the amount (oz a.i./acre) of spray record 1 from 0 "
                  "to 1000, found \"-3\""},
        RangeCase{
            "CultivationDepthHuge", "cult.evt", "1\n110 H 10 1e308\n",
            "cult.evt, line 2: expected the depth of cultivation record 1 from -1000 to 1000"},
        RangeCase{"GridTokenHuge", "soil.grd", "1 0 0 0 0 2 1e308\n",
                  "soil.grd, line 1: expected the coarse node spacing (inches) from 0 to 100, "
                  "found \"1e308\""},
        RangeCase{"LintPriceHuge", "manage.val", "0 0 1e308\n",
                  "manage.val, line 1: expected the lint price ($/lb) from 0 to 1000"},
        RangeCase{"LatitudeBeyondThePole", "run.par",
                  "1997 38 3.5 0 1.5 1e308 330 70 4/15/97 4/25/97 4/30/97 1 0",
                  "run.par, line 1: expected the latitude (degrees) from -90 to 90"},
        RangeCase{"NoPlants", "run.par", "1997 38 0 0 1.5 33 330 70 4/15/97 4/25/97 4/30/97 1 0",
                  "run.par, line 1: expected more than 0 plants per foot of row"},
        RangeCase{"InitialWaterAboveOne", "run.par",
                  "1997 38 3.5 0 1.5 33 330 70 4/15/97 4/25/97 4/30/97 1 1 12 1e308",
                  "run.par, line 1: expected the value of an initial soil water pair from 0 to 1"},
        RangeCase{"SoilNitrateHuge", "soil.nit", "1 layer\n12 1e308 5 1.5\n",
                  "soil.nit, line 2: expected nitrate and ammonium of at least 0 lb/acre (at most "
                  "100000)"},
        RangeCase{"LayerConductivityHuge", "soil.lyr",
                  "1 layer\n100 1.4 40 20 0.05 0.45 0.05 0.45 0.005 1.3 1e308 10 0.45\n",
                  "soil.lyr, line 2: expected kSat of soil layer 1 from -1e+06 to 1e+06"},
        RangeCase{"ObservationPointHuge", "tout.txt", "0 0 0\n1\n1e308 -10\n",
                  "tout.txt, line 3: expected x of observation point 0 (cm) from -10000 to 10000"},
        RangeCase{"RadiationHuge", "weather.wth",
                  "dew_point site\n105 1/1 1e308 90.0 60.0 0.000 100.0 65.0 75.0 55.0 50.0\n",
                  "weather.wth, line 2: expected the solar radiation (Langley/day) from 0 to "
                  "2000, found 1e+308"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavo
