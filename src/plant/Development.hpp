#pragma once

#include "plant/PlantProcess.hpp"

namespace tavo {

// The plant's daily development rates and its pre-fruiting clock.
class Development : public PlantProcess {
    // Tests set the state a case needs through this class.
    friend class PlantTestAccess;

public:
    explicit Development(Plant& plant);

    // Today's rates, before the organ tree develops.
    void updateRates();
    // Advances the pre-fruiting clock; when it reaches 1 fruiting starts and the plant's first
    // square day is today.
    void advancePreFruitingClock(double increment);

    bool fruitingStarted() const { return fruitingStarted_; }
    bool firstFlowerSeen() const { return firstFlowerSeen_; }
    double preFruitingClock() const { return preFruitingClock_; } // 0 to 1
    double preFruitingRateFactor() const { return preFruitingRateFactor_; }
    double branchNodeRateFactor() const { return branchNodeRateFactor_; }
    double bollRate() const { return bollRate_; }                 // per day
    double branchNodeRate() const { return branchNodeRate_; }     // node progress per day
    double squareRate() const { return squareRate_; }             // per day
    double mainStemNodeRate() const { return mainStemNodeRate_; } // node progress per day
    double nitrogenFactor() const { return nitrogenFactor_; }
    double greenBolls() const { return greenBolls_; }
    double mainStemNodeRateFactor() const { return mainStemNodeRateFactor_; }
    double vegetativeSupplyRatio() const { return vegetativeSupplyRatio_; }
    double temperature() const { return temperature_; } // degrees C, the day's mean

private:
    bool fruitingStarted_ = false;
    bool firstFlowerSeen_ = false;
    double preFruitingClock_ = 0.0;
    double preFruitingRateFactor_;
    double branchNodeRateFactor_;
    double bollRate_ = 0.0;
    double branchNodeRate_ = 0.0;
    double squareRate_ = 0.0;
    double mainStemNodeRate_ = 0.0;
    double nitrogenFactor_ = 0.0;
    double greenBolls_ = 0.0;
    double mainStemNodeRateFactor_;
    double vegetativeSupplyRatio_ = 0.0;
    double temperature_ = 0.0; // degrees C
};

} // namespace tavo
