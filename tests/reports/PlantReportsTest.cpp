/*
 * Checks the text files a run writes: four season files with a header and daily or hourly lines, a
 * daily record without one, a paged table, a summary and a one-line record of the season. Some
 * tests run a whole season, others build the Simulation and call dailyRecord() or finish() on its
 * reports directly. The files are opened, and their headers written, while the Simulation is being
 * built, so a file that cannot be opened stops the run there. Much of the text is compared
 * character by character, which makes blanks and number formatting part of the check.
 */
#include "reports/PlantReports.hpp"

#include "foundation/InputError.hpp"
#include "hub/EntryPoint.hpp"
#include "hub/FrontEnd.hpp"
#include "hub/Simulation.hpp"
#include "soil/SoilBalance.hpp"
#include "soil/SoilModel.hpp"
#include "support/PlantRun.hpp"
#include "support/PlantTestAccess.hpp"
#include "support/RunDirectory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tavo {
namespace {

using test::plantRunParameters;
using test::RunDirectory;
using test::writePlantRun;

// Splits at newlines, which are dropped. A newline at the end of the text adds no empty line, so
// the sizes asserted below are numbers of lines written, and an empty file gives 0.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int tokenCount(const std::string& line) {
    std::istringstream in(line);
    int count = 0;
    for (std::string token; in >> token;)
        ++count;
    return count;
}

// Takes the text up to the first blank, or the whole line if there is none. A line that does not
// start with a number makes std::stoi throw, which fails the test.
int firstInt(const std::string& line) { return std::stoi(line.substr(0, line.find(' '))); }

// Two lines, so the daily lines start at index 2. The second names 30 columns, the count asked of
// each daily line.
const std::string kPlantHeader =
    "Tavo version 99.5\n"
    "day plant_height total_leaf_area internode_dry_weight leaf_blade_dry_weight "
    "petiole_dry_weight square_dry_weight flower_dry_weight green_boll_dry_weight "
    "open_boll_dry_weight abscised_square_dry_weight abscised_boll_dry_weight mainstem_nodes "
    "vegetative_branch_nodes total_fruiting_nodes total_leaf_count total_squares total_flowers "
    "total_green_bolls total_open_bolls total_abscised_squares total_abscised_bolls root_weight "
    "taproot_dry_weight yield c_supply_demand n_supply_demand water_supply_demand "
    "expansion_factor mepiquat_chloride_concentration\n";

// The blank before the newline belongs to the header and is compared with it. There are 14 names,
// one per value of a water line.
const std::string kWaterHeader =
    "day_of_year hour daily_rainfall potential_transpiration_rate potential_water_uptake_rate "
    "soil_h2o_potential stomatal_conductance stomatal_sensitivity_factor "
    "actual_transpiration_rate actual_net_photo guard_cell_water_potential "
    "leaf_water_potential leaf_osmotic_potential leaf_turgor_pressure \n";

// 28 columns. The ten after the day are the soil's balance, in the order in which the short-season
// test writes them out.
const std::string kNitrogenHeader =
    "Day  Nitrate_nitrogen  Ammonium_nitrogen  Organic_nitrogen  Manure_nitrogen  "
    "Plant_residue_nitrogen  Denitrification_losses  Leached_nitrogen  Nitrogen_to_plant  "
    "Total_nitrogen  Change_in_soil_nitrogen_content  Leaf_n_demand  Internode_n_demand  "
    "Fruit_n_demand  Total_n_demand  Veg_n_ratio  Veg_n_stress  N_supply  N_used_h2o_root  "
    "N_used_fruit  N_used_veg_shoot  N_used_total  N_pool  Water_transpired  Veg_n_content  "
    "Fruit_n_content  N_lost_by_abscission  Total_n_to_plant\n";

const std::string kCarbonHeader =
    "Day  Daily_solar  Senescence_factor  Actual_photo_sum  Potential_photo_sum  "
    "Leaf_c_demand  Internode_c_demand  Fruit_c_demand  Total_c_demand  Veg_c_ratio  C_fixed  "
    "C_supply  C_used_h2o_root  C_used_fruit  C_used_veg_shoot  C_used_n_root  "
    "C_used_taproot  C_used_total  C_surplus  C_add_pool  C_pool\n";

