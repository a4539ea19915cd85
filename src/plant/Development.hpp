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

    bool fruitingStarted() const { return state_.fruitingStarted; }
    bool firstFlowerSeen() const { return state_.firstFlowerSeen; }
    double preFruitingClock() const { return state_.preFruitingClock; } // 0 to 1
    double preFruitingRateFactor() const { return parameters_.preFruitingRateFactor; }
    double branchNodeRateFactor() const { return parameters_.branchNodeRateFactor; }
    double bollRate() const { return rates_.bollRate; }                 // per day
    double branchNodeRate() const { return rates_.branchNodeRate; }     // node progress per day
    double squareRate() const { return rates_.squareRate; }             // per day
    double mainStemNodeRate() const { return rates_.mainStemNodeRate; } // node progress per day
    double nitrogenFactor() const { return rates_.nitrogenFactor; }
    double greenBolls() const { return rates_.greenBolls; }
    double mainStemNodeRateFactor() const { return parameters_.mainStemNodeRateFactor; }
    double vegetativeSupplyRatio() const { return rates_.vegetativeSupplyRatio; }
    double temperature() const { return rates_.temperature; } // degrees C, the day's mean

private:
    // The cultivar's factors, read once.
    struct Parameters {
        double preFruitingRateFactor;  // dimensionless
        double branchNodeRateFactor;   // dimensionless
        double mainStemNodeRateFactor; // dimensionless
    };
    // Carried from day to day.
    struct State {
        bool fruitingStarted = false;
        bool firstFlowerSeen = false;
        double preFruitingClock = 0.0; // 0 to 1
    };
    // The day's rates and the inputs they were computed from.
    struct Rates {
        double bollRate = 0.0;              // stage progress per day
        double branchNodeRate = 0.0;        // node progress per day
        double squareRate = 0.0;            // stage progress per day
        double mainStemNodeRate = 0.0;      // node progress per day
        double nitrogenFactor = 0.0;        // dimensionless
        double greenBolls = 0.0;            // per plant
        double vegetativeSupplyRatio = 0.0; // dimensionless
        double temperature = 0.0;           // degrees C
    };

    Parameters parameters_;
    State state_;
    Rates rates_;
};

} // namespace tavo
