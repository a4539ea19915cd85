#pragma once

#include "plant/FruitStage.hpp"
#include "plant/Organ.hpp"

#include <memory>

namespace tavo {

class Burr;
class FruitingNode;
class Lint;
class Seed;

// A fruiting site's fruit: a square, then a flower, a green boll and an open boll. Its stage is a
// real whose integer part is the fruit stage code (FruitStage). Every fruit is also in the plant's
// fruits list.
class Fruit : public Organ {
    // Tests set the state a case needs through this class.
    friend class PlantTestAccess;

public:
    // A fruit of this dry weight (g) or more stops growing.
    static constexpr double kFullWeight = 6.0;

    explicit Fruit(FruitingNode& node);
    ~Fruit() override;

    void shed() override;
    void actualGrowth() override;
    void develop() override;
    void potentialGrowth() override;

    // Moves the fruit to a stage value (its integer part is the FruitStage).
    void setStage(double stage) { state_.stage = stage; }
    // Carbon needed per unit of new fruit dry matter: protein, and oil from the second day on.
    double fruitCarbonCost() const;

    bool hasBurr() const { return parts_.hasBurr; }
    bool hasFlowered() const { return state_.flowered; }
    bool hasLint() const { return parts_.hasLint; }
    bool hasSeed() const { return parts_.hasSeed; }
    Burr& burr() const { return *parts_.burr; }
    double fruitGrowthFactor() const { return fruitGrowthFactor_; }
    double bollAge() const { return state_.bollAge; } // days since flowering
    double shortfallDays() const { return state_.shortfallDays; }
    double stage() const { return state_.stage; } // integer part: the FruitStage
    FruitStage stageCode() const { return fruitStageOf(state_.stage); }
    double shortfall() const { return state_.shortfall; }
    double potentialGrowthToday() const { return potentialGrowthToday_; }
    Lint& lint() const { return *parts_.lint; }
    FruitingNode& node() const { return *node_; }
    Seed& seed() const { return *parts_.seed; }

private:
    // The boll falls: its node no longer holds it and it needs nothing more.
    void shedBoll();

    // The fruit's own parts, owned.
    struct Parts {
        bool hasBurr = false;
        bool hasLint = false;
        bool hasSeed = false;
        std::unique_ptr<Burr> burr;
        std::unique_ptr<Lint> lint;
        std::unique_ptr<Seed> seed;
    };
    // Carried from day to day.
    struct State {
        bool flowered = false;
        double bollAge = 0.0;       // days since flowering
        double shortfallDays = 0.0; // days in a row with growth short of the potential
        double stage = stageStart(FruitStage::Square); // integer part: the FruitStage
        double shortfall = 0.0;                        // g, cumulative potential less dry weight
    };

    double fruitGrowthFactor_; // the cultivar's, dimensionless, read once
    State state_;
    double potentialGrowthToday_ = 0.0; // g per day, the day's rate
    Parts parts_;
    FruitingNode* node_; // not owned
};

} // namespace tavo