// Seven lines, so in the split file the column header stands at index 7 and the first row at index
// 8.
const std::string kTableTop = "Contents: date (DATE),  days after emergence (DAE),\n"
                              "number of mainstem nodes (MSN), plant height (in.) (HT),\n"
                              "leaf area index (LAI), number of fruiting sites (NFS),\n"
                              "number of squares (NSQ), number of green bolls (NGB),\n"
                              "number of open bolls (NOB), nitrogen supply/demand (NSD),\n"
                              "carbon supply/demand (CSD), water supply demand (WSD),\n"
                              "degree-days above 60 F (DD60)\n";
const std::string kTableHeader =
    "    DATE  DAE MSN  HT   LAI  NFS  NSQ NGB NOB   NSD   CSD   WSD  DD60";

// The summary header of the plant run's field: 38-inch rows, 3.5 plants per foot.
const std::string kSummaryHeader = "Year:  1997\n"
                                   "Soil:  soil\n"
                                   "Cultivar:  cultivar\n"
                                   "Rowspacing (inches):  38\n"
                                   "Plants per foot of row:  3.5\n"
                                   "Plants per acre:  48147\n"
                                   "\n\n"
                                   "Management Events:\n";

TEST(PlantReports, RunEndingBeforeEmergenceWritesOnlyHeadersAndTheSeasonSummary) {
    RunDirectory dir;
    writePlantRun(dir, plantRunParameters("4/15/97", "5/10/97", "4/17/97"));
    // In this order the file holds the pest consultant's cost, the management consultant's cost
    // and the price of lint, as the summary below shows.
    dir.write("manage.val", "12.5 7.25 0.65\n");
    Simulation simulation(dir.path());
    // Added after the Simulation was built, so it comes second: the warning about the emergence
    // day was raised during the building.
    simulation.addWarning("a warning of the run");
    EXPECT_EQ(simulation.runSeason(), 0);
    // The soil evaporates from the start day on, whether the crop has emerged or not.
    ASSERT_GT(simulation.soil().balance().rowEvaporation(), 0.0);
    // The evaporation of the half-row slab spread over its width (19 in), once.
    std::ostringstream evaporated;
    // Written through a stream of default format, six significant digits, as the text must match
    // the file's. The slab is 19 * 2.54 = 48.26 cm wide; the last division by 2.54 turns
    // centimetres into inches.
    evaporated << simulation.soil().balance().cumulativeEvaporation() / (19 * 2.54) / 2.54;

    EXPECT_EQ(dir.read("season.plt"), kPlantHeader);
    EXPECT_EQ(dir.read("season.wtr"), kWaterHeader);
    EXPECT_EQ(dir.read("season.nit"), kNitrogenHeader);
    EXPECT_EQ(dir.read("season.car"), kCarbonHeader);
    // This file has no header, so without an emerged crop it stays empty.
    EXPECT_EQ(dir.read("plant.out"), "");
    EXPECT_EQ(dir.read("season.out"), kTableTop + kTableHeader + "\n");
    // No crop: no crop dates, and the notice of the bare-soil season among the warnings. The
    // return is gross.
    EXPECT_EQ(dir.read("summary.out"), kSummaryHeader +
                                           "\n"
                                           "Date Emerged:  none (the crop did not emerge within "
                                           "the season)\n"
                                           "Date of First Square:  none\n"
                                           "Date of First Flower:  none\n"
                                           "Date of Harvest:  April 17 1997 \n"
                                           "Solar Radiation Integral Over Season (Langleys):  0\n"
                                           "Solar Radiation Intercepted by Plants (Langleys):  0\n"
                                           "Rainfall Over Season (inches):  0\n"
                                           "Water transpired (inches):  0\n"
                                           "Water evaporated from soil surface (inches):  " +
                                           evaporated.str() +
                                           "\n"
                                           "Fertilizer Nitrogen Applied (lb/acre):  0\n"
                                           "Irrigation Applied (inches):  0\n"
                                           "Yield (bales/acre):  0\n"
                                           "\n\n\n"
                                           "Total Cost of Fertilizer/acre:  0\n"
                                           "Total Cost of Irrigation/acre:  0\n"
                                           "Total Cost of Spray applications/acre:  0\n"
                                           "Cost of Management Consultant/acre:  7.25\n"
                                           "Cost of Pest Consultant/acre:  12.5\n\n"
                                           "Return on Lint (per acre) at $0.65/lb: $0\n\n"
                                           "*** Warnings ***\n"
                                           "April 15    the emergence day 130 is outside the "
                                           "season (days 105 to 107): the crop does not emerge "
                                           "and the soil is simulated bare\n"
                                           "April 15    a warning of the run\n");
    // One line of nine values, each followed by two blanks; here only the row spacing, the plants
    // per foot and the evaporation are not 0.
    EXPECT_EQ(dir.read("season.lin"), "38  3.5  0  0  0  " + evaporated.str() + "  0  0  0  \n");
}

