#pragma once

#include <memory>
#include <vector>

namespace tavo {

class Allocation;
class Clock;
class Cultivar;
class Development;
class Fruit;
class Leaf;
class LeafPhysiology;
class MainStem;
class Simulation;
class Taproot;
class Weather;

// The one cotton plant of the run. It keeps the plant-level budgets (carbon pool, nitrogen,
// organ weights by kind, fruit counts by stage, growth regulator), owns the process objects and
// the organ tree, and runs their hourly and daily steps in a fixed order. All quantities are per
// plant; weights are dry weights in grams.
class Plant {
    // Tests set the state a case needs through this class.
    friend class PlantTestAccess;

public:
    // Reads the cultivar file, builds the first main-stem node and takes the census once.
    explicit Plant(Simulation& simulation);
    ~Plant();
    Plant(const Plant&) = delete;
    Plant& operator=(const Plant&) = delete;

    // The crop emerges: its age since emergence starts at the given value (days).
    void emerge(double daysAfterEmergence);
    void hourlyStep();
    void dailyStep();
    // Clears the daily sums, after the daily reports.
    void endOfDay();

    // Counts and weighs the fruits by stage and the organs by kind.
    void census();
    // The day's growth-regulator or defoliant spray, by material and method code.
    void applyGrowthRegulator(char material, char method, double amountPerPlant);
    // Dilutes the mepiquat chloride held by the plant in the plant's weight.
    void diluteGrowthRegulator();

    // Every leaf and every fruit of the plant, in order of creation; the organ tree owns them.
    void registerLeaf(Leaf& leaf) { leaves_.push_back(&leaf); }
    void registerFruit(Fruit& fruit) { fruits_.push_back(&fruit); }
    const std::vector<Leaf*>& leaves() const { return leaves_; }
    const std::vector<Fruit*>& fruits() const { return fruits_; }

    void setFirstSquareDay(int dayOfYear) { firstSquareDay_ = dayOfYear; }
    void setFirstFlowerDay(int dayOfYear) { firstFlowerDay_ = dayOfYear; }
    void setTaprootDemandFactor(double factor) { taprootDemandFactor_ = factor; }

    // Lint yield, bales per acre.
    double yield() const;
    double plantHeight() const; // cm
    double leafArea() const;    // cm2
    int mainStemNodes() const;
    int vegetativeBranchNodes() const;
    int fruitingNodes() const;
    int leafCount() const;

    Simulation& simulation() const { return *simulation_; }
    const Clock& clock() const;
    const Weather& weather() const;

    Allocation& allocation() const { return *allocation_; }
    LeafPhysiology& leafPhysiology() const { return *leafPhysiology_; }
    const Cultivar& cultivar() const { return *cultivar_; }
    Development& development() const { return *development_; }
    MainStem& mainStem() const { return *mainStem_; }
    Taproot& taproot() const { return *taproot_; }

    bool reserveSwitch() const { return reserveSwitch_; }
    bool growthRegulatorPresent() const { return growthRegulatorPresent_; }
    double shootWeight() const { return shootWeight_; }
    double shedBollWeight() const { return shedBollWeight_; }
    double shedSquareWeight() const { return shedSquareWeight_; }
    double daysAfterEmergence() const { return daysAfterEmergence_; }
    double carbonFixedToday() const { return carbonFixedToday_; }
    double carbonPool() const { return carbonPool_; }
    double carbonPoolCapacity() const { return carbonPoolCapacity_; }
    double carbonReleasedToday() const { return carbonReleasedToday_; }
    double carbonSurplusToday() const { return carbonSurplusToday_; }
    double carbonForGrowthThisHour() const { return carbonForGrowthThisHour_; }
    double nitrogenShortfallThisHour() const { return nitrogenShortfallThisHour_; }
    double expansionFactor() const { return expansionFactor_; }
    double flowerWeight() const { return flowerWeight_; }
    double fruitWeight() const { return fruitWeight_; }
    double fruitNitrogen() const { return fruitNitrogen_; }
    double shedFruitWeight() const { return shedFruitWeight_; }
    double shedFruitWeightToday() const { return shedFruitWeightToday_; }
    double shedFruitWeightYesterday() const { return shedFruitWeightYesterday_; }
    double lintPercentage() const { return lintPercentage_; }
    double greenBollWeight() const { return greenBollWeight_; }
    double initialNitrogenPool() const { return initialNitrogenPool_; }
    double internodeWeight() const { return internodeWeight_; }
    double leafBladeWeight() const { return leafBladeWeight_; }
    double shedLeafWeight() const { return shedLeafWeight_; }
    double shedLeafWeightToday() const { return shedLeafWeightToday_; }
    double mepiquatChlorideConcentration() const { return mepiquatChlorideConcentration_; }
    double mepiquatChlorideAmount() const { return mepiquatChlorideAmount_; }
    double nitrogenAvailableThisHour() const { return nitrogenAvailableThisHour_; }
    double nitrogenLostByAbscission() const { return nitrogenLostByAbscission_; }
    double nitrogenPool() const { return nitrogenPool_; }
    double nitrogenAvailableToday() const { return nitrogenAvailableToday_; }
    double nitrogenPerUnitCarbon() const { return nitrogenPerUnitCarbon_; }
    double nitrogenUptakeToday() const { return nitrogenUptakeToday_; }
    double potentialNetPhotosynthesis() const { return potentialNetPhotosynthesis_; }
    double openBollWeight() const { return openBollWeight_; }
    double petioleWeight() const { return petioleWeight_; }
    double nitrogenNeededThisHour() const { return nitrogenNeededThisHour_; }
    double squareWeight() const { return squareWeight_; }
    double taprootDemandFactor() const { return taprootDemandFactor_; }
    double actualPhotosynthesisSum() const { return actualPhotosynthesisSum_; }
    double potentialPhotosynthesisSum() const { return potentialPhotosynthesisSum_; }
    double nitrogenTakenUpInTotal() const { return nitrogenTakenUpInTotal_; }
    double vegetativeNitrogen() const { return vegetativeNitrogen_; }
    double vegetativeNitrogenDeficit() const { return vegetativeNitrogenDeficit_; }
    double vegetativeNitrogenStress() const { return vegetativeNitrogenStress_; }
    double vegetativeNitrogenFloor() const { return vegetativeNitrogenFloor_; }
    double mobilisableVegetativeNitrogen() const { return mobilisableVegetativeNitrogen_; }
    int firstFlowerDay() const { return firstFlowerDay_; }
    int firstSquareDay() const { return firstSquareDay_; }
    int totalBolls() const { return totalBolls_; }
    int totalFlowers() const { return totalFlowers_; }
    int shedBolls() const { return shedBolls_; }
    int shedSquares() const { return shedSquares_; }
    int greenBolls() const { return greenBolls_; }
    int openBolls() const { return openBolls_; }
    int squares() const { return squares_; }

