#pragma once

#include <memory>
#include <vector>

namespace tavo {

class CropParameters;

class Allocation;
class Clock;
class Cultivar;
class Development;
class Fruit;
class Leaf;
class LeafPhysiology;
class MainStem;
class PlantEnvironment;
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
    // Builds the first main-stem node of the cultivar and takes the census once; the
    // environment answers the plant's questions every step.
    Plant(PlantEnvironment& environment, Cultivar cultivar);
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

    void setFirstSquareDay(int dayOfYear) { state_.firstSquareDay = dayOfYear; }
    void setFirstFlowerDay(int dayOfYear) { state_.firstFlowerDay = dayOfYear; }
    void setTaprootDemandFactor(double factor) { state_.taprootDemandFactor = factor; }

    // Lint yield, bales per acre.
    double yield() const;
    double plantHeight() const; // cm
    double leafArea() const;    // cm2
    int mainStemNodes() const;
    int vegetativeBranchNodes() const;
    int fruitingNodes() const;
    int leafCount() const;

    PlantEnvironment& environment() const { return *environment_; }
    const Clock& clock() const;
    const Weather& weather() const;

    Allocation& allocation() const { return *allocation_; }
    LeafPhysiology& leafPhysiology() const { return *leafPhysiology_; }
    const Cultivar& cultivar() const { return *cultivar_; }
    Development& development() const { return *development_; }
    MainStem& mainStem() const { return *mainStem_; }
    Taproot& taproot() const { return *taproot_; }

    bool reserveSwitch() const { return reserveSwitch_; }

    // State (State).
    double daysAfterEmergence() const { return state_.daysAfterEmergence; }
    double carbonPool() const { return state_.carbonPool; }
    double carbonPoolCapacity() const { return state_.carbonPoolCapacity; }
    double nitrogenPool() const { return state_.nitrogenPool; }
    double initialNitrogenPool() const { return state_.initialNitrogenPool; }
    double nitrogenPerUnitCarbon() const { return state_.nitrogenPerUnitCarbon; }
    double fruitNitrogen() const { return state_.fruitNitrogen; }
    double vegetativeNitrogen() const { return state_.vegetativeNitrogen; }
    // Nitrogen held by the roots apart from the vegetative tissue (g; 0 unless the crop keeps
    // the roots out of the shoot's stress).
    double rootNitrogen() const { return state_.rootNitrogen; }
    // The crop's constants (the cultivar's crop file, else the model's own).
    const CropParameters& crop() const;
    double vegetativeNitrogenDeficit() const { return state_.vegetativeNitrogenDeficit; }
    double vegetativeNitrogenStress() const { return state_.vegetativeNitrogenStress; }
    double vegetativeNitrogenFloor() const { return state_.vegetativeNitrogenFloor; }
    double mobilisableVegetativeNitrogen() const { return state_.mobilisableVegetativeNitrogen; }
    double nitrogenLostByAbscission() const { return state_.nitrogenLostByAbscission; }
    double nitrogenTakenUpInTotal() const { return state_.nitrogenTakenUpInTotal; }
    double expansionFactor() const { return state_.expansionFactor; }
    double lintPercentage() const { return state_.lintPercentage; }
    bool growthRegulatorPresent() const { return state_.growthRegulatorPresent; }
    double mepiquatChlorideAmount() const { return state_.mepiquatChlorideAmount; }
    double mepiquatChlorideConcentration() const { return state_.mepiquatChlorideConcentration; }
    double taprootDemandFactor() const { return state_.taprootDemandFactor; }
    int firstSquareDay() const { return state_.firstSquareDay; }
    int firstFlowerDay() const { return state_.firstFlowerDay; }

    // The hour's values (HourValues).
    double potentialNetPhotosynthesis() const { return hour_.potentialNetPhotosynthesis; }
    double carbonForGrowthThisHour() const { return hour_.carbonForGrowthThisHour; }
    double nitrogenAvailableThisHour() const { return hour_.nitrogenAvailableThisHour; }
    double nitrogenNeededThisHour() const { return hour_.nitrogenNeededThisHour; }
    double nitrogenShortfallThisHour() const { return hour_.nitrogenShortfallThisHour; }
    double nitrogenAvailableToday() const { return hour_.nitrogenAvailableToday; }

    // Daily sums (DailySums).
    double potentialPhotosynthesisSum() const { return today_.potentialPhotosynthesisSum; }
    double actualPhotosynthesisSum() const { return today_.actualPhotosynthesisSum; }
    double carbonFixedToday() const { return today_.carbonFixedToday; }
    double carbonSurplusToday() const { return today_.carbonSurplusToday; }
    double carbonReleasedToday() const { return today_.carbonReleasedToday; }
    double nitrogenUptakeToday() const { return today_.nitrogenUptakeToday; }