// Every output file of a short season: emergence on April 25 (day 115), end on April 27.
TEST(PlantReports, ShortSeasonWritesEveryFileInItsStructure) {
    RunDirectory dir;
    writePlantRun(dir, plantRunParameters("4/20/97", "4/25/97", "4/27/97"));
    Simulation simulation(dir.path());
    simulation.runSeason();

    const std::vector<std::string> plant = linesOf(dir.read("season.plt"));
    // Two header lines and one line for each of days 115 to 117, so index 2 is day 115.
    ASSERT_EQ(plant.size(), 5u);
    for (std::size_t i = 2; i < plant.size(); ++i) {
        EXPECT_EQ(firstInt(plant[i]), 113 + static_cast<int>(i));
        // Two blanks after the day, one after every value.
        EXPECT_EQ(plant[i].substr(3, 2), "  ");
        EXPECT_NE(plant[i][5], ' ');
        EXPECT_EQ(plant[i].back(), ' ');
        EXPECT_EQ(tokenCount(plant[i]), 30);
    }

    // The water file: the hours from the first plant step on, and the day's last hour again.
    std::map<int, int> waterLinesPerDay;
    const std::vector<std::string> water = linesOf(dir.read("season.wtr"));
    for (std::size_t i = 1; i < water.size(); ++i) {
        EXPECT_EQ(tokenCount(water[i]), 14);
        ++waterLinesPerDay[firstInt(water[i])];
    }
    // On the emergence day the steps run from hour 1 to hour 23, and the repeated last hour makes
    // 24 lines; a full day has hours 0 to 23 and the repeat, 25.
    EXPECT_EQ(waterLinesPerDay, (std::map<int, int>{{115, 24}, {116, 25}, {117, 25}}));
    EXPECT_EQ(water[1].substr(0, 6), "115 1 ");
    EXPECT_EQ(water[24].substr(0, 7), "115 23 ");
    // Entries 23 and 24 are both hour 23: the repeat is the same line to the last character.
    EXPECT_EQ(water[23], water[24]);

    // Both files have one header line, so index 1 is day 115, and one blank after the day where
    // season.plt has two.
    for (const auto& [name, tokens] : {std::pair{"season.nit", 28}, {"season.car", 21}}) {
        const std::vector<std::string> lines = linesOf(dir.read(name));
        ASSERT_EQ(lines.size(), 4u) << name;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(firstInt(lines[i]), 114 + static_cast<int>(i)) << name;
            EXPECT_EQ(lines[i][3], ' ') << name;
            EXPECT_NE(lines[i][4], ' ') << name;
            EXPECT_EQ(tokenCount(lines[i]), tokens) << name;
        }
    }

    // The last nitrogen line holds the soil's balance as the season ended, in pounds per acre.
    const SoilBalance& soil = simulation.soil().balance();
    // Each amount is divided by a multiple of the slab's width, which makes it an amount per area;
    // the order of the values is that of the header's columns 2 to 11.
    std::ostringstream balance;
    balance << "117";
    for (const double value :
         {soil.nitrateNitrogenTotal(), soil.ammoniumNitrogenTotal(), soil.humusNitrogenTotal(),
          soil.manureNitrogenTotal(), soil.litterNitrogenTotal(), soil.denitrifiedTotal(),
          soil.seepageNitrogen(), soil.uptakeNitrogen(), soil.allNitrogen(),
          soil.nitrogenBalance()})
        balance << " " << value / (1.120851156194e-05 * simulation.soil().context().slabWidth);
    EXPECT_GT(soil.allNitrogen(), 0.0);
    // The blank at the end is compared too, so the last number cannot pass as the beginning of a
    // longer one.
    EXPECT_EQ(linesOf(dir.read("season.nit")).back().substr(0, balance.str().size() + 1),
              balance.str() + " ");

    const std::vector<std::string> days = linesOf(dir.read("plant.out"));
    ASSERT_EQ(days.size(), 3u);
    for (const std::string& line : days)
        EXPECT_EQ(tokenCount(line), 21);
    // The weather record of the day: 90 F, 60 F, no rain, 500 Ly, 100 miles of wind.
    EXPECT_NE(days[0].find(" 90 60 0 500 100 "), std::string::npos) << days[0];

    // The table rows start at the end of the emergence day with DAE 0.
    const std::vector<std::string> table = linesOf(dir.read("season.out"));
    // Seven lines of contents, the column header and three days.
    ASSERT_EQ(table.size(), 11u);
    EXPECT_EQ(table[7], kTableHeader);
    EXPECT_EQ(table[8].substr(0, 13), "04/25/97    0");
    EXPECT_EQ(table[9].substr(0, 13), "04/26/97    1");
    EXPECT_EQ(table[10].substr(0, 13), "04/27/97    2");
    for (std::size_t i = 8; i < table.size(); ++i)
        EXPECT_EQ(table[i].size(), 69u) << table[i];

    const std::string summary = dir.read("summary.out");
    EXPECT_EQ(summary.substr(0, kSummaryHeader.size()), kSummaryHeader);
    EXPECT_NE(summary.find("\nDate Emerged:  April 25 1997 \n"), std::string::npos);
    EXPECT_NE(summary.find("\nDate of Harvest:  April 27 1997 \n"), std::string::npos);
    // Three days of 500 Ly from emergence on.
    EXPECT_NE(summary.find("\nSolar Radiation Integral Over Season (Langleys):  1500\n"),
              std::string::npos);
    // The heading is 17 characters long with its newline; being the end of the file, it shows that
    // the season gave no warning.
    EXPECT_EQ(summary.substr(summary.size() - 17), "*** Warnings ***\n");

    const std::vector<std::string> seasonLine = linesOf(dir.read("season.lin"));
    ASSERT_EQ(seasonLine.size(), 1u);
    EXPECT_EQ(tokenCount(seasonLine[0]), 9);
    EXPECT_EQ(seasonLine[0].substr(0, 16), "38  3.5  62.79  ");
    EXPECT_EQ(seasonLine[0].substr(seasonLine[0].size() - 2), "  ");
}

