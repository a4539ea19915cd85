#pragma once

#include <memory>

namespace tavo {

class Photosynthesis;
class Plant;
class Respiration;
class Transpiration;

// The canopy's hourly physiology: light interception, photosynthesis, respiration, stomata,
// transpiration and leaf water status, the carbon balances of the lower leaves, and the daily
// leaf window, defoliation and senescence.
class LeafPhysiology {
    // Tests set the state a case needs through this class.
    friend class PlantTestAccess;

public:
    explicit LeafPhysiology(Plant& plant);
    ~LeafPhysiology();
    LeafPhysiology(const LeafPhysiology&) = delete;
    LeafPhysiology& operator=(const LeafPhysiology&) = delete;

    // Hourly, in the plant's order.
    void updatePotentialTranspiration();
    // Interception, gross photosynthesis and maintenance respiration.
    void updateCanopyPhotosynthesis();
    void updateStomatalConductance();
    void updateActualTranspiration();
    void updateActualPhotosynthesis();
    // Leaf water potentials, turgor and the turgor-limited hours.
    void updateLeafWater();
    void updateLeafCarbonBalances();
    void addSeasonSums();
    // Daily.
    void defoliate();
    void updateLeavesInLight();
    void updateSenescence();
    void endOfDay();

    // Whether guard cells at this water potential (bar) stand at or below -15 bar, where the
    // leaf loses the transpiration it cannot meet. An uptake that just meets the transpiration
    // gives -15 up to rounding, so a few ulps above -15 still count.
    static bool atWiltingPotential(double guardCellWaterPotential);

    // Turgor-limited hours of one step of timeStep hours at the given leaf turgor.
    static double turgorLimitedHoursOf(double turgor, double timeStep);

    // Share of the row's width the canopy covers: min(row spacing, height + 2) / row spacing.
    double canopyWidthFraction() const;

    double actualNetPhotosynthesis() const { return rates_.actualNetPhotosynthesis; }
    double actualTranspiration() const { return rates_.actualTranspiration; }
    double hedgerowLightInterception() const { return rates_.hedgerowLightInterception; }
    double albedo() const { return parameters_.albedo; }
    double canopyConductance() const { return rates_.canopyConductance; }
    double extinctionCoefficient() const { return parameters_.extinctionCoefficient; }
    double lightUseEfficiency() const { return rates_.lightUseEfficiency; }
    double hedgerowLeafAreaIndex() const { return rates_.hedgerowLeafAreaIndex; }
    double guardCellWaterPotential() const { return rates_.guardCellWaterPotential; }
    double previousNetPhotosynthesis() const { return state_.previousNetPhotosynthesis; }
    double previousPotentialTranspiration() const { return state_.previousPotentialTranspiration; }
    double leafAreaIndexOfRow() const { return rates_.leafAreaIndexOfRow; }
    double osmoticReference() const { return state_.osmoticReference; }
    double leafOsmoticPotential() const { return state_.leafOsmoticPotential; }
    double reflectionShare() const { return parameters_.reflectionShare; }
    double leafTurgor() const { return rates_.leafTurgor; }
    double leafWaterPotential() const { return state_.leafWaterPotential; }
    double maintenanceRespiration() const { return rates_.maintenanceRespiration; }
    double grossPhotosynthesis() const { return rates_.grossPhotosynthesis; }
    double photosynthesisFactor() const { return parameters_.photosynthesisFactor; }
    double potentialTranspiration() const { return rates_.potentialTranspiration; }
    double groundLightInterception() const { return rates_.groundLightInterception; }
    double turgorLimitedHours() const { return today_.turgorLimitedHours; }
    double interceptedRadiation() const { return state_.interceptedRadiation; }
    double waterTranspired() const { return state_.waterTranspired; }
    double senescenceFactor() const { return state_.senescenceFactor; }
    double stomatalConductance() const { return rates_.stomatalConductance; }
    double stomatalSensitivityFactor() const { return state_.stomatalSensitivityFactor; }
    double waterTranspiredToday() const { return today_.waterTranspiredToday; }
    double waterTakenUpToday() const { return today_.waterTakenUpToday; }
    double potentialTranspirationToday() const { return today_.potentialTranspirationToday; }
    double leafResponseSlope() const { return parameters_.leafResponseSlope; }
    double leafResponseCurvature() const { return parameters_.leafResponseCurvature; }
    double waterSupplyDemand() const { return rates_.waterSupplyDemand; }
    int leavesInLight() const { return state_.leavesInLight; }
    bool sensitivitySetToday() const { return today_.sensitivitySetToday; }

    Plant& plant() const { return *plant_; }

private:
    // Nitrogen factor of photosynthesis from the plant's vegetative nitrogen stress.
    double nitrogenFactor() const;

    // Fixed for the season: the cultivar's photosynthesis factor and the canopy's optics.
    struct Parameters {
        double photosynthesisFactor; // dimensionless
        // Photosynthesis against the vegetative nitrogen stress (both dimensionless).
        double photosynthesisNitrogenThreshold;
        double photosynthesisNitrogenSlope;
        double albedo = 0.23;                 // dimensionless
        double extinctionCoefficient = 1.06;  // per unit of leaf area index
        double reflectionShare = 0.15;        // dimensionless
        double leafResponseSlope = 0.00035;   // light response slope of a leaf
        double leafResponseCurvature = 0.055; // light response curvature of a leaf
    };
    // Carried from step to step and day to day.
    struct State {
        double stomatalSensitivityFactor = 10.5;
        double previousNetPhotosynthesis = 0.0;      // the previous step's
        double previousPotentialTranspiration = 0.0; // the previous step's
        double osmoticReference = -8.5;              // bar
        double leafOsmoticPotential = -8.5;          // bar
        double leafWaterPotential = -2.0;            // bar
        double senescenceFactor = 1.0;               // 0 to 1
        int leavesInLight = 1;                       // leaves evaluated from the top
        double interceptedRadiation = 0.0;           // season sum
        double waterTranspired = 0.0;                // season sum
    };
    // Sums of the day, cleared by endOfDay.
    struct DailySums {
        double turgorLimitedHours = 0.0; // weighted hours of the day
        bool sensitivitySetToday = false;
        double waterTranspiredToday = 0.0;
        double waterTakenUpToday = 0.0;
        double potentialTranspirationToday = 0.0;
    };
    // Rates of the hourly step.
    struct Rates {
        double actualNetPhotosynthesis = 0.0;
        double actualTranspiration = 0.0;
        double hedgerowLightInterception = 0.0; // 0 to 1
        double canopyConductance = 0.0;         // per hour
        double lightUseEfficiency = 0.0;        // per hour
        double hedgerowLeafAreaIndex = 0.0;     // dimensionless
        double guardCellWaterPotential = 0.0;   // bar
        double leafAreaIndexOfRow = 0.0;        // dimensionless
        double leafTurgor = 0.0;                // bar
        double maintenanceRespiration = 0.0;
        double grossPhotosynthesis = 0.0;
        double potentialTranspiration = 0.0;
        double groundLightInterception = 0.0; // 0 to 1
        double stomatalConductance = 0.0;
        double waterSupplyDemand = 0.0; // 0 to 1, the day so far
    };

    Parameters parameters_;
    State state_;
    DailySums today_;
    Rates rates_;
    std::unique_ptr<Respiration> respiration_;
    std::unique_ptr<Photosynthesis> photosynthesis_;
    Plant* plant_; // not owned
    std::unique_ptr<Transpiration> transpiration_;
};

} // namespace tavo
