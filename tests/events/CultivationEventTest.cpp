/*
 * Checks how cultivation records are read from "cult.evt" and printed, by building a simulation on
 * a small file and looking at its season events. Records carry no length of their own, so a method
 * read wrongly would shift the records after it; the tests therefore also look at the neighbouring
 * record.
 */
#include "events/CultivationEvent.hpp"
#include "events/EventSchedule.hpp"
#include "foundation/InputError.hpp"
#include "hub/Simulation.hpp"

#include "support/EventRun.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tavo {
namespace {

using test::EventRun;

// Only a hoeing ("H") reads a distance and a depth: the record after a harrowing starts at once.
TEST(CultivationEvent, OnlyHoeingCarriesDistanceAndDepth) {
    EventRun run;
    // Were the harrowing to take two values as well, it would swallow 121 and H from the next
    // line.
    run.write("cult.evt", "2\n120 R\n121 H 12.5 2\n");
    const auto sim = run.build();
    const EventList& events = sim->events().seasonEvents();
    ASSERT_EQ(events.size(), 2u);
    // eventAt counts positions from 1.
    const auto& harrow = test::eventAt<CultivationEvent>(events, 1);
    const auto& hoe = test::eventAt<CultivationEvent>(events, 2);
    EXPECT_EQ(harrow.kind(), EventKind::Cultivation);
    EXPECT_EQ(harrow.day(), 120);
    EXPECT_EQ(harrow.methodName(), " ");
    EXPECT_EQ(hoe.hoeDistance(), 12.5);
    EXPECT_EQ(hoe.depth(), 2.0);
    std::ostringstream out;
    harrow.print(out);
    hoe.print(out);
    // Day 120 of 1997 is April 30 (31 + 28 + 31 + 30). The values the harrowing lacks are printed
    // as 0.
    EXPECT_EQ(out.str(), "04/30/97 cultivation  method: R  hoe distance:0  depth: 0\n"
                         "05/01/97 cultivation  method: H  hoe distance:12.5  depth: 2\n");
}

// The method is read with or without apostrophes: each file's hoeing keeps its distance and
// depth, and the next record keeps its day.
class CultivationCode : public testing::TestWithParam<const char*> {};
TEST_P(CultivationCode, IsReadWithOrWithoutApostrophes) {
    EventRun run;
    run.write("cult.evt", std::string("2\n150 ") + GetParam() + " 10.0 3.0\n160 C\n");
    const auto sim = run.build();
    const EventList& events = sim->events().seasonEvents();
    ASSERT_EQ(events.size(), 2u);
    const auto& hoe = test::eventAt<CultivationEvent>(events, 1);
    EXPECT_EQ(hoe.day(), 150);
    EXPECT_EQ(hoe.method(), "H");
    EXPECT_EQ(hoe.hoeDistance(), 10.0);
    EXPECT_EQ(hoe.depth(), 3.0);
    EXPECT_EQ(test::eventAt<CultivationEvent>(events, 2).day(), 160);
}
// The apostrophes need not pair up: a single leading one and doubled ones both leave H.
INSTANTIATE_TEST_SUITE_P(CultivationEvent, CultivationCode,
                         testing::Values("H", "'H'", "'H", "''H''"));

TEST(CultivationEvent, AMethodOfApostrophesAloneIsAnInputError) {
    EventRun run;
    run.write("cult.evt", "1\n150 '' 10.0 3.0\n");
    try {
        run.build();
        FAIL() << "no error";
    } catch (const InputError& error) {
        EXPECT_STREQ(error.what(), "cult.evt, line 2: expected the method of cultivation record 1 "
                                   "(a word such as H or 'H'), found \"''\"");
    }
}

} // namespace
} // namespace tavo