// Water lines of a full day: 24 / timeStep from the plant's steps and the daily record's.
struct WaterLinesCase {
    const char* timeStep;
    // Lines on April 25, the emergence day; 0 means the day must not appear at all.
    int firstDayLines;
    int fullDayLines;
};
class WaterLines : public testing::TestWithParam<WaterLinesCase> {};

TEST_P(WaterLines, AreTheDaysStepsAndTheRepeatedLastHour) {
    const WaterLinesCase& c = GetParam();
    RunDirectory dir;
    writePlantRun(dir, std::string("1997 38 3.5 0 1.5 33 330 70 4/24/97 4/25/97 4/26/97 ") +
                           c.timeStep + " 0");
    Simulation simulation(dir.path());
    simulation.runSeason();
    std::map<int, int> linesPerDay;
    const std::vector<std::string> water = linesOf(dir.read("season.wtr"));
    for (std::size_t i = 1; i < water.size(); ++i)
        ++linesPerDay[firstInt(water[i])];
    // The maps are compared whole, so a day without lines must have no entry, not an entry of 0.
    std::map<int, int> expected{{116, c.fullDayLines}};
    if (c.firstDayLines > 0)
        expected[115] = c.firstDayLines;
    EXPECT_EQ(linesPerDay, expected);
}

// Steps of 1 hour give 23 + 1 and 24 + 1 lines. Steps of 3 give 7 + 1 and 8 + 1, as the emergence
// day loses its first step. With a step of 24 that was the day's only one, so the plant's lines
// start on the next day with 1 + 1.
INSTANTIATE_TEST_SUITE_P(PlantReports, WaterLines,
                         testing::Values(WaterLinesCase{"1", 24, 25}, WaterLinesCase{"3", 8, 9},
                                         WaterLinesCase{"24", 0, 2}));

