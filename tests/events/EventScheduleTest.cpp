/*
 * Follows field events from their files to the day they act. Tests write event files into an
 * EventRun and build the simulation, which reads, sorts, sums and lists the season in
 * "events.txt"; some then run the season, during which the events of a day leave the list and
 * become that day's pointers. What concerns the list must therefore be checked before the run, and
 * what concerns the last day after it. The later tests cover doubled events, absent files,
 * irrigation methods and malformed records.
 */
#include "events/EventSchedule.hpp"
#include "events/CultivationEvent.hpp"
#include "events/FertilizationEvent.hpp"
#include "events/IrrigationEvent.hpp"
#include "events/SprayEvent.hpp"
#include "foundation/InputError.hpp"
#include "hub/EntryPoint.hpp"
#include "hub/Simulation.hpp"
#include "soil/SoilModel.hpp"

#include "support/EventRun.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tavo {
namespace {

using test::EventRun;

// One pound is 453.59237 g and one acre 40468564.224 cm2; their quotient is this factor.
constexpr double kLbPerAcre = 1.120851156194e-05; // g/cm2

// A season of every kind: a fertilization before the start day, events on the start day (105),
// four kinds on day 107 read in the order cultivation, irrigation, spray, fertilization files
// would not give, and a hoeing on day 108.
void writeSeason(const EventRun& run) {
    // In 1997 April 10 is day 100, April 15 day 105 and April 17 day 107. The file is out of order
    // on purpose, so the listing is right only after a sort. The last number of a record is its
    // cost; the word after the first one must not disturb the record that follows.
    run.write("fert.evt", "3\n"
                          "4/10/97 'B' 100 0 0 30 30 0 0 0 0 20.5 old\n"
                          "4/17/97 'N' 80 6 3 50 50 0 0 0 0 15\n"
                          "4/15/97 'I' 50 4 6 100 0 0 0 0 0 10\n");
    run.write("spray.evt", "1\n4/17/97 'B' 'M' 2.5 8\n");
    // The first line gives the method, the number of records and the number of values in each. A
    // record then holds date, amount, distance, depth, those values and the cost per inch: 0.1 and
    // 0.2 are the two values, 12 the cost.
    run.write("irrig.evt", "'Sprinkler' 2 2\n"
                           "4/17/97 1.5 0 0 0.1 0.2 12\n"
                           "4/15/97 2 0 0 0 0 10\n");
    // This file gives days of the year where the other three give dates.
    run.write("cult.evt", "2\n107 C\n108 H 10 3\n");
}

const char* kAnalysisPure = "\tChemical analysis:\n"
                            "\t\tpercent nitrate: 100\tpercent ammonium: 0\n"
                            "\t\tpercent organic nitrogen: 0\tpercent carbon: 0\n"
                            "\t\tpercent phosphate: 0\tpercent potash: 0\n";
const char* kAnalysisHalf = "\tChemical analysis:\n"
                            "\t\tpercent nitrate: 50\tpercent ammonium: 50\n"
                            "\t\tpercent organic nitrogen: 0\tpercent carbon: 0\n"
                            "\t\tpercent phosphate: 0\tpercent potash: 0\n";

// The listing lines of the season after sorting, without the day numbers.
std::vector<std::string> seasonListing() {
    // Within day 107 the kinds stand as fertilization, spray, irrigation, cultivation. The
    // injected record has a distance of 4 in its file, but its listing shows the depth alone.
    return {std::string("04/15/97 fertilization  method: injected  amount (lb/acre): 50\n"
                        "\tdepth (in.):6\n") +
                kAnalysisPure,
            "04/15/97 irrigation  method: Sprinkler  amount (in): 2\n",
            std::string("04/17/97 fertilization  method: banded  amount (lb/acre): 80\n"
                        "\tdistance from plant (in.): 6  depth (in.):3\n") +
                kAnalysisHalf,
            "04/17/97 spray_application  material: M\n"
            "\t  amount (oz a.i./acre): 2.5  amt. per plant (oz): 5.19243e-05\n",
            "04/17/97 irrigation  method: Sprinkler  amount (in): 1.5\n",
            "04/17/97 cultivation  method: C  hoe distance:0  depth: 0\n",
            "04/18/97 cultivation  method: H  hoe distance:10  depth: 3\n"};
}

TEST(EventSchedule, ListsTheSortedSeasonFromTheStartDayInEventsTxt) {
    EventRun run;
    writeSeason(run);
    const auto sim = run.build();
    const std::vector<std::string> lines = seasonListing();
    const std::vector<int> days = {105, 105, 107, 107, 107, 107, 108};
    std::string expected;
    // At construction the file receives each event's text followed by its day and a blank line.
    for (std::size_t i = 0; i < lines.size(); ++i)
        expected += lines[i] + std::to_string(days[i]) + "\n\n";
    EXPECT_EQ(run.read("events.txt"), expected);

    const EventSchedule& events = sim->events();
    EXPECT_EQ(events.seasonEvents().size(), 7u);
    // The counts are those of the records read, 3 + 1 + 2 + 2 = 8; the list holds 7 because the
    // April 10 record falls before the start day.
    EXPECT_EQ(events.fertilizationCount(), 3);
    EXPECT_EQ(events.sprayCount(), 1);
    EXPECT_EQ(events.irrigationCount(), 2);
    // This is the number of values per record from the file's first line, not a second count of
    // records.
    EXPECT_EQ(events.irrigationValueCount(), 2);
    EXPECT_EQ(events.cultivationCount(), 2);
    EXPECT_EQ(events.irrigationMethod(), IrrigationMethod::Sprinkler);
    EXPECT_EQ(events.irrigationMethodWord(), "Sprinkler");
    // The depth is given in inches and kept in cm: 1.5 in is 3.81 cm.
    EXPECT_DOUBLE_EQ(events.plantingDepth(), 1.5 * 2.54);
}

TEST(EventSchedule, StartDayEventsAreCostedAndSummed) {
    EventRun run;
    writeSeason(run);
    const auto sim = run.build();
    const EventSchedule& events = sim->events();
    // The start-day and day-107 records count: 50 + 80 lb/acre of which 100 % is nitrogen,
    // 2 + 1.5 in of water.
    EXPECT_DOUBLE_EQ(events.seasonNitrogen(), (50 + 80) * kLbPerAcre * 100.0 / 100.0);
    // The costs take every event from the start day on; the April 10 record is gone.
    const ManagementCosts& costs = events.costs();
    // A fertilization's cost is taken as it stands, whereas the irrigation cost below is a price
    // per inch times the inches: 12 * 1.5 + 10 * 2 = 38.
    EXPECT_DOUBLE_EQ(costs.fertilizerCost(), 15 + 10);
    EXPECT_DOUBLE_EQ(costs.sprayCost(), 8);
    EXPECT_DOUBLE_EQ(costs.irrigationCost(), 12 * 1.5 + 10 * 2);
    // writeSeason sets none of these three values; they come with the EventRun.
    EXPECT_DOUBLE_EQ(costs.pestConsultantCost(), 12.5);
    EXPECT_DOUBLE_EQ(costs.managementConsultantCost(), 7.25);
    EXPECT_DOUBLE_EQ(costs.lintPrice(), 0.65);
    // The season's irrigation is the water the soil received.
    ASSERT_EQ(sim->runSeason(), 0);
    // The soil counts in cm, so 3.5 in must arrive as 8.89.
    EXPECT_DOUBLE_EQ(sim->soil().irrigationApplied(), (2 + 1.5) * 2.54);
}

// The season's sums and costs take what the season applies, the start day's events included: a
// season ending on day 106 applies the start-day events alone, one ending on day 107 those of
// day 107 too. Events after the end day stay listed in "events.txt".
struct SeasonEndCase {
    const char* endDate;
    double nitrogen;   // lb/acre
    double irrigation; // inches
    double fertilizerCost, sprayCost, irrigationCost;
};
// The fixture adds nothing of its own; it only gives the cases their parameter type.
class SeasonEnd : public testing::TestWithParam<SeasonEndCase> {};
TEST_P(SeasonEnd, SumsAndCostsCountOnlyTheEventsUpToTheEndDay) {
    const SeasonEndCase& c = GetParam();
    // The last of the three dates is the end of the season and the only part that differs between
    // the cases.
    EventRun run(std::string("1997 38 3.5 0 1.5 33 330 70 4/15/97 12/1/97 ") + c.endDate +
                 " 1 0\n");
    writeSeason(run);
    const auto sim = run.build();
    const EventSchedule& events = sim->events();
    // Dividing by the factor brings the sum back to lb/acre, the unit of the case table.
    EXPECT_DOUBLE_EQ(events.seasonNitrogen() / kLbPerAcre, c.nitrogen);
    EXPECT_DOUBLE_EQ(events.costs().fertilizerCost(), c.fertilizerCost);
    EXPECT_DOUBLE_EQ(events.costs().sprayCost(), c.sprayCost);
    EXPECT_DOUBLE_EQ(events.costs().irrigationCost(), c.irrigationCost);
    // Checked before the run, which takes the events it applies out of this list.
    EXPECT_EQ(events.seasonEvents().size(), 7u);
    ASSERT_EQ(sim->runSeason(), 0);
    EXPECT_DOUBLE_EQ(sim->soil().irrigationApplied() / 2.54, c.irrigation);
}
// Day 106 has no events, so the first two cases agree. Day 107 adds 80 lb/acre, 1.5 in and the
// costs 15, 8 and 12 * 1.5 = 18. The last case also takes in the hoeing of day 108, which enters
// none of these sums.
INSTANTIATE_TEST_SUITE_P(EventSchedule, SeasonEnd,
                         testing::Values(SeasonEndCase{"4/15/97", 50, 2, 10, 0, 20},
                                         SeasonEndCase{"4/16/97", 50, 2, 10, 0, 20},
                                         SeasonEndCase{"4/17/97", 130, 3.5, 25, 8, 38},
                                         SeasonEndCase{"4/20/97", 130, 3.5, 25, 8, 38}));

// Forty records over three days in scrambled order, enough that an unstable sort would reorder
// the records of one day: each day's records keep their file order.
TEST(EventSchedule, SortKeepsTheFileOrderOfSameDayRecordsOfALargeSeason) {
    EventRun run;
    constexpr int kRecords = 40;
    std::string irrigation = "'Sprinkler' " + std::to_string(kRecords) + " 2\n";
    std::vector<int> recordDays;
    for (int record = 1; record <= kRecords; ++record) {
        // The product is taken before the remainder: records 1, 2 and 3 give 7, 14 and 21,
        // remainders 1, 2 and 0, and so April 17, 18 and 16.
        const int day = 16 + record * 7 % 3; // April 16, 17 or 18
        // April 15 is day 105, so April 16 becomes 106.
        recordDays.push_back(105 + day - 15);
        // The amount names the record: record / 100 inches.
        irrigation +=
            "4/" + std::to_string(day) + "/97 " + std::to_string(record / 100.0) + " 0 0 0 0 1\n";
    }
    run.write("irrig.evt", irrigation);
    const auto sim = run.build();
    const EventList& events = sim->events().seasonEvents();
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kRecords));
    // Walking the days outside and the records inside gives the order a stable sort must produce.
    // Positions in the list count from 1.
    int position = 1;
    for (int day = 106; day <= 108; ++day)
        for (int record = 1; record <= kRecords; ++record)
            if (recordDays[static_cast<std::size_t>(record - 1)] == day) {
                const auto& event = test::eventAt<IrrigationEvent>(events, position++);
                EXPECT_EQ(event.day(), day);
                // The tolerance is for the way from inches to cm and back, which need not return
                // the same double.
                EXPECT_NEAR(event.amount() / 2.54, record / 100.0, 1e-9) << "position " << position;
            }
    // Shows that the loops compared all forty records and skipped none.
    EXPECT_EQ(position, kRecords + 1);
}

