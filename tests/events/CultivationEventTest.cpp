#include "events/CultivationEvent.hpp"
#include "events/EventSchedule.hpp"
#include "run/Simulation.hpp"

#include "support/EventRun.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tavo {
namespace {

using test::EventRun;

// Only a hoeing ("H") reads a distance and a depth: the record after a harrowing starts at once.
TEST(CultivationEvent, OnlyHoeingCarriesDistanceAndDepth) {
    EventRun run;
    run.write("cult.evt", "2\n120 R\n121 H 12.5 2\n");
    const auto sim = run.build();
    const ObjectList& events = sim->events().seasonEvents();
    ASSERT_EQ(events.count(), 2);
    const auto& harrow = *events.atAs<CultivationEvent>(1);
    const auto& hoe = *events.atAs<CultivationEvent>(2);
    EXPECT_EQ(harrow.kind(), EventKind::Cultivation);
    EXPECT_EQ(harrow.day(), 120);
    EXPECT_EQ(harrow.methodName(), " ");
    EXPECT_EQ(hoe.hoeDistance(), 12.5);
    EXPECT_EQ(hoe.depth(), 2.0);
    std::ostringstream out;
    harrow.print(out);
    hoe.print(out);
    EXPECT_EQ(out.str(), "04/30/97 cultivation  method: R  hoe distance:0  depth: 0\n"
                         "05/01/97 cultivation  method: H  hoe distance:12.5  depth: 2\n");
}

} // namespace
} // namespace tavo