TEST(PlantReports, TableHeaderComesAgainBeforeTheFourteenthRowAndEveryFourteenthAfter) {
    RunDirectory dir;
    writePlantRun(dir, plantRunParameters());
    Simulation simulation(dir.path());
    for (int row = 0; row < 30; ++row)
        simulation.reports().dailyRecord();
    simulation.reports().finish();

    const std::vector<std::string> table = linesOf(dir.read("season.out"));
    // Seven lines of contents, the first header, 30 rows and two repeated headers, 40 in all.
    ASSERT_EQ(table.size(), 7u + 1 + 30 + 2);
    // Expected at 7, then at 7 + 1 + 13 = 21, then at 21 + 1 + 14 = 36.
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == kTableHeader)
            headers.push_back(i);
    // 13 rows after the opening header, then groups of 14.
    EXPECT_EQ(headers, (std::vector<std::size_t>{7, 7 + 14, 7 + 14 + 15}));
    // Rows 28, 29 and 30 follow the last header, yet the count is 2: the row that brought the
    // header is not in it.
    EXPECT_EQ(simulation.reports().tableLines(), 2);
}

TEST(PlantReports, SummaryListsTheEventsAsDispatchedAndTheTableTheDaysErrors) {
    RunDirectory dir;
    writePlantRun(dir, plantRunParameters("4/24/97", "4/25/97", "4/27/97"));
    dir.write("manage.val", "12.5 7.25 0.65\n");
    dir.write("irrig.evt", "Furrow 2 2\n4/26/97 1 0 0 0 0 5\n4/26/97 2 0 0 0 0 5\n");
    Simulation simulation(dir.path());
    simulation.runSeason();

    const std::string summary = dir.read("summary.out");
    // The expected text runs on into the crop dates, so an event listed besides these two would
    // break it.
    EXPECT_NE(summary.find("Management Events:\n"
                           "04/26/97 irrigation  method: Furrow  amount (in): 1\n"
                           "04/26/97 irrigation  method: Furrow  amount (in): 2\n"
                           "\nDate Emerged:  April 25 1997 \n"),
              std::string::npos)
        << summary;
    // Of two irrigations on one day the later acts: the summary gives the water the soil
    // received, while the costs take both events.
    EXPECT_NE(summary.find("Irrigation Applied (inches):  2\n"), std::string::npos);
    EXPECT_NE(summary.find("Total Cost of Irrigation/acre:  15\n"), std::string::npos);

    const std::vector<std::string> table = linesOf(dir.read("season.out"));
    // Eight lines before the rows, three days and one error line, which stands right below the row
    // of its day.
    ASSERT_EQ(table.size(), 12u);
    EXPECT_EQ(table[9].substr(0, 8), "04/26/97");
    EXPECT_EQ(table[10], "ERROR:  more than one irrigation event on this day");
    EXPECT_EQ(table[11].substr(0, 8), "04/27/97");
    EXPECT_TRUE(simulation.errors().empty());
}

// The return on lint is the gross return of the yield: the costs are listed, not taken off.
TEST(PlantReports, ReturnOnLintIsYieldTimes480TimesLintPrice) {
    RunDirectory dir;
    writePlantRun(dir, plantRunParameters());
    dir.write("manage.val", "12.5 7.25 0.65\n");
    Simulation simulation(dir.path());
    PlantTestAccess::openBollWeight(simulation.plant()) = 40.0;
    const double yield = simulation.plant().yield();
    // Guards the comparisons below against a yield of 0, with which a wrong factor would go
    // unseen.
    ASSERT_GT(yield, 1.0);
    simulation.reports().finish();

    std::ostringstream expected;
    // A yield of 2 bales, for instance, would give 2 * 480 * 0.65 = 624, with the 19.75 of
    // consultant costs not taken off. The text ends with the warnings heading, so no warning may
    // follow it.
    expected << "Yield (bales/acre):  " << yield << "\n\n\n\n"
             << "Total Cost of Fertilizer/acre:  0\n"
                "Total Cost of Irrigation/acre:  0\n"
                "Total Cost of Spray applications/acre:  0\n"
                "Cost of Management Consultant/acre:  7.25\n"
                "Cost of Pest Consultant/acre:  12.5\n\n"
                "Return on Lint (per acre) at $0.65/lb: $"
             << yield * 480 * 0.65 << "\n\n*** Warnings ***\n";
    const std::string summary = dir.read("summary.out");
    // Must hold before the subtraction below, which would wrap round in the unsigned type if the
    // file were shorter.
    ASSERT_GE(summary.size(), expected.str().size());
    EXPECT_EQ(summary.substr(summary.size() - expected.str().size()), expected.str());
    std::ostringstream yieldText;
    yieldText << "  " << yield << "  \n";
    const std::string seasonLine = dir.read("season.lin");
    EXPECT_EQ(seasonLine.substr(seasonLine.size() - yieldText.str().size()), yieldText.str());
}