TEST(EventSchedule, WritesOneLinePerDayAndListsEachDaysEventsOnItsDay) {
    EventRun run;
    writeSeason(run);
    const auto sim = run.build();
    // Read before the run, because the run adds its daily lines to the same file.
    const std::string atConstruction = run.read("events.txt");
    std::ostringstream summary;
    // The stream has to be set before the season runs, since the events are listed on it day by
    // day.
    sim->setEventListing(&summary);
    EXPECT_EQ(sim->runSeason(), 0);
    // Each line is a day and the number of its events: two on the start day, four on 107, one on
    // 108.
    EXPECT_EQ(run.read("events.txt"),
              atConstruction + "105 2\n106 0\n107 4\n108 1\n109 0\n110 0\n");
    std::string listed;
    for (const std::string& lines : seasonListing())
        listed += lines;
    // The daily listing has the texts of "events.txt" without the day numbers and blank lines.
    EXPECT_EQ(summary.str(), listed);
    // The list is empty because a dispatched event leaves it.
    EXPECT_TRUE(sim->events().seasonEvents().empty());
    // The last day had no events.
    EXPECT_FALSE(sim->eventsToday());
    EXPECT_EQ(sim->todayCultivation(), nullptr);
    EXPECT_EQ(sim->todayIrrigation(), nullptr);
}

