/*
 * Checks how rain, irrigation and weather become water, heat and gas conditions at the edges of
 * the soil slab. Most tests build a SurfaceFixture, pass it one hour of weather with the day's
 * water, and read the result back from the boundary, the grid and the water state. The fixture
 * keeps its state between hours, so calls for successive days show what is carried over or
 * cleared. The last tests run whole short seasons through Simulation and look at the soil that
 * remains, so they also cover the path from the input files.
 */
#include "soil/SoilBoundary.hpp"

#include "foundation/InputError.hpp"
#include "hub/Simulation.hpp"
#include "soil/SoilGas.hpp"
#include "soil/SoilGrid.hpp"
#include "soil/SoilHeat.hpp"
#include "soil/SoilModel.hpp"

#include "soil/SoilSurfaceFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace tavo {
namespace {

using test::SurfaceFixture;

// Irrigation water carrying ammonium and nitrate (g per cm3 of water).
struct IrrigationWater {
    // Ammonium comes first and nitrate second; the concentration test below relies on this order.
    std::vector<double> concentrations;
    IrrigationWater(double ammonium = 0.0, double nitrate = 0.0)
        : concentrations{ammonium, nitrate} {}
    // Marks the day as irrigated whatever the method and amount, so a test can also pass a method
    // that applies no water. A depth left at 0 makes a dripper lie on the surface.
    DayWater day(double rain, IrrigationMethod method, double amount, double distance = 0.0,
                 double depth = 0.0) const {
        DayWater water;
        water.rain = rain;
        water.irrigated = true;
        water.method = method;
        water.amount = amount;
        water.distance = distance;
        water.depth = depth;
        water.concentrations = concentrations;
        return water;
    }
};

DayWater rainOnly(double rain) {
    DayWater water;
    water.rain = rain;
    return water;
}

// Positions run from the mid-row edge at -50 cm to the plant row at 0. Neighbouring segments must
// share exactly the same edge, since a gap or overlap would lose or double water.
TEST(SoilBoundary, SurfaceSegmentsTileTheSlab) {
    SurfaceFixture soil;
    const SoilContext& c = *soil.context;
    EXPECT_DOUBLE_EQ(soil.boundary->segmentLeft(0), -50.0);
    EXPECT_DOUBLE_EQ(soil.boundary->segmentRight(c.columnCount - 1), 0.0);
    for (int j = 1; j < c.columnCount; ++j)
        EXPECT_EQ(soil.boundary->segmentLeft(j), soil.boundary->segmentRight(j - 1));
}

TEST(SoilBoundary, RainAboveFiveCentimetresIsCarriedOverToTheNextDay) {
    SurfaceFixture soil;
    const auto hour = SurfaceFixture::stillNight(20, 20);
    // Of the 7 cm, 5 are applied on this day and 2 wait. The net flux counts water entering the
    // soil as negative, and here it holds no evaporation.
    soil.hour(150, 0, hour, rainOnly(7.0));
    for (int j = 0; j < soil.context->columnCount; ++j) {
        EXPECT_DOUBLE_EQ(soil.boundary->waterInput(j), 5.0);
        EXPECT_DOUBLE_EQ(soil.boundary->carryOver(j), 2.0);
        EXPECT_DOUBLE_EQ(soil.boundary->netSurfaceFlux(j), -5.0);
    }
    // The carried 2 cm join the new 0.5 cm, giving 2.5 cm, which is below the limit and leaves
    // nothing to carry.
    soil.hour(151, 0, hour, rainOnly(0.5));
    for (int j = 0; j < soil.context->columnCount; ++j) {
        EXPECT_DOUBLE_EQ(soil.boundary->waterInput(j), 2.5);
        EXPECT_DOUBLE_EQ(soil.boundary->carryOver(j), 0.0);
    }
}

TEST(SoilBoundary, SprinklerAndRainGiveOneRateAllDay) {
    SurfaceFixture soil;
    const IrrigationWater irrigation;
    const DayWater day = irrigation.day(1.0, IrrigationMethod::Sprinkler, 3.0);
    for (int h = 0; h < 24; ++h) {
        soil.hour(150, h, SurfaceFixture::stillNight(20, 20), day);
        for (int j = 0; j < soil.context->columnCount; ++j) {
            const int n = soil.context->boundaryNodes[j];
            ASSERT_DOUBLE_EQ(soil.boundary->waterInput(j), 4.0) << "hour " << h;
            EXPECT_EQ(soil.context->waterCode[n], WaterCode::SurfaceFlux);
            // The nodal flux is the rate times the surface width belonging to the node, so a node
            // with 3 cm of surface takes 12.
            EXPECT_DOUBLE_EQ(soil.context->nodalFlux[n], soil.grid->boundaryWidth(j) * 4.0);
        }
    }
    EXPECT_TRUE(soil.warnings.empty());
}

TEST(SoilBoundary, LargeAmountIsWarnedAboutInInchesAndApplied) {
    SurfaceFixture soil;
    const IrrigationWater irrigation;
    // 10.16 cm is 4 inches, the figure in the warning. The warning does not reduce the amount: 5
    // cm go on this day and 5.16 cm are carried over.
    soil.hour(150, 0, SurfaceFixture::stillNight(20, 20),
              irrigation.day(0.0, IrrigationMethod::Flood, 10.16));
    ASSERT_EQ(soil.warnings.size(), 1u);
    EXPECT_EQ(soil.warnings[0], "Inappropriate irrigation amount:  4.");
    EXPECT_DOUBLE_EQ(soil.boundary->dailyWater(0), 5.0);
    EXPECT_NEAR(soil.boundary->carryOver(0), 5.16, 1e-12);
}

TEST(SoilBoundary, UnknownMethodAddsNoWater) {
    SurfaceFixture soil;
    const IrrigationWater irrigation;
    // The 3 cm of irrigation are dropped without a warning, and the 0.5 cm of rain still counts.
    soil.hour(150, 0, SurfaceFixture::stillNight(20, 20),
              irrigation.day(0.5, IrrigationMethod::None, 3.0));
    EXPECT_DOUBLE_EQ(soil.boundary->dailyWater(2), 0.5);
    EXPECT_TRUE(soil.warnings.empty());
}

TEST(SoilBoundary, IrrigationConcentrationsAreSetForTheDayAndClearedNextDay) {
    SurfaceFixture soil;
    const IrrigationWater irrigation(0.002, 0.003);
    const auto hour = SurfaceFixture::stillNight(20, 20);
    soil.hour(150, 0, hour, irrigation.day(0.0, IrrigationMethod::Sprinkler, 1.0));
    EXPECT_EQ(soil.boundary->irrigationAmmonium(), 0.002);
    EXPECT_EQ(soil.boundary->soluteIrrigationConcentration(0), 0.003);
    // A later hour of the same day comes with water that has no irrigation, yet the concentration
    // stays: it was settled at the start of the day. The first hour of day 151 clears it.
    soil.hour(150, 5, hour, rainOnly(0.0));
    EXPECT_EQ(soil.boundary->soluteIrrigationConcentration(0), 0.003);
    soil.hour(151, 0, hour, rainOnly(0.0));
    EXPECT_EQ(soil.boundary->irrigationAmmonium(), 0.0);
    EXPECT_EQ(soil.boundary->soluteIrrigationConcentration(0), 0.0);
}

// Surface drip puts the day's volume on one column; a distance no column brackets (0, at the
// row) goes to the nearest column.
TEST(SoilBoundary, SurfaceDripWetsTheColumnAtTheEmitter) {
    SurfaceFixture soil;
    const SoilContext& c = *soil.context;
    const IrrigationWater irrigation;
    const auto hour = SurfaceFixture::stillNight(20, 20);
    // The emitter is 25 cm from the row, about the middle of the slab.
    soil.hour(150, 0, hour, irrigation.day(0.0, IrrigationMethod::Dripper, 0.2, 25.0));
    double volume = 0.0;
    // Stays -1 if no column is wetted; otherwise it ends as the last wetted one.
    int wetted = -1;
    for (int j = 0; j < c.columnCount; ++j) {
        volume += soil.boundary->dailyWater(j) * soil.grid->boundaryWidth(j);
        if (soil.boundary->dailyWater(j) > 0.0)
            wetted = j;
    }
    // The depth applies to the whole slab width, so concentrating it on one column makes that
    // column's depth larger while the volume stays 0.2 x slab width.
    EXPECT_NEAR(volume, 0.2 * c.slabWidth, 1e-12);
    // Positions are negative, so sizes are compared. The column's edge towards the row must be
    // nearer than 25 cm and its other edge at least 25 cm away, which gives an emitter on an edge
    // to a single column.
    EXPECT_LT(std::abs(soil.grid->columnEdge(wetted + 1)), 25.0);
    EXPECT_GE(std::abs(soil.grid->columnEdge(wetted)), 25.0);
    // Surface drip is handled as surface water, so the subsurface drip switch stays off.
    EXPECT_EQ(soil.boundary->dripOn(), 0);

    // No edge is nearer to the row than 0, so no column can bracket this emitter. The water must
    // land on the last column of the half, beside the row.
    soil.hour(151, 0, hour, irrigation.day(0.0, IrrigationMethod::Dripper, 0.2, 0.0));
    EXPECT_GT(soil.boundary->dailyWater(c.halfColumnCount - 1), 0.0);
}

TEST(SoilBoundary, FurrowWaterCoversTheColumnsFromTheMidRowEdge) {
    SurfaceFixture soil;
    const IrrigationWater irrigation;
    // The furrow lies 45 cm from the row in a slab 50 cm wide. The columns at the mid-row edge get
    // one equal depth, and the column at the row stays dry.
    soil.hour(150, 0, SurfaceFixture::stillNight(20, 20),
              irrigation.day(0.0, IrrigationMethod::Furrow, 1.0, 45.0));
    EXPECT_GT(soil.boundary->dailyWater(0), 0.0);
    EXPECT_EQ(soil.boundary->dailyWater(0), soil.boundary->dailyWater(1));
    EXPECT_EQ(soil.boundary->dailyWater(soil.context->columnCount - 1), 0.0);
    for (int j = 0; j < soil.context->columnCount; ++j)
        EXPECT_TRUE(std::isfinite(soil.boundary->dailyWater(j)));
}

// A furrow at the plant row would wet the whole slab; the water is then spread over it
// rather than divided by a zero remaining width.
TEST(SoilBoundary, FurrowOverTheWholeSlabStaysFinite) {
    SurfaceFixture soil;
    const IrrigationWater irrigation;
    soil.hour(150, 0, SurfaceFixture::stillNight(20, 20),
              irrigation.day(0.0, IrrigationMethod::Furrow, 1.0, 0.0));
    // With all columns wetted, the water is not concentrated, so the depth equals the amount.
    for (int j = 0; j < soil.context->columnCount; ++j)
        EXPECT_DOUBLE_EQ(soil.boundary->dailyWater(j), 1.0);
}

// Whatever the mesh and the furrow's distance from the row, a furrow irrigation offers the
// surface the amount over the whole slab (half or whole row spacing): the day's water plus its
// carry-over, summed over the surface widths.
struct FurrowCase {
    // Shown by PrintTo and in failure messages to tell the meshes apart.
    const char* name;
    // 1 models half the row spacing, 2 the whole of it as a mirrored slab.
    int sides;
    double furrowDepth, furrowSide, bedHeight, bedSide, fine, coarse; // inches
    double rowSpacing;                                                // inches
};
// GoogleTest finds PrintTo by the namespace of its argument, so it has to stay beside the type.
void PrintTo(const FurrowCase& mesh, std::ostream* os) { *os << mesh.name; }
// The order of the enumerators must match the names array in PrintTo, which is indexed by their
// value.
enum class FurrowReach { PlantRow, MidSlab, OneColumnShort, PastTheEdge };
void PrintTo(FurrowReach reach, std::ostream* os) {
    const char* names[] = {"plant row", "mid slab", "one column short", "past the edge"};
    *os << names[static_cast<int>(reach)];
}
// Combine delivers its values as a tuple, mesh first. The 8 meshes and 4 reaches make 32 cases.
class FurrowVolume : public testing::TestWithParam<std::tuple<FurrowCase, FurrowReach>> {};
TEST_P(FurrowVolume, IsTheAmountOverTheSlab) {
    const auto& [mesh, reach] = GetParam();
    const double rowSpacing = mesh.rowSpacing * 2.54;
    SurfaceFixture soil(test::gridText(mesh.sides, mesh.furrowDepth, mesh.furrowSide,
                                       mesh.bedHeight, mesh.bedSide, mesh.fine, mesh.coarse),
                        rowSpacing, 100.0);
    const SoilContext& c = *soil.context;
    const int half = c.halfColumnCount;
    // OneColumnShort below reads column half - 3, which needs at least three columns in the half.
    ASSERT_GE(half, 3);
    double distance = 0.0; // cm from the plant row
    switch (reach) {
    case FurrowReach::PlantRow:
        break;
    case FurrowReach::MidSlab:
        // A quarter of the row spacing is the middle of the half slab: 25.4 cm of 50.8 cm for
        // 40-inch rows.
        distance = rowSpacing / 4;
        break;
    case FurrowReach::OneColumnShort: // every column of the half but the one at the row
        // Column positions on this side of the row are negative, while the distance is given as a
        // positive number.
        distance = std::abs(soil.grid->columnX(half - 3));
        break;
    case FurrowReach::PastTheEdge:
        // The half spacing ends at 0.5 of the row spacing, so this furrow lies outside the slab.
        distance = 0.6 * rowSpacing;
        break;
    }
    auto hour = SurfaceFixture::stillNight(20, 20);
    // The hour carries its own row spacing, and stillNight is not told about this mesh. The two
    // must agree.
    hour.rowSpacing = rowSpacing;
    const IrrigationWater irrigation;
    const double amount = 2.0; // cm
    soil.hour(150, 0, hour, irrigation.day(0.0, IrrigationMethod::Furrow, amount, distance));
    double volume = 0.0;
    for (int j = 0; j < c.columnCount; ++j) {
        // Concentrated water may exceed what one day accepts. For example, 2 cm over 50.8 cm is
        // 101.6 cm2; on 10 cm of surface that is 10.16 cm deep, of which 5 cm go now and 5.16 cm
        // are carried. The volume therefore has to include the carry-over.
        EXPECT_LE(soil.boundary->dailyWater(j), 5.0);
        volume += (soil.boundary->dailyWater(j) + soil.boundary->carryOver(j)) *
                  soil.grid->boundaryWidth(j);
    }
    const double slab = mesh.sides == 2 ? rowSpacing : rowSpacing / 2;
    // The tolerance grows with the expected volume, so wide and narrow slabs are judged alike.
    EXPECT_NEAR(volume, amount * slab, 1e-9 * amount * slab) << mesh.name;
    // The column at the row is checked for dryness in this case alone, because the furrow is
    // placed to stop just before it.
    if (reach == FurrowReach::OneColumnShort) {
        EXPECT_EQ(soil.boundary->dailyWater(half - 1), 0.0) << mesh.name;
    }
}
INSTANTIATE_TEST_SUITE_P(
    SoilBoundary, FurrowVolume,
    testing::Combine(testing::Values(FurrowCase{"flat half 40", 1, 0, 0, 0, 0, 2, 4, 40},
                                     FurrowCase{"flat half 36", 1, 0, 0, 0, 0, 2, 4, 36},
                                     FurrowCase{"flat mirrored 30", 2, 0, 0, 0, 0, 2, 4, 30},
                                     FurrowCase{"bed half 40", 1, 0, 0, 4, 10, 2, 4, 40},
                                     FurrowCase{"bed mirrored 36", 2, 0, 0, 4, 10, 2, 4, 36},
                                     FurrowCase{"furrow and bed half 40", 1, 4, 4, 4, 8, 2, 4, 40},
                                     FurrowCase{"uneven spacings half 30", 1, 0, 0, 0, 0, 1.7, 3.3,
                                                30},
                                     FurrowCase{"uneven furrow and bed mirrored 36", 2, 3, 3, 3, 7,
                                                1.3, 2.9, 36}),
                     testing::Values(FurrowReach::PlantRow, FurrowReach::MidSlab,
                                     FurrowReach::OneColumnShort, FurrowReach::PastTheEdge)));

TEST(SoilBoundary, OutOfRangeDripValuesAreWarnedAboutWithSixDigits) {
    SurfaceFixture soil;
    const IrrigationWater irrigation;
    // The warnings are in inches: -0.127 cm is -0.05, written -5.e-002, and 254 cm is 100, written
    // with its point kept. The distance is reported before the depth, and the amount of 1 cm
    // causes no warning.
    soil.hour(150, 0, SurfaceFixture::stillNight(20, 20),
              irrigation.day(0.0, IrrigationMethod::Dripper, 1.0, -0.127, 254.0));
    ASSERT_EQ(soil.warnings.size(), 2u);
    EXPECT_EQ(soil.warnings[0], "Inappropriate irrigation distance:  -5.e-002");
    EXPECT_EQ(soil.warnings[1], "Inappropriate irrigation depth:  100.");
}

// A node fully under the canopy does not evaporate and exchanges heat by the air temperature
// alone.
TEST(SoilBoundary, NodeUnderTheCanopyHasNoEvaporation) {
    SurfaceFixture soil;
    // The arguments are the air temperature and the deep soil temperature. Sun, dry air and wind
    // are then added so that a node in the open would evaporate.
    SurfaceConditions hour = SurfaceFixture::stillNight(25, 20);
    hour.radiation = 600;
    hour.vaporPressureDeficit = 2.0;
    hour.windSpeed = 10;
    hour.plantHeight = 20; // the canopy reaches 20 cm from the row
    hour.canopyCover = 0.4;
    hour.radiationCanopyCover = 0.4;
    soil.hour(150, 12, hour, rainOnly(0.0));
    const SoilContext& c = *soil.context;
    const int row = c.columnCount - 1; // the node at the plant row
    EXPECT_EQ(soil.boundary->potentialEvaporation(row), 0.0);
    // The expected value contains the air temperature of 25 but not the wind speed of 10, and
    // comes to about 102.7.
    EXPECT_DOUBLE_EQ(soil.boundary->heatCoefficient(row),
                     361.6358 * (0.00017 * 25 + 0.058 + 0.052 * std::exp(0.058 * 25)));
    // Column 0 is at the mid-row edge, beyond the canopy's 20 cm, so the same hour must evaporate
    // water there. This shows that the zero at the row comes from the canopy.
    EXPECT_GT(soil.boundary->potentialEvaporation(0), 0.0);
}

struct EvaporationCase {
    const char* name;
    double radiation;
    double longwave;
    double cover;
    // The reference values describe a second hour that must give the same evaporation as the
    // first.
    double referenceRadiation; // the radiation of an equivalent hour
    double referenceLongwave;
    double referenceCover;
};
class PotentialEvaporation : public testing::TestWithParam<EvaporationCase> {};

// Radiation that cannot reach the soil (a closed canopy) and the long-wave term at night leave
// only the aerodynamic term.
TEST_P(PotentialEvaporation, MatchesTheEquivalentHour) {
    const auto& p = GetParam();
    // A new fixture for each evaluation keeps the first hour from influencing the second. The one
    // cover value sets both the general and the radiation canopy cover.
    auto evaporation = [](double radiation, double longwave, double cover) {
        SurfaceFixture soil;
        SurfaceConditions hour = SurfaceFixture::stillNight(25, 20);
        hour.radiation = radiation;
        hour.longwaveTerm = longwave;
        hour.canopyCover = cover;
        hour.radiationCanopyCover = cover;
        hour.vaporPressureDeficit = 1.5;
        hour.windSpeed = 8;
        soil.hour(150, 10, hour, rainOnly(0.0));
        return soil.boundary->potentialEvaporation(0);
    };
    const double e = evaporation(p.radiation, p.longwave, p.cover);
    // Without this check, two hours that both gave zero would count as a match.
    EXPECT_GT(e, 0.0);
    EXPECT_DOUBLE_EQ(e, evaporation(p.referenceRadiation, p.referenceLongwave, p.referenceCover));
}
// At a cover of 0.97, radiation of 700 must act like none. A long-wave term of -200 without
// radiation must act like 0. At a cover of 0.5, radiation must act as on bare soil.
INSTANTIATE_TEST_SUITE_P(SoilBoundary, PotentialEvaporation,
                         testing::Values(EvaporationCase{"ClosedCanopy", 700, 0, 0.97, 0, 0, 0.97},
                                         EvaporationCase{"LongwaveAtNight", 0, -200, 0, 0, 0, 0},
                                         EvaporationCase{"OpenCanopySeesAllRadiation", 500, 50, 0.5,
                                                         500, 50, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoilBoundary, RadiationRaisesEvaporationBelowAClosedCanopy) {
    SurfaceFixture soil;
    SurfaceConditions hour = SurfaceFixture::stillNight(25, 20);
    hour.vaporPressureDeficit = 1.0;
    soil.hour(150, 10, hour, rainOnly(0.0));
    const double dark = soil.boundary->potentialEvaporation(0);
    // Radiation is the one condition changed between the two hours; the later hour must replace
    // the earlier evaporation.
    hour.radiation = 500;
    soil.hour(150, 11, hour, rainOnly(0.0));
    EXPECT_GT(soil.boundary->potentialEvaporation(0), dark);
}

TEST(SoilBoundary, BoundaryTemperaturesAreAirAtTheSurfaceAndDeepSoilBelow) {
    SurfaceFixture soil;
    soil.hour(150, 3, SurfaceFixture::stillNight(12, 18), rainOnly(0.0));
    const SoilContext& c = *soil.context;
    for (int j = 0; j < c.columnCount; ++j) {
        // Boundary indices run over the surface columns first and then over the bottom ones, so
        // the bottom of column j is columnCount + j.
        EXPECT_EQ(soil.boundary->boundaryTemperature(j), 12.0);
        EXPECT_EQ(soil.boundary->boundaryTemperature(c.columnCount + j), 18.0);
        // Gas passes through the surface with a coefficient of 0.1, and the flux is that
        // coefficient times 0.0002625. The zero at the bottom closes that side to gas.
        EXPECT_EQ(soil.boundary->gasCoefficient(0, j), 0.1);
        EXPECT_DOUBLE_EQ(soil.boundary->gasSurfaceFlux(0, j), 0.1 * 0.0002625);
        EXPECT_EQ(soil.boundary->gasCoefficient(0, c.columnCount + j), 0.0);
    }
}

// An hour of subsurface drip places exactly the hour's volume, moving the nodes around the
// emitter towards the water content at -10 cm, and dilutes the nitrate there.
TEST(SoilBoundary, SubsurfaceDripHourPlacesTheDripRate) {
    SurfaceFixture soil;
    soil.setWaterContent(0.2);
    std::vector<double> nitrate(soil.context->nodeCount, 0.001);
    std::vector<double> ammonium(soil.context->nodeCount, 0.0);
    // The boundary changes these two vectors itself while it places drip water, so they have to
    // live as long as the hours below.
    soil.boundary->setSoluteTargets(nitrate, ammonium);
    const IrrigationWater irrigation(0.0005, 0.0);
    // A depth of 15 cm puts the emitter below the surface, 10 cm from the row, which is what turns
    // dripOn to 1.
    const DayWater day = irrigation.day(0.0, IrrigationMethod::Dripper, 1.0, 10.0, 15.0);
    const auto hour = SurfaceFixture::stillNight(20, 20);
    std::vector<double> before(soil.context->nodeCount);
    for (int h = 0; h < 2; ++h) {
        // The contents are noted again before each hour, because the second hour starts from soil
        // the first has already wetted.
        for (int n = 0; n < soil.context->nodeCount; ++n)
            before[n] = soil.water->waterContentNew(n);
        soil.hour(150, h, hour, day);
        EXPECT_EQ(soil.boundary->dripOn(), 1);
        // The day's amount over the slab is split evenly: 1 cm on a slab 50 cm wide is 50 cm2 a
        // day, or about 2.083 cm2 an hour.
        EXPECT_DOUBLE_EQ(soil.boundary->dripRate(), 1.0 * soil.context->slabWidth / 24.0);
        double placed = 0.0;
        // A third of nodeArea is the cross-section that counts for a node, so a rise of 0.1 at a
        // node with an area of 30 cm2 is 1 cm2 of water.
        for (int n = 0; n < soil.context->nodeCount; ++n)
            placed += (soil.water->waterContentNew(n) - before[n]) * soil.grid->nodeArea(n) / 3.0;
        EXPECT_NEAR(placed, soil.boundary->dripRate(), 1e-12);
    }
    const int nearest = soil.boundary->emitterOrder(0);
    EXPECT_GT(soil.water->waterContentNew(nearest), 0.2);
    // The drip raises the water content at the old time level as well as the new one, so both stay
    // equal at the node.
    EXPECT_EQ(soil.water->waterContentOld(nearest), soil.water->waterContentNew(nearest));
    // The drip water carries ammonium but no nitrate: nitrate near the emitter falls below its
    // starting 0.001, and ammonium rises from 0.
    EXPECT_LT(nitrate[nearest], 0.001);
    EXPECT_GT(ammonium[nearest], 0.0);
    const int farthest = soil.boundary->emitterOrder(soil.context->nodeCount - 1);
    // Exact comparison is meant: a node the drip does not reach must not be rewritten, not even by
    // a rounding error.
    EXPECT_EQ(soil.water->waterContentNew(farthest), 0.2);
    EXPECT_EQ(nitrate[farthest], 0.001);
    // The order lists nodes by growing distance from the emitter; equal distances are allowed.
    for (int k = 1; k < soil.context->nodeCount; ++k)
        EXPECT_LE(soil.boundary->emitterDistance(soil.boundary->emitterOrder(k - 1)),
                  soil.boundary->emitterDistance(soil.boundary->emitterOrder(k)));
}

// Soil already at or wetter than the drip target takes no water.
TEST(SoilBoundary, DripIntoWetSoilPlacesNothing) {
    SurfaceFixture soil;
    // At 0.45 there is no room left below the drip target at the nodes, so the rate finds nowhere
    // to go.
    soil.setWaterContent(0.45);
    const IrrigationWater irrigation;
    soil.hour(150, 0, SurfaceFixture::stillNight(20, 20),
              irrigation.day(0.0, IrrigationMethod::Dripper, 1.0, 10.0, 15.0));
    for (int n = 0; n < soil.context->nodeCount; ++n) {
        EXPECT_EQ(soil.water->waterContentNew(n), 0.45);
        // The head must remain a usable number even when no water could be placed.
        EXPECT_TRUE(std::isfinite(soil.water->headNew(n)));
    }
}

// More drip water than the rings can hold wets them to the target water content and no
// further.
TEST(SoilBoundary, DripBeyondTheRingsCapacityStopsAtTheTarget) {
    SurfaceFixture soil;
    soil.setWaterContent(0.2);
    const IrrigationWater irrigation;
    // 500 cm a day over a slab 50 cm wide is about 1042 cm2 of water in this one hour.
    soil.hour(150, 0, SurfaceFixture::stillNight(20, 20),
              irrigation.day(0.0, IrrigationMethod::Dripper, 500.0, 10.0, 15.0));
    const SoilContext& c = *soil.context;
    // The upper limit is the water content at a head of -10 cm, computed by the soil's own
    // hydraulics.
    const double target = soil.water->hydraulics(0).waterContentAt(-10.0);
    int wetted = 0;
    for (int n = 0; n < c.nodeCount; ++n) {
        EXPECT_LE(soil.water->waterContentNew(n), target + 1e-15);
        // The comparison adds 1 for a node wetted above its starting 0.2.
        wetted += soil.water->waterContentNew(n) > 0.2;
    }
    // Integer division drops the remainder: nodes are filled in rings of four, so with 103 nodes
    // 100 are wetted and the 3 left over keep their water content.
    EXPECT_EQ(wetted, c.nodeCount / 4 * 4);
}

// A mirrored slab spans the whole row spacing: surface drip brings amount x row spacing.
TEST(SoilBoundary, MirroredSlabTakesDripOverTheWholeRowSpacing) {
    SurfaceFixture soil(50.0, 2);
    const SoilContext& c = *soil.context;
    const IrrigationWater irrigation;
    soil.hour(150, 0, SurfaceFixture::stillNight(20, 20),
              irrigation.day(0.0, IrrigationMethod::Dripper, 0.2, 25.0));
    double volume = 0.0;
    for (int j = 0; j < c.columnCount; ++j)
        volume += soil.boundary->dailyWater(j) * soil.grid->boundaryWidth(j);
    EXPECT_NEAR(volume, 0.2 * c.rowSpacing, 1e-12);
}

struct FormatCase {
    double value;
    int digits;
    const char* expected;
};
class SignificantDigits : public testing::TestWithParam<FormatCase> {};
// Plain notation serves from 0.1 up to as many whole digits as are asked for: with 4 digits, 1000
// is plain and 10000 gets an exponent, as does 0.05. Trailing zeros are dropped but the point
// stays, and 12345.6 rounds to 1.235e+004.
TEST_P(SignificantDigits, WritesPlainOrThreeDigitExponentKeepingThePoint) {
    EXPECT_EQ(SoilBoundary::formatSignificant(GetParam().value, GetParam().digits),
              GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    SoilBoundary, SignificantDigits,
    testing::Values(FormatCase{4.0, 4, "4."}, FormatCase{0.05, 4, "5.e-002"},
                    FormatCase{0.3937007874, 4, "0.3937"}, FormatCase{-1.5, 6, "-1.5"},
                    FormatCase{39.37007874, 6, "39.3701"}, FormatCase{123456.0, 6, "123456."},
                    FormatCase{12345.6, 4, "1.235e+004"}, FormatCase{-0.001, 4, "-1.e-003"},
                    FormatCase{0.1, 4, "0.1"}, FormatCase{1000.0, 4, "1000."},
                    FormatCase{10000.0, 4, "1.e+004"}));

} // namespace
} // namespace tavo

namespace tavo {
namespace {

using test::RunDirectory;

// A season of four days from April 15 with a 20 C deep soil, and its soil.
struct SeasonFixture {
    RunDirectory dir;
    // A test passes the text of an irrigation file; an empty text leaves irrig.evt as
    // writeRunInputs left it. The file is written last so that the test's text is the one in
    // place.
    explicit SeasonFixture(const std::string& irrigation = "") {
        dir.write("Run.dat", test::runListText());
        // The second value is the row spacing of 38 inches that the storage bounds below use.
        // Emergence is on 6/1, after the last day 4/18, so no plant emerges during the run.
        dir.write("run.par", "1997 38 3.5 0 1.5 33 330 68 4/15/97 6/1/97 4/18/97 1 0");
        test::writeRunInputs(dir);
        if (!irrigation.empty())
            dir.write("irrig.evt", irrigation);
    }
    // Adds up the water in the slab's cross-section in cm2, with a third of nodeArea as the weight
    // of a node.
    double storage(const Simulation& simulation) const {
        const SoilModel& soil = simulation.soil();
        double total = 0.0;
        for (int n = 0; n < soil.context().nodeCount; ++n)
            total += soil.grid().nodeArea(n) / 3.0 * soil.water().waterContentNew(n);
        return total;
    }
};

// Irrigation enters the soil through the surface boundary, and the soil temperature and
// oxygen evolve with the weather every sub-step.
TEST(SoilBoundarySeason, IrrigationAndWeatherDriveTheSoil) {
    // The season without irrigation is the baseline: subtracting its storage removes the initial
    // water and leaves the gain from irrigation.
    SeasonFixture dry;
    Simulation drySeason(dry.dir.path());
    drySeason.runSeason();
    SeasonFixture irrigated("Sprinkler 1 2\n4/16/97 1.0 0 0 0.0 0.0 2.5\n");
    Simulation irrigatedSeason(irrigated.dir.path());
    irrigatedSeason.runSeason();
    // An inch over the half slab is 2.54 cm x 48.26 cm; evaporation and drainage take some.
    const double gained = irrigated.storage(irrigatedSeason) - dry.storage(drySeason);
    // The inch brings 2.54 x 48.26 = 122.6 cm2, so at least 61.3 cm2 must still be in the soil at
    // the end.
    EXPECT_GT(gained, 0.5 * 2.54 * 38 * 2.54 / 2);
    EXPECT_LT(gained, 2.54 * 38 * 2.54 / 2);

    const SoilModel& soil = drySeason.soil();
    const SoilContext& c = soil.context();
    const int surface = c.boundaryNodes[0];
    // The bottom nodes follow the surface nodes in boundaryNodes, so index columnCount is the
    // first of them.
    const int bottom = c.boundaryNodes[c.columnCount];
    EXPECT_NE(soil.heat().temperature(surface), 20.0);
    // The bottom is held at the deep soil temperature, while the surface must have moved away from
    // it.
    EXPECT_DOUBLE_EQ(soil.heat().temperature(bottom), 20.0);
    for (int n = 0; n < c.nodeCount; ++n) {
        EXPECT_GT(soil.heat().temperature(n), 0.0);
        EXPECT_LT(soil.heat().temperature(n), 50.0);
        // Drying soil dilutes its air until diffusion from the surface refills it.
        EXPECT_GT(soil.gas().gasConcentration(0, n), 0.5 * 0.0002625);
        // Together the two bounds allow 0.00013125 to 0.00039375.
        EXPECT_LT(soil.gas().gasConcentration(0, n), 1.5 * 0.0002625);
    }
    EXPECT_GT(soil.boundary().potentialEvaporation(0), 0.0);
}

TEST(SoilBoundarySeason, IrrigationRecordsWithoutSoluteValuesAreRejected) {
    // This record is one field shorter than the one accepted in the season test above.
    SeasonFixture run("Sprinkler 1 1\n4/16/97 1.0 0 0 0.0 2.5\n");
    try {
        Simulation simulation(run.dir.path());
        // Reached if the constructor accepts the record: the input has to be refused while it is
        // read, before a season is run.
        FAIL() << "no error";
    } catch (const InputError& error) {
        const std::string message = error.what();
        // The message must name both the file and the record, so that a user can find the faulty
        // entry.
        EXPECT_NE(message.find("irrig.evt"), std::string::npos) << message;
        EXPECT_NE(message.find("irrigation record 1"), std::string::npos) << message;
    }
}

} // namespace
} // namespace tavo