    // Census (Census).
    int squares() const { return census_.squares; }
    int totalFlowers() const { return census_.totalFlowers; }
    int greenBolls() const { return census_.greenBolls; }
    int openBolls() const { return census_.openBolls; }
    int shedSquares() const { return census_.shedSquares; }
    int shedBolls() const { return census_.shedBolls; }
    int totalBolls() const { return census_.totalBolls; }
    double squareWeight() const { return census_.squareWeight; }
    double flowerWeight() const { return census_.flowerWeight; }
    double greenBollWeight() const { return census_.greenBollWeight; }
    double openBollWeight() const { return census_.openBollWeight; }
    double shedSquareWeight() const { return census_.shedSquareWeight; }
    double shedBollWeight() const { return census_.shedBollWeight; }
    double fruitWeight() const { return census_.fruitWeight; }
    double shedFruitWeight() const { return census_.shedFruitWeight; }
    double leafBladeWeight() const { return census_.leafBladeWeight; }
    double petioleWeight() const { return census_.petioleWeight; }
    double internodeWeight() const { return census_.internodeWeight; }
    double shootWeight() const { return census_.shootWeight; }
    double shedFruitWeightToday() const { return census_.shedFruitWeightToday; }
    double shedFruitWeightYesterday() const { return census_.shedFruitWeightYesterday; }
    double shedLeafWeight() const { return census_.shedLeafWeight; }
    double shedLeafWeightToday() const { return census_.shedLeafWeightToday; }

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

    // What the plant carries from hour to hour and day to day. Carbon, nitrogen and weights are g
    // per plant.
    struct State {
        double daysAfterEmergence = 0.0;            // days
        double carbonPool = 0.0;                    // g
        double carbonPoolCapacity = 0.0;            // g, set every hour from the leaf weight
        double nitrogenPool = 0.0;                  // g
        double initialNitrogenPool = 0.0;           // g
        double nitrogenPerUnitCarbon = 0.03;        // g N per g carbon, set once a day
        double fruitNitrogen = 0.0;                 // g
        double vegetativeNitrogen = 0.0025;         // g
        double vegetativeNitrogenDeficit = 0.0;     // g, the tissue's capacity not filled
        double vegetativeNitrogenStress = 1.0;      // 0 to 1, content over capacity
        double vegetativeNitrogenFloor = 0.0025;    // g, what the tissue keeps
        double mobilisableVegetativeNitrogen = 0.0; // g, content above the floor
        double nitrogenLostByAbscission = 0.0;      // g, season sum
        double rootNitrogen = 0.0;                  // g, roots kept out of the shoot's stress
        double nitrogenTakenUpInTotal = 0.0;        // g, season sum
        double expansionFactor = 1.0;               // 0 to 1, the day's turgor limit on growth
        double lintPercentage = 29.0;               // % of the open boll weight
        bool growthRegulatorPresent = false;
        double mepiquatChlorideAmount = 0.0;        // g
        double mepiquatChlorideConcentration = 0.0; // g per g of plant weight
        double taprootDemandFactor = 0.0;
        int firstSquareDay = 0; // day of year, 0 until the first square
        int firstFlowerDay = 0; // day of year, 0 until the first flower
    };
    // The hour's carbon and nitrogen balance (g per plant), recomputed every hour.
    struct HourValues {
        double potentialNetPhotosynthesis = 0.0; // the canopy's gross less maintenance
        double carbonForGrowthThisHour = 0.0;    // g
        double nitrogenAvailableThisHour = 0.0;  // g, carried from hour to hour, re-based daily
        double nitrogenNeededThisHour = 0.0;     // g
        double nitrogenShortfallThisHour = 0.0;  // g, need above what is available
        double nitrogenAvailableToday = 0.0;     // g, the day's uptake so far, pool and mobilisable
    };
    // Sums over the day's hours, cleared by endOfDay.
    struct DailySums {
        double potentialPhotosynthesisSum = 0.0; // sum of timeStep x rate x 60
        double actualPhotosynthesisSum = 0.0;    // sum of timeStep x rate x 60
        double carbonFixedToday = 0.0;           // g
        double carbonSurplusToday = 0.0;         // g, what overflowed the pool
        double carbonReleasedToday = 0.0;        // g, what the pool gave for growth
        double nitrogenUptakeToday = 0.0;        // g
    };
    // Fruits by stage and organs by kind, as the last census found them (weights in g).
    struct Census {
        int squares = 0;
        int totalFlowers = 0;
        int greenBolls = 0;
        int openBolls = 0;
        int shedSquares = 0;
        int shedBolls = 0;
        int totalBolls = 0; // green and open
        double squareWeight = 0.0;
        double flowerWeight = 0.0;
        double greenBollWeight = 0.0;
        double openBollWeight = 0.0;
        double shedSquareWeight = 0.0;
        double shedBollWeight = 0.0;
        double fruitWeight = 0.0;     // squares, flowers, green and open bolls
        double shedFruitWeight = 0.0; // shed squares and bolls
        double leafBladeWeight = 0.0;
        double petioleWeight = 0.0;
        double internodeWeight = 0.0;
        double shootWeight = 0.0; // internodes, petioles, leaf blades and fruits
        double shedFruitWeightToday = 0.0;
        double shedFruitWeightYesterday = 0.0;
        double shedLeafWeight = 0.0;
        double shedLeafWeightToday = 0.0;
    };

    PlantEnvironment* environment_; // not owned
    bool reserveSwitch_ = false;    // the cultivar's reserve switch
    std::unique_ptr<Cultivar> cultivar_;
    std::unique_ptr<MainStem> mainStem_;
    std::unique_ptr<Taproot> taproot_;
    std::unique_ptr<Development> development_;
    std::unique_ptr<Allocation> allocation_;
    std::unique_ptr<LeafPhysiology> leafPhysiology_;
    std::vector<Leaf*> leaves_;  // not owning
    std::vector<Fruit*> fruits_; // not owning

    State state_;
    HourValues hour_;
    DailySums today_;
    Census census_;
};

} // namespace tavo