TEST(EventSchedule, EventsAfterTheEndDayAreNeverDispatched) {
    EventRun run("1997 38 3.5 0 1.5 33 330 70 4/15/97 12/1/97 4/16/97 1 0\n");
    writeSeason(run);
    const auto sim = run.build();
    sim->runSeason();
    // Only the two events of day 105 were taken from the seven; the five of days 107 and 108
    // remain.
    EXPECT_EQ(sim->events().seasonEvents().size(), 5u);
    // The last blank line closes the listing made at construction, so what follows it is the daily
    // lines alone.
    EXPECT_EQ(run.read("events.txt").substr(run.read("events.txt").rfind("\n\n") + 2),
              "105 2\n106 0\n");
}

TEST(Dispatch, EachKindReachesItsDayPointer) {
    // The season ends on day 107, the day that has all four kinds, because the pointers show the
    // last day that was run.
    EventRun run("1997 38 3.5 0 1.5 33 330 70 4/15/97 12/1/97 4/17/97 1 0\n");
    writeSeason(run);
    const auto sim = run.build();
    sim->runSeason();
    EXPECT_TRUE(sim->eventsToday());
    ASSERT_NE(sim->todayFertilization(), nullptr);
    // The start day's fertilization was injected, code I; N shows that the pointer moved on to day
    // 107.
    EXPECT_EQ(sim->todayFertilization()->methodCode(), 'N');
    ASSERT_NE(sim->todaySpray(), nullptr);
    EXPECT_EQ(sim->todaySpray()->materialCode(), 'M');
    ASSERT_NE(sim->todayIrrigation(), nullptr);
    EXPECT_DOUBLE_EQ(sim->todayIrrigation()->amount(), 1.5 * 2.54);
    ASSERT_NE(sim->todayCultivation(), nullptr);
    EXPECT_EQ(sim->todayCultivation()->method(), "C");
    EXPECT_TRUE(sim->errors().empty());
}

