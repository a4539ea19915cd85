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

    double actualNetPhotosynthesis() const { return actualNetPhotosynthesis_; }
    double actualTranspiration() const { return actualTranspiration_; }
    double hedgerowLightInterception() const { return hedgerowLightInterception_; }
    double albedo() const { return albedo_; }
    double canopyConductance() const { return canopyConductance_; }
    double extinctionCoefficient() const { return extinctionCoefficient_; }
    double lightUseEfficiency() const { return lightUseEfficiency_; }
    double hedgerowLeafAreaIndex() const { return hedgerowLeafAreaIndex_; }
    double guardCellWaterPotential() const { return guardCellWaterPotential_; }
    double previousNetPhotosynthesis() const { return previousNetPhotosynthesis_; }
    double previousPotentialTranspiration() const { return previousPotentialTranspiration_; }
    double leafAreaIndexOfRow() const { return leafAreaIndexOfRow_; }
    double osmoticReference() const { return osmoticReference_; }
    double leafOsmoticPotential() const { return leafOsmoticPotential_; }
    double reflectionShare() const { return reflectionShare_; }
    double leafTurgor() const { return leafTurgor_; }
    double leafWaterPotential() const { return leafWaterPotential_; }
    double maintenanceRespiration() const { return maintenanceRespiration_; }
    double grossPhotosynthesis() const { return grossPhotosynthesis_; }
    double photosynthesisFactor() const { return photosynthesisFactor_; }
    double potentialTranspiration() const { return potentialTranspiration_; }
    double groundLightInterception() const { return groundLightInterception_; }
    double turgorLimitedHours() const { return turgorLimitedHours_; }
    double interceptedRadiation() const { return interceptedRadiation_; }
    double waterTranspired() const { return waterTranspired_; }
    double senescenceFactor() const { return senescenceFactor_; }
    double stomatalConductance() const { return stomatalConductance_; }
    double stomatalSensitivityFactor() const { return stomatalSensitivityFactor_; }
    double waterTranspiredToday() const { return waterTranspiredToday_; }
    double waterTakenUpToday() const { return waterTakenUpToday_; }
    double potentialTranspirationToday() const { return potentialTranspirationToday_; }
    double leafResponseSlope() const { return leafResponseSlope_; }
    double leafResponseCurvature() const { return leafResponseCurvature_; }
    double waterSupplyDemand() const { return waterSupplyDemand_; }
    int leavesInLight() const { return leavesInLight_; }
    bool sensitivitySetToday() const { return sensitivitySetToday_; }

    Plant& plant() const { return *plant_; }

private:
    // Nitrogen factor of photosynthesis from the plant's vegetative nitrogen stress.
    double nitrogenFactor() const;

    double actualNetPhotosynthesis_ = 0.0;
    double actualTranspiration_ = 0.0;
    double hedgerowLightInterception_ = 0.0;
    double albedo_ = 0.23;
    double canopyConductance_ = 0.0; // per hour
    double extinctionCoefficient_ = 1.06;
    double lightUseEfficiency_ = 0.0; // per hour
    double hedgerowLeafAreaIndex_ = 0.0;
    double guardCellWaterPotential_ = 0.0;
    double previousNetPhotosynthesis_ = 0.0;
    double previousPotentialTranspiration_ = 0.0;
    double leafAreaIndexOfRow_ = 0.0;
    double osmoticReference_ = -8.5;
    double leafOsmoticPotential_ = -8.5;
    double reflectionShare_ = 0.15;
    double leafTurgor_ = 0.0;
    double leafWaterPotential_ = -2.0;
    double maintenanceRespiration_ = 0.0;
    double grossPhotosynthesis_ = 0.0;
    double photosynthesisFactor_;
    double potentialTranspiration_ = 0.0;
    double groundLightInterception_ = 0.0;
    double turgorLimitedHours_ = 0.0;   // weighted hours of the day
    double interceptedRadiation_ = 0.0; // season sum
    double waterTranspired_ = 0.0;      // season sum
    double senescenceFactor_ = 1.0;
    double stomatalConductance_ = 0.0;
    double stomatalSensitivityFactor_ = 10.5;
    double waterTranspiredToday_ = 0.0;
    double waterTakenUpToday_ = 0.0;
    double potentialTranspirationToday_ = 0.0;
    double leafResponseSlope_ = 0.00035;
    double leafResponseCurvature_ = 0.055;
    double waterSupplyDemand_ = 0.0;
    int leavesInLight_ = 1;
    bool sensitivitySetToday_ = false;
    std::unique_ptr<Respiration> respiration_;
    std::unique_ptr<Photosynthesis> photosynthesis_;
    Plant* plant_; // not owned
    std::unique_ptr<Transpiration> transpiration_;
};

} // namespace tavo
