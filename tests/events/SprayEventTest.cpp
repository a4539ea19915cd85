/*
 * Reads one spray application from a schedule file and follows its amount from ounces per acre to
 * a share per plant, both as stored and as printed, with its cost carried into the season's costs.
 */
#include "events/SprayEvent.hpp"
#include "events/EventSchedule.hpp"
#include "hub/Simulation.hpp"

#include "support/EventRun.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tavo {
namespace {

using test::EventRun;

TEST(SprayEvent, ReadsCodesAfterTheApostropheAndConvertsTheAmountPerPlant) {
    EventRun run(EventRun::kLongSeasonParameters);
    // Only the letter after each opening apostrophe is kept, B and M here; 4 is the amount and 9.5
    // the cost.
    run.write("spray.evt", "1\n7/4/97 'Banded 'Mepiquat' 4 9.5 note\n");
    const auto sim = run.build();
    const auto& spray = test::eventAt<SprayEvent>(sim->events().seasonEvents(), 1);
    EXPECT_EQ(spray.kind(), EventKind::SprayApplication);
    EXPECT_EQ(spray.day(), 185);
    EXPECT_EQ(spray.methodCode(), 'B');
    EXPECT_EQ(spray.materialCode(), 'M');
    EXPECT_EQ(spray.amount(), 4.0);
    // Ounces become grams and acres square metres: 4 oz/acre is about 0.028 g per square metre,
    // then divided among its plants.
    EXPECT_DOUBLE_EQ(spray.amountPerPlant(),
                     4.0 / 0.03527 / 4047.0 / sim->field().plantsPerSquareMetre());
    EXPECT_EQ(spray.cost(), 9.5);
    EXPECT_DOUBLE_EQ(sim->events().costs().sprayCost(), 9.5);
    // The listing shows ounces per plant: 4 oz/acre over 43,560 / (38 / 12) x 3.5 = 48,145
    // plants/acre is 8.308e-05 oz per plant.
    std::ostringstream listing;
    spray.print(listing);
    const std::string label = "amt. per plant (oz): ";
    const std::size_t at = listing.str().find(label);
    ASSERT_NE(at, std::string::npos) << listing.str();
    // The divisor 12.0 keeps the row width at 3.1667 feet; integer division would give 3. The
    // tolerance is one part in ten thousand, since the printed number is rounded.
    EXPECT_NEAR(std::stod(listing.str().substr(at + label.size())),
                4.0 / (43560 / (38 / 12.0) * 3.5), 1e-4 * 8.308e-05);
}

} // namespace
} // namespace tavo