TEST(Dispatch, TheLaterOfTwoIrrigationsActsAndOneErrorIsRecorded) {
    EventRun run("1997 38 3.5 0 1.5 33 330 70 4/15/97 12/1/97 4/17/97 1 0\n");
    // Both records fall on one day and keep their file order, so the one of 2 inches is the later.
    run.write("irrig.evt", "Furrow 2 2\n4/17/97 1 0 0 0 0 5\n4/17/97 2 0 0 0 0 5\n");
    const auto sim = run.build();
    sim->runSeason();
    ASSERT_NE(sim->todayIrrigation(), nullptr);
    EXPECT_DOUBLE_EQ(sim->todayIrrigation()->amount(), 2 * 2.54);
    ASSERT_EQ(sim->errors().size(), 1u);
    EXPECT_EQ(sim->errors()[0], "ERROR:  more than one irrigation event on this day");
}

TEST(Dispatch, ReportsEveryDoubledKindInItsOrder) {
    // The season is the single day 105, so its events are still the current ones when the run
    // returns.
    EventRun run("1997 38 3.5 0 1.5 33 330 70 4/15/97 12/1/97 4/15/97 1 0\n");
    // The dates here have no year, a form the reader accepts as well.
    const std::string fertilization = "4/15 'B' 10 0 0 10 0 0 0 0 0 1\n";
    run.write("fert.evt", "2\n" + fertilization + fertilization);
    run.write("spray.evt", "2\n4/15 'B' 'T' 1 1\n4/15 'N' 'T' 1 1\n");
    run.write("irrig.evt", "Flood 2 2\n4/15 1 0 0 0 0 5\n4/15 2 0 0 0 0 5\n");
    run.write("cult.evt", "2\n105 A\n105 B\n");
    const auto sim = run.build();
    sim->runSeason();
    // Of two events of one kind the second in the file stays: the spray with N and the cultivation
    // B.
    EXPECT_EQ(sim->todaySpray()->methodCode(), 'N');
    EXPECT_EQ(sim->todayCultivation()->method(), "B");
    std::vector<std::string> errors;
    for (const std::string& error : sim->errors())
        errors.push_back(error);
    // One comparison covers number, wording and order. The kinds are reported with cultivation
    // first, unlike their order in the listing.
    EXPECT_EQ(errors,
              (std::vector<std::string>{"ERROR:  more than one cultivation event on this day",
                                        "ERROR:  more than one fertilization event on this day",
                                        "ERROR:  more than one spray application event on this day",
                                        "ERROR:  more than one irrigation event on this day"}));
}

