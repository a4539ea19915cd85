/*
 * Hands tests writable references to state inside the plant model's objects, so a case can set up
 * a condition directly and then let the model run from it. The accessors are static and keep
 * nothing themselves: each takes the object and returns the field in place, so a reference must
 * not outlive its object. A write goes straight into the field, and no other value is recomputed
 * or checked along with it. Where a field is private, its class has to name PlantTestAccess as a
 * friend, and renaming a field or moving it between state groups means changing the accessor here.
 */
#pragma once

#include "plant/Allocation.hpp"
#include "plant/Development.hpp"
#include "plant/Fruit.hpp"
#include "plant/Internode.hpp"
#include "plant/Leaf.hpp"
#include "plant/LeafPhysiology.hpp"
#include "plant/Organ.hpp"
#include "plant/Plant.hpp"
#include "plant/Taproot.hpp"

namespace tavo {

// Sets the plant state a test case needs, where the model offers no operation that would get
// there in a few steps.
class PlantTestAccess {
public:
    // Plant.
    static double& carbonReleasedToday(Plant& p) { return p.today_.carbonReleasedToday; }
    // This one sits in hour_, while carbonReleasedToday comes from today_, so the two need not be
    // reset at the same time.
    static double& nitrogenAvailableToday(Plant& p) { return p.hour_.nitrogenAvailableToday; }
    static double& carbonPool(Plant& p) { return p.state_.carbonPool; }
    // Pool and capacity are set independently: raising carbonPool above the capacity here does not
    // clamp it.
    static double& carbonPoolCapacity(Plant& p) { return p.state_.carbonPoolCapacity; }
    static double& nitrogenPool(Plant& p) { return p.state_.nitrogenPool; }
    static double& mepiquatChlorideConcentration(Plant& p) {
        return p.state_.mepiquatChlorideConcentration;
    }
    static double& vegetativeNitrogenStress(Plant& p) { return p.state_.vegetativeNitrogenStress; }
    static double& vegetativeNitrogenFloor(Plant& p) { return p.state_.vegetativeNitrogenFloor; }
    static double& shedLeafWeightToday(Plant& p) { return p.census_.shedLeafWeightToday; }
    static double& shedFruitWeightToday(Plant& p) { return p.census_.shedFruitWeightToday; }
    static double& shootWeight(Plant& p) { return p.census_.shootWeight; }
    static int& greenBolls(Plant& p) { return p.census_.greenBolls; }
    static double& openBollWeight(Plant& p) { return p.census_.openBollWeight; }
    // Runs the plant's own update rather than exposing a field, so values it should work from have
    // to be written before the call.
    static void updateVegetativeNitrogen(Plant& p) { p.updateVegetativeNitrogen(); }

    // Allocation.
    static double& vegetativeNitrogenToday(Allocation& a) {
        return a.allocated_.vegetativeNitrogenToday;
    }
    static double& fruitNitrogenToday(Allocation& a) { return a.allocated_.fruitNitrogenToday; }
    static double& vegetativeSupplyRatio(Allocation& a) { return a.ratios_.vegetativeSupplyRatio; }

    // Development.
    static bool& fruitingStarted(Development& d) { return d.state_.fruitingStarted; }
    static bool& firstFlowerSeen(Development& d) { return d.state_.firstFlowerSeen; }
    static double& squareRate(Development& d) { return d.rates_.squareRate; }
    static double& bollRate(Development& d) { return d.rates_.bollRate; }

    // Taproot.
    static double& depth(Taproot& t) { return t.depth_; }
    static double& dryWeight(Taproot& t) { return t.dryWeight_; }

    // Leaf physiology.
    static double& turgorLimitedHours(LeafPhysiology& l) { return l.today_.turgorLimitedHours; }

    // Organs.
    static double& age(Organ& o) { return o.age_; }
    // The argument's type picks between this and the Taproot overload.
    static double& dryWeight(Organ& o) { return o.dryWeight_; }
    static double& cumulativePotential(Organ& o) { return o.cumulativePotential_; }
    static bool& growing(Organ& o) { return o.growing_; }
    static double& bollAge(Fruit& f) { return f.state_.bollAge; }
    static double& shortfallDays(Fruit& f) { return f.state_.shortfallDays; }
    static double& potentialGrowthToday(Fruit& f) { return f.potentialGrowthToday_; }
    // Internode and Leaf are reached through separate overloads, since each is read through its
    // own type and not through Organ.
    static double& growthDuration(Internode& i) { return i.growthDuration_; }
    static double& growthDuration(Leaf& l) { return l.growthDuration_; }
    static double& temperatureSum(Internode& i) { return i.temperatureSum_; }
    static double& temperatureSum(Leaf& l) { return l.temperatureSum_; }
};

} // namespace tavo