    // One hour of the carbon pool: what it releases for growth, what it holds afterwards and
    // what overflowed its capacity, all g per plant.
    struct CarbonPoolHour {
        double growth;
        double pool;
        double surplus;
    };
    // The hour's carbon fixed (negative at night) entering a pool of the given content and
    // capacity over a step of timeStep hours.
    static CarbonPoolHour carbonPoolHour(double pool, double capacity, double fixed,
                                         double timeStep);

private:
    // The carbon fixed this hour enters the pool and part of the pool is released for growth.
    void updateCarbonPool();
    // The hour's nitrogen uptake, need and shortfall.
    void updateHourlyNitrogen();
    // The vegetative nitrogen status after the day's allocation.
    void updateVegetativeNitrogen();

    std::unique_ptr<Allocation> allocation_;
    bool reserveSwitch_ = false;
    bool growthRegulatorPresent_ = false;
    std::vector<Leaf*> leaves_;  // not owning
    std::vector<Fruit*> fruits_; // not owning
    std::unique_ptr<LeafPhysiology> leafPhysiology_;
    std::unique_ptr<Cultivar> cultivar_;
    std::unique_ptr<Development> development_;
    double shootWeight_ = 0.0;
    double shedBollWeight_ = 0.0;
    double shedSquareWeight_ = 0.0;
    double daysAfterEmergence_ = 0.0; // days
    double carbonFixedToday_ = 0.0;
    double carbonPool_ = 0.0;
    double carbonPoolCapacity_ = 0.0;
    double carbonReleasedToday_ = 0.0;
    double carbonSurplusToday_ = 0.0;
    double carbonForGrowthThisHour_ = 0.0;
    double nitrogenShortfallThisHour_ = 0.0;
    double expansionFactor_ = 1.0;
    double flowerWeight_ = 0.0;
    double fruitWeight_ = 0.0;
    double fruitNitrogen_ = 0.0;
    double shedFruitWeight_ = 0.0;
    double shedFruitWeightToday_ = 0.0;
    double shedFruitWeightYesterday_ = 0.0;
    double lintPercentage_ = 29.0;
    double greenBollWeight_ = 0.0;
    double initialNitrogenPool_ = 0.0;
    double internodeWeight_ = 0.0;
    double leafBladeWeight_ = 0.0;
    double shedLeafWeight_ = 0.0;
    double shedLeafWeightToday_ = 0.0;
    double mepiquatChlorideConcentration_ = 0.0; // per unit plant weight
    double mepiquatChlorideAmount_ = 0.0;
    double nitrogenAvailableThisHour_ = 0.0;
    double nitrogenLostByAbscission_ = 0.0;
    double nitrogenPool_ = 0.0;
    double nitrogenAvailableToday_ = 0.0;
    double nitrogenPerUnitCarbon_ = 0.03;
    double nitrogenUptakeToday_ = 0.0;
    double potentialNetPhotosynthesis_ = 0.0;
    double openBollWeight_ = 0.0;
    double petioleWeight_ = 0.0;
    double nitrogenNeededThisHour_ = 0.0;
    double squareWeight_ = 0.0;
    double taprootDemandFactor_ = 0.0;
    double actualPhotosynthesisSum_ = 0.0;
    double potentialPhotosynthesisSum_ = 0.0;
    double nitrogenTakenUpInTotal_ = 0.0;
    double vegetativeNitrogen_ = 0.0025;
    double vegetativeNitrogenDeficit_ = 0.0;
    double vegetativeNitrogenStress_ = 1.0;
    double vegetativeNitrogenFloor_ = 0.0025;
    double mobilisableVegetativeNitrogen_ = 0.0;
    int firstFlowerDay_ = 0;
    int firstSquareDay_ = 0;
    int totalBolls_ = 0;
    int totalFlowers_ = 0;
    int shedBolls_ = 0;
    int shedSquares_ = 0;
    int greenBolls_ = 0;
    int openBolls_ = 0;
    int squares_ = 0;
    std::unique_ptr<MainStem> mainStem_;
    Simulation* simulation_; // not owned
    std::unique_ptr<Taproot> taproot_;
};

} // namespace tavo