TEST(EventSchedule, MissingEventFilesGiveNoEventsAndAreNamedOnStandardError) {
    EventRun run;
    // Capturing begins before the build because the files are read, and found absent, while the
    // simulation is built.
    testing::internal::CaptureStderr();
    const auto sim = run.build();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(sim->events().seasonEvents().empty());
    for (const char* name : {"fert.evt", "spray.evt", "irrig.evt", "cult.evt"})
        EXPECT_NE(err.find(std::string("\"") + name + "\" not found"), std::string::npos) << err;
    // The four files and the notice of the bare-soil season.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 5) << err;
    // The absent files are named on standard error only; the warning file holds just the bare-soil
    // notice.
    EXPECT_EQ(run.read("season.wrn"),
              std::string("*** Warnings ***\n") + EventRun::kBareSoilWarning);
    EXPECT_EQ(run.read("events.txt"), "");
    EXPECT_DOUBLE_EQ(sim->events().costs().fertilizerCost(), 0.0);
}

struct MethodCase {
    // The token goes into the file exactly as written here, apostrophes included.
    const char* token;
    const char* method; // as kept
    bool known;
    IrrigationMethod typed; // as the soil receives it
};
class IrrigationMethodWord : public testing::TestWithParam<MethodCase> {};
TEST_P(IrrigationMethodWord, IsCutAtBlanksAndApostrophesAndChecked) {
    const MethodCase& c = GetParam();
    EventRun run;
    // One record with three values: after the amount, distance and depth come 1, 2 and 3, then the
    // cost 5.
    run.write("irrig.evt", std::string(c.token) + " 1 3\n4/16 1 0 0 1 2 3 5\n");
    const auto sim = run.build();
    const EventSchedule& events = sim->events();
    EXPECT_EQ(events.irrigationMethodWord(), c.method);
    EXPECT_EQ(events.irrigationMethod(), c.typed);
    EXPECT_EQ(events.irrigationValueCount(), 3); // reaches the soil either way
    // The record is counted even when its method is unknown, though it then stays out of the
    // season's list.
    EXPECT_EQ(events.irrigationCount(), 1);
    EXPECT_EQ(events.seasonEvents().size(), c.known ? 1u : 0u);
    // The warning bears the date of the start day, April 15, not that of the record, April 16.
    EXPECT_EQ(run.read("season.wrn"),
              std::string("*** Warnings ***\n") +
                  (c.known ? "" : "April 15    irrigation method incorrectly defined\n") +
                  EventRun::kBareSoilWarning);
}
// An apostrophe may be missing at one end or both. The last three cases fail after the cut: "Drip"
// is not a method, "dripper" differs in its capital, and two apostrophes leave an empty word.
INSTANTIATE_TEST_SUITE_P(
    EventSchedule, IrrigationMethodWord,
    testing::Values(MethodCase{"'Dripper'", "Dripper", true, IrrigationMethod::Dripper},
                    MethodCase{"Dripper", "Dripper", true, IrrigationMethod::Dripper},
                    MethodCase{"'Sprinkler", "Sprinkler", true, IrrigationMethod::Sprinkler},
                    MethodCase{"Furrow", "Furrow", true, IrrigationMethod::Furrow},
                    MethodCase{"'Flood'", "Flood", true, IrrigationMethod::Flood},
                    MethodCase{"'Drip'", "Drip", false, IrrigationMethod::None},
                    MethodCase{"dripper", "dripper", false, IrrigationMethod::None},
                    MethodCase{"''", "", false, IrrigationMethod::None}));

TEST(EventSchedule, IrrigationCarriesItsValuesInFileOrder) {
    EventRun run;
    run.write("irrig.evt", "Dripper 1 3\n4/16 1 4 6 0.5 2 3 5\n");
    const auto sim = run.build();
    const auto& irrigation = test::eventAt<IrrigationEvent>(sim->events().seasonEvents(), 1);
    // The three values follow amount, distance and depth, so a slip by one column would put 6 or
    // the cost 5 among them.
    EXPECT_EQ(irrigation.concentrations(), (std::vector<double>{0.5, 2.0, 3.0}));
    // Lengths are kept in cm, 10.16 and 15.24 here, while the listing below prints them in inches
    // again.
    EXPECT_DOUBLE_EQ(irrigation.distance(), 4 * 2.54);
    EXPECT_DOUBLE_EQ(irrigation.depth(), 6 * 2.54);
    EXPECT_EQ(irrigation.costPerInch(), 5.0);
    EXPECT_EQ(run.read("events.txt"), "04/16/97 irrigation  method: Dripper  amount (in): 1\n"
                                      "distance (in): 4  depth (in.):6\n106\n\n");
}

