/*
 * Checks the soil's hydraulic curves and the tables that stand in for them. The first tests build
 * the functions from two sets of layer values and look at saturation, the linear piece of the
 * conductivity, the inverses and very dry soil. The fixture then fills tables from the same two
 * sets, and its tests compare lookups with direct calls: exactly at table heads and outside the
 * range, within a tolerance between heads. A change to the curves has to keep both halves in step.
 */
#include "soil/HydraulicFunctions.hpp"
#include "soil/PropertyTables.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavo {
namespace {

// thetaR thetaS thetaA thetaM alpha n kSat kMatch thetaMatch
const LayerHydraulicValues kSaturatedAnchor = {0.05, 0.45, 0.05, 0.45, 0.02, 1.5, 20, 20, 0.45};
// The conductivity at the match point, 5, lies below the saturated 30, so there is a linear
// stretch between the two heads. In the set above both are 20 and the stretch vanishes.
const LayerHydraulicValues kAirEntry = {0.06, 0.42, 0.04, 0.44, 0.03, 1.8, 30, 5, 0.38};

TEST(HydraulicFunctions, WetAnchorAtSaturationPutsTheAirEntryJustBelowZero) {
    const HydraulicFunctions f(kSaturatedAnchor);
    EXPECT_LT(f.airEntryHead(), 0.0);
    // The air entry head must be strictly negative yet so close to zero that the soil counts as
    // saturated practically up to a head of 0.
    EXPECT_GT(f.airEntryHead(), -1e-3);
    EXPECT_EQ(f.airEntryHead(), f.matchHead());
    EXPECT_EQ(f.hydraulicConductivity(0.0), 20.0);
    EXPECT_EQ(f.waterCapacity(0.0), 0.0);
    EXPECT_EQ(f.waterContentAt(0.0), 0.45);
}

TEST(HydraulicFunctions, ConductivityIsLinearBetweenMatchAndAirEntry) {
    const HydraulicFunctions f(kAirEntry);
    const double hs = f.airEntryHead();
    const double hk = f.matchHead();
    ASSERT_LT(hk, hs);
    EXPECT_EQ(f.hydraulicConductivity(hs), 30.0);
    EXPECT_NEAR(f.hydraulicConductivity(hk), 5.0, 1e-12);
    // Halfway along the straight piece the value is the mean of its ends, (30 + 5) / 2 = 17.5.
    EXPECT_NEAR(f.hydraulicConductivity((hs + hk) / 2), 17.5, 1e-9);
    // The curve below Hk meets the linear piece.
    EXPECT_NEAR(f.hydraulicConductivity(hk - 1e-9), 5.0, 1e-6);
    EXPECT_EQ(f.waterContentAt(hs), 0.42);
    // Just below the air entry head the content may not rise above the saturated one; the margin
    // allows for rounding.
    EXPECT_LT(f.waterContentAt(hs - 1e-6), 0.42 + 1e-12);
}

TEST(HydraulicFunctions, InversesAndSaturation) {
    const HydraulicFunctions f(kAirEntry);
    EXPECT_EQ(f.effectiveSaturation(0.06), 0.0);
    EXPECT_EQ(f.effectiveSaturation(0.42), 1.0);
    EXPECT_EQ(f.headFromSaturation(1.0), f.airEntryHead());
    // Saturated soil answers with the air entry head whatever its head was, so the round trip is
    // tried on drier heads. The tolerance is relative: 0.015 at -15000.
    for (double h : {-20.0, -50.0, -300.0, -15000.0})
        EXPECT_NEAR(f.headFromWaterContent(f.waterContentAt(h)), h, 1e-6 * std::abs(h));
}

TEST(HydraulicFunctions, VeryDryHeadsStayAboveTheirFloors) {
    for (const auto& values : {kSaturatedAnchor, kAirEntry}) {
        const HydraulicFunctions f(values);
        // The last head is minus infinity. Plain powers of such heads underflow to zero or give a
        // NaN, and a NaN would fail each of these comparisons.
        for (double h : {-1e10, -1e30, -1e300, -HUGE_VAL}) {
            EXPECT_GE(f.hydraulicConductivity(h), 1e-37);
            EXPECT_GE(f.waterCapacity(h), 1e-37);
            EXPECT_GE(f.waterContentAt(h), 1e-37);
            EXPECT_TRUE(std::isfinite(f.hydraulicConductivity(h)));
        }
        // Zero saturation belongs to an endless suction; the result has to stop at a finite bound,
        // also for a saturation below the valid range.
        EXPECT_GE(f.headFromSaturation(0.0), -1e37);
        EXPECT_GE(f.headFromSaturation(-1.0), -1e37);
    }
}

class Tables : public testing::Test {
protected:
    // Only the first two layers are set and tabulated, so the tests may look up layers 0 and 1.
    // The functions must be in place before the tables are built from them.
    void SetUp() override {
        layers[0] = HydraulicFunctions(kSaturatedAnchor);
        layers[1] = HydraulicFunctions(kAirEntry);
        tables.buildTables(layers, 2);
    }
    std::array<HydraulicFunctions, kMaxLayers> layers;
    PropertyTables tables;
    using P = PropertyTables::Property;
};

TEST_F(Tables, HeadsRunFromTopToBottomEvenlyInLog) {
    // The logarithm runs from -3 to 3 in 99 steps, giving heads from -0.001 to -1000.
    EXPECT_EQ(tables.tableLogStart(), -3.0);
    EXPECT_NEAR(tables.tableLogStep(), 6.0 / 99, 1e-15);
    EXPECT_NEAR(tables.tableHead(0), -0.001, 1e-18);
    EXPECT_EQ(tables.tableHead(99), -1000.0);
    // Even steps in the logarithm mean a constant ratio between neighbours, about 1.15.
    for (int i = 0; i + 1 < kTableHeadCount; ++i)
        EXPECT_NEAR(tables.tableHead(i + 1) / tables.tableHead(i), std::pow(10.0, 6.0 / 99), 1e-12);
}

TEST_F(Tables, TableEndsUseTheTableAndBeyondUseTheFunctions) {
    for (int m = 0; m < 2; ++m) {
        const HydraulicFunctions& f = layers[m];
        // The driest table head still belongs to the table, hence a tolerance here, whereas
        // -1000.5 lies outside and must equal the function exactly. The same holds at the wet end
        // for -0.0005 and for positive heads.
        EXPECT_NEAR(tables.lookup(P::Conductivity, m, -1000.0), f.hydraulicConductivity(-1000.0),
                    1e-12 * f.hydraulicConductivity(-1000.0));
        EXPECT_EQ(tables.lookup(P::WaterContent, m, tables.tableHead(0)),
                  f.waterContentAt(tables.tableHead(0)));
        EXPECT_EQ(tables.lookup(P::Conductivity, m, -1000.5), f.hydraulicConductivity(-1000.5));
        EXPECT_EQ(tables.lookup(P::Capacity, m, -2e4), f.waterCapacity(-2e4));
        EXPECT_EQ(tables.lookup(P::WaterContent, m, -0.0005), f.waterContentAt(-0.0005));
        EXPECT_EQ(tables.lookup(P::Conductivity, m, 5.0), f.hydraulicConductivity(5.0));
    }
}

TEST_F(Tables, LookupAgreesWithTheFunctionsInsideTheRange) {
    for (int m = 0; m < 2; ++m) {
        const HydraulicFunctions& f = layers[m];
        for (int i = 0; i + 1 < kTableHeadCount; ++i) {
            // The curves have kinks at Hk and Hs; smooth stretches only.
            const double upper = tables.tableHead(i);
            // Heads are negative and get drier with the index, so the next entry is the lower end
            // of the interval.
            const double lower = tables.tableHead(i + 1);
            auto inside = [&](double head) { return lower <= head && head <= upper; };
            if (inside(f.matchHead()) || inside(f.airEntryHead()))
                continue;
            // Midway in log between two table heads, where linear interpolation is worst.
            const double h = -std::sqrt(tables.tableHead(i) * tables.tableHead(i + 1));
            EXPECT_NEAR(tables.lookup(P::WaterContent, m, h), f.waterContentAt(h), 1e-3) << h;
            // Conductivity and capacity span many powers of ten, so their tolerance is relative;
            // the tiny constant keeps it above zero. Water content stays within a narrow range and
            // gets a fixed one.
            EXPECT_NEAR(tables.lookup(P::Conductivity, m, h), f.hydraulicConductivity(h),
                        0.05 * f.hydraulicConductivity(h) + 1e-30)
                << h;
            EXPECT_NEAR(tables.lookup(P::Capacity, m, h), f.waterCapacity(h),
                        0.05 * f.waterCapacity(h) + 1e-30)
                << h;
            // At the table heads themselves the lookup is the function.
            EXPECT_EQ(tables.lookup(P::Capacity, m, tables.tableHead(i)),
                      f.waterCapacity(tables.tableHead(i)));
        }
    }
}

// The shared lookup gives, to the bit, what the two lookups give: inside the table, at its ends
// and beyond them on either side.
TEST_F(Tables, CapacityAndWaterContentTogetherAreTheTwoLookups) {
    for (int m = 0; m < 2; ++m) {
        for (const double h :
             {-2e4, -1000.5, -1000.0, -317.3, -12.25, -0.4, -0.001, -0.0005, 5.0}) {
            double capacity = 0.0;
            double waterContent = 0.0;
            tables.lookupCapacityAndWaterContent(m, h, capacity, waterContent);
            EXPECT_EQ(capacity, tables.lookup(P::Capacity, m, h)) << h;
            EXPECT_EQ(waterContent, tables.lookup(P::WaterContent, m, h)) << h;
        }
    }
}

} // namespace
} // namespace tavo