// The plants per foot of row are printed as typed, in the summary header and the season line.
class PlantsPerFoot : public testing::TestWithParam<const char*> {};
TEST_P(PlantsPerFoot, ArePrintedAsTyped) {
    RunDirectory dir;
    // The text goes into the line as it is; a number printed by the test could already have lost
    // the typed form.
    writePlantRun(dir, std::string("1997 38 ") + GetParam() +
                           " 0 1.5 33 330 70 4/15/97 4/25/97 "
                           "4/30/97 1 0");
    Simulation simulation(dir.path());
    simulation.reports().finish();
    // The newline on either side keeps "3" from being found in "3.5".
    EXPECT_NE(dir.read("summary.out")
                  .find(std::string("\nPlants per foot of row:  ") + GetParam() + "\n"),
              std::string::npos);
    // The 6 is "38", the two blanks after it and the two after the parameter; with "4.25" ten
    // characters are compared.
    EXPECT_EQ(dir.read("season.lin").substr(0, 6 + std::string(GetParam()).size()),
              std::string("38  ") + GetParam() + "  ");
}
INSTANTIATE_TEST_SUITE_P(PlantReports, PlantsPerFoot,
                         testing::Values("3.5", "3", "2.7", "0.1", "4.25"));

// The output files of the run, as named in its run list.
class UnopenableOutput : public testing::TestWithParam<const char*> {};

TEST_P(UnopenableOutput, StopsTheRunBeforeTheSeasonNamingTheFile) {
    RunDirectory dir;
    writePlantRun(dir, plantRunParameters());
    // A directory that already has the file's name cannot be opened for writing as a file.
    std::filesystem::create_directory(dir.path() / GetParam());
    try {
        Simulation simulation(dir.path());
        FAIL() << "the run was built";
    } catch (const InputError& error) {
        // The message must give the whole path, not just the name.
        EXPECT_NE(std::string(error.what()).find((dir.path() / GetParam()).string()),
                  std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("cannot be opened for writing"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(PlantReports, UnopenableOutput,
                         testing::Values("plant.out", "season.out", "season.plt", "season.wtr",
                                         "season.car", "season.nit", "season.lin", "summary.out"));

TEST(PlantReports, UnopenableOutputEndsTheProgramWithStatusTwo) {
    RunDirectory dir;
    writePlantRun(dir, plantRunParameters());
    std::filesystem::create_directory(dir.path() / "summary.out");
    NoFrontEnd frontEnd;
    std::ostringstream err;
    // The same failure seen from outside: run() lets no exception through, but returns the status
    // and writes the message to the stream it was given.
    EXPECT_EQ(EntryPoint::run(dir.path(), frontEnd, err), kExitInputError);
    EXPECT_NE(err.str().find("summary.out"), std::string::npos) << err.str();
}

// A soil that cannot be built stops the run after the reports exist: their headers are on disk.
TEST(PlantReports, FilesAreFlushedWhenALaterInputStopsTheRun) {
    RunDirectory dir;
    writePlantRun(dir, plantRunParameters());
    dir.write("soil.grd", "1 0\n");
    EXPECT_THROW(Simulation(dir.path()), InputError);
    EXPECT_EQ(dir.read("season.plt"), kPlantHeader);
    EXPECT_EQ(dir.read("season.out"), kTableTop + kTableHeader + "\n");
    // The summary's first part, up to the heading for the events, is written while the reports are
    // built; the crop dates, totals and warnings seen in other tests come later.
    EXPECT_EQ(dir.read("summary.out"), kSummaryHeader);
}

} // namespace
} // namespace tavo
