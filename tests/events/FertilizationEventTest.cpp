/*
 * Each case writes a schedule file, builds a simulation from it and checks one fertilizer
 * application three ways: the values stored after conversion, the printed listing, and the
 * season's nitrogen total. Only the method code varies in the input, so listings differ through
 * that code alone.
 */
#include "events/FertilizationEvent.hpp"
#include "events/EventSchedule.hpp"
#include "hub/Simulation.hpp"

#include "support/EventRun.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tavo {
namespace {

using test::EventRun;

struct ListingCase {
    char code;
    const char* methodName;
    const char* placementLine; // between the first line and the analysis
};
class FertilizationListing : public testing::TestWithParam<ListingCase> {};
TEST_P(FertilizationListing, ShowsThePlacementItsMethodUses) {
    const ListingCase& c = GetParam();
    EventRun run(EventRun::kLongSeasonParameters);
    // After the method code come amount, distance, depth, nitrate, ammonium, organic nitrogen,
    // carbon, phosphate, potash and cost; words after the cost must not disturb the reading.
    run.write("fert.evt",
              std::string("1\n6/1 '") + c.code + "' 120 7.5 4 20 30 10 15 5 2.5 33 extra text\n");
    const auto sim = run.build();
    const auto& event = test::eventAt<FertilizationEvent>(sim->events().seasonEvents(), 1);
    EXPECT_EQ(event.methodCode(), c.code);
    EXPECT_EQ(event.methodName(), c.methodName);
    // Pounds per acre become grams per square centimetre, so 120 is held as about 0.001345. Inches
    // become centimetres, 7.5 giving 19.05, yet the listing must show the input units again.
    EXPECT_DOUBLE_EQ(event.amount(), 120 * 1.120851156194e-05);
    EXPECT_DOUBLE_EQ(event.distanceFromPlant(), 7.5 * 2.54);
    EXPECT_DOUBLE_EQ(event.depth(), 4 * 2.54);
    EXPECT_EQ(event.percentOrganicNitrogen(), 10.0);
    EXPECT_EQ(event.cost(), 33.0);
    std::ostringstream out;
    event.print(out);
    EXPECT_EQ(out.str(), std::string("06/01/97 fertilization  method: ") + c.methodName +
                             "  amount (lb/acre): 120\n" + c.placementLine +
                             "\tChemical analysis:\n"
                             "\t\tpercent nitrate: 20\tpercent ammonium: 30\n"
                             "\t\tpercent organic nitrogen: 10\tpercent carbon: 15\n"
                             "\t\tpercent phosphate: 5\tpercent potash: 2.5\n");
    // Nitrate, ammonium and organic nitrogen all count: 20 + 30 + 10 gives the 60 percent.
    EXPECT_DOUBLE_EQ(sim->events().seasonNitrogen(), 120 * 1.120851156194e-05 * 60 / 100.0);
}
// X is named knifed like K but prints no placement line. The code is also the test's name suffix,
// so it must stay unique.
INSTANTIATE_TEST_SUITE_P(
    FertilizationEvent, FertilizationListing,
    testing::Values(ListingCase{'B', "broadcast", ""},
                    ListingCase{'R', "broadcast/incorporated", "\tdepth (in.):4\n"},
                    ListingCase{'N', "banded", "\tdistance from plant (in.): 7.5  depth (in.):4\n"},
                    ListingCase{'I', "injected", "\tdepth (in.):4\n"},
                    ListingCase{'K', "knifed", "\tdistance from plant (in.): 7.5  depth (in.):4\n"},
                    ListingCase{'X', "knifed", ""}),
    [](const auto& info) { return std::string(1, info.param.code); });

} // namespace
} // namespace tavo
