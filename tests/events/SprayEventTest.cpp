#include "events/SprayEvent.hpp"
#include "events/EventSchedule.hpp"
#include "run/Simulation.hpp"

#include "support/EventRun.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

using test::EventRun;

TEST(SprayEvent, ReadsCodesAfterTheApostropheAndConvertsTheAmountPerPlant) {
    EventRun run(EventRun::kLongSeasonParameters);
    run.write("spray.evt", "1\n7/4/97 'Banded 'Mepiquat' 4 9.5 note\n");
    const auto sim = run.build();
    const auto& spray = *sim->events().seasonEvents().atAs<SprayEvent>(1);
    EXPECT_EQ(spray.kind(), EventKind::SprayApplication);
    EXPECT_EQ(spray.day(), 185);
    EXPECT_EQ(spray.methodCode(), 'B');
    EXPECT_EQ(spray.materialCode(), 'M');
    EXPECT_EQ(spray.amount(), 4.0);
    EXPECT_DOUBLE_EQ(spray.amountPerPlant(),
                     4.0 / 0.03527 / 4047.0 / sim->field().plantsPerSquareMetre());
    EXPECT_EQ(spray.cost(), 9.5);
    EXPECT_DOUBLE_EQ(sim->events().costs().sprayCost(), 9.5);
}

} // namespace
} // namespace tavo
