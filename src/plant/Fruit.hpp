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
    static constexpr double kNitrogenPercent = 3.25;
    // A fruit of this dry weight (g) or more stops growing.
    static constexpr double kFullWeight = 6.0;

    explicit Fruit(FruitingNode& node);
    ~Fruit() override;

    void shed() override;
    void actualGrowth() override;
    void develop() override;
    void potentialGrowth() override;

    // Moves the fruit to a stage value (its integer part is the FruitStage).
    void setStage(double stage) { stage_ = stage; }
    // Carbon needed per unit of new fruit dry matter: protein, and oil from the second day on.
    double fruitCarbonCost() const;

    bool hasBurr() const { return hasBurr_; }
    bool hasFlowered() const { return flowered_; }
    bool hasLint() const { return hasLint_; }
    bool hasSeed() const { return hasSeed_; }
    Burr& burr() const { return *burr_; }
    double fruitGrowthFactor() const { return fruitGrowthFactor_; }
    double bollAge() const { return bollAge_; } // days since flowering
    double shortfallDays() const { return shortfallDays_; }
    double stage() const { return stage_; } // integer part: the FruitStage
    FruitStage stageCode() const { return fruitStageOf(stage_); }
    double shortfall() const { return shortfall_; }
    double potentialGrowthToday() const { return potentialGrowthToday_; }
    Lint& lint() const { return *lint_; }
    FruitingNode& node() const { return *node_; }
    Seed& seed() const { return *seed_; }

private:
    // The boll falls: its node no longer holds it and it needs nothing more.
    void shedBoll();

    bool hasBurr_ = false;
    bool flowered_ = false;
    bool hasLint_ = false;
    bool hasSeed_ = false;
    std::unique_ptr<Burr> burr_;
    double fruitGrowthFactor_;
    double bollAge_ = 0.0;       // days
    double shortfallDays_ = 0.0; // days
    double stage_ = stageStart(FruitStage::Square);
    double shortfall_ = 0.0;
    double potentialGrowthToday_ = 0.0;
    std::unique_ptr<Lint> lint_;
    FruitingNode* node_; // not owned
    std::unique_ptr<Seed> seed_;
};

} // namespace tavo