struct BadRecordCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* file;
    const char* contents;
    // A part of the message is enough; the file name at its start is checked separately.
    const char* expectedInMessage;
};
class BadRecord : public testing::TestWithParam<BadRecordCase> {};
TEST_P(BadRecord, IsAnInputErrorNamingFileAndRecord) {
    const BadRecordCase& c = GetParam();
    EventRun run;
    run.write(c.file, c.contents);
    try {
        run.build();
        FAIL() << "no error";
    } catch (const InputError& error) {
        const std::string message = error.what();
        // Searching backwards from position 0 can match only there, so the message must begin with
        // the file name.
        EXPECT_EQ(message.rfind(c.file, 0), 0u) << message;
        EXPECT_NE(message.find(c.expectedInMessage), std::string::npos) << message;
    }
}
INSTANTIATE_TEST_SUITE_P(
    EventSchedule, BadRecord,
    testing::Values(
        BadRecordCase{"EmptyFile", "fert.evt", "", "number of fertilization records"},
        BadRecordCase{"NegativeCount", "spray.evt", "-1\n", "0 or more"},
        BadRecordCase{"ShortFile", "fert.evt", "2\n4/16 'B' 10 0 0 10 0 0 0 0 0 1\n",
                      "line 3: expected the date of fertilization record 2, found the end"},
        BadRecordCase{"NonNumeric", "fert.evt", "1\n4/16 'B' 10 0 0 1O 0 0 0 0 0 1\n",
                      "line 2: expected the percent nitrate of fertilization record 1"},
        BadRecordCase{"MissingValue", "spray.evt", "1\n4/16 'B' 'M' 2\n",
                      "cost ($/acre) of spray record 1"},
        BadRecordCase{"CodeWithoutApostrophe", "spray.evt", "1\n4/16 'B' M 2 8\n",
                      "material code of spray record 1"},
        BadRecordCase{"BareApostrophe", "fert.evt", "1\n4/16 ' 10 0 0 10 0 0 0 0 0 1\n",
                      "method code of fertilization record 1"},
        BadRecordCase{"BadDate", "irrig.evt", "Flood 1 0\n4/31 1 0 0 5\n",
                      "date of irrigation record 1"},
        BadRecordCase{"LongDate", "irrig.evt", "Flood 1 0\n4/16/1997000 1 0 0 5\n",
                      "at most 11 characters"},
        BadRecordCase{"ShortIrrigationValues", "irrig.evt", "Flood 1 2\n4/16 1 0 0 0.5\n",
                      "irrigation record 1"},
        BadRecordCase{"TooFewIrrigationValues", "irrig.evt", "Flood 1 1\n4/16 1 0 0 0.5 5\n",
                      "2 or more values in irrigation record 1"},
        BadRecordCase{"NegativeValueCount", "irrig.evt", "Flood 0 -2\n", "0 or more"},
        BadRecordCase{"LongIrrigationMethod", "irrig.evt", "'SprinklerSprinklerSprinkler' 0 0\n",
                      "at most 26 characters"},
        BadRecordCase{"CultivationDay", "cult.evt", "1\n4/16 H 1 2\n",
                      "day of year of cultivation record 1"},
        BadRecordCase{"LongCultivationMethod", "cult.evt", "1\n106 HarrowHarrowHarrowHarrow\n",
                      "at most 21 characters"},
        BadRecordCase{"HoeWithoutDepth", "cult.evt", "1\n106 H 10\n",
                      "depth of cultivation record 1"},
        BadRecordCase{"ManagementValues", "manage.val", "12.5 7.25\n", "lint price"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventSchedule, MalformedRecordEndsTheRunWithStatus2) {
    EventRun run;
    run.write("spray.evt", "1\n4/16 B 'M' 2 8\n");
    // Here the run goes through the entry point, which must turn the input error into an exit code
    // and a message on the stream instead of letting it escape.
    NoFrontEnd frontEnd;
    std::ostringstream err;
    EXPECT_EQ(EntryPoint::run(run.dir.path(), frontEnd, err), kExitInputError);
    EXPECT_NE(err.str().find("spray.evt, line 2"), std::string::npos) << err.str();
}

} // namespace
} // namespace tavo
