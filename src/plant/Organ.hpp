#pragma once

namespace tavo {

class Clock;
class Plant;
class Weather;

// Kind codes of the organ classes.
enum OrganKind : int {
    kBurrKind = 0,
    kFruitingBranchKind = 8,
    kFruitingNodeKind = 9,
    kFruitKind = 10,
    kInternodeKind = 12,
    kLeafKind = 14,
    kLeafBladeKind = 15,
    kLintKind = 16,
    kMainStemKind = 17,
    kPetioleKind = 24,
    kSeedKind = 29,
    kAxisKind = 35,
    kVegetativeBranchKind = 38,
    kStemNodeKind = 39,
};

// Base of every part of the plant's organ tree. Its virtual operations carry the daily processes
// down the tree and the environment (weather, plant, clock) up from the main stem.
class Organ {
    // Tests set the state a case needs through this class.
    friend class PlantTestAccess;

public:
    Organ(int kind, Organ* parent);
    Organ(const Organ&) = delete;
    Organ& operator=(const Organ&) = delete;
    virtual ~Organ() = default;

    virtual void shed();
    virtual void actualGrowth();
    virtual void develop();
    virtual double dryWeight() const;
    virtual const Weather& weather() const;
    virtual Plant& plant() const;
    virtual const Clock& clock() const;
    virtual void potentialGrowth();

    // Carbon needed per unit of new dry matter holding nitrogenPercent % nitrogen.
    static double carbonCost(double nitrogenPercent);
    // The common growth curve of relative age x (0 to 1).
    static double growthSigmoid(double x);

    bool isShed() const { return shed_; }
    bool isTip() const { return tip_; }
    bool isGrowing() const { return growing_; }
    int kind() const { return kind_; }
    double age() const { return age_; } // days
    double carbonDemand() const { return carbonDemand_; }
    double nodeProgress() const { return nodeProgress_; }
    double nitrogenDemand() const { return nitrogenDemand_; }
    double cumulativePotential() const { return cumulativePotential_; }
    double supplyRatio() const { return supplyRatio_; }

    void setNodeProgress(double progress) { nodeProgress_ = progress; }
    void setSupplyRatio(double ratio) { supplyRatio_ = ratio; }
    void setDemands(double carbon, double nitrogen) {
        carbonDemand_ = carbon;
        nitrogenDemand_ = nitrogen;
    }

protected:
    Organ* parentOrgan() const { return parent_; }
    // Carbon and nitrogen needed for a potential growth at a carbon cost per unit weight and a
    // nitrogen percentage of the new dry matter.
    void setDemandsForGrowth(double growth, double cost, double nitrogenPercent) {
        carbonDemand_ = cost * growth;
        nitrogenDemand_ = nitrogenPercent * growth / 100.0;
    }

    bool shed_ = false;
    bool tip_ = true;
    bool growing_ = true;
    int kind_;
    double age_ = 0.0; // days
    double carbonDemand_ = 0.0;
    double nodeProgress_ = 0.0;
    double dryWeight_ = 0.0; // g per plant
    double nitrogenDemand_ = 0.0;
    double cumulativePotential_ = 0.0;
    double supplyRatio_ = 0.0;

private:
    Organ* parent_; // not owned; null for the main stem, whose parent is the plant
};

} // namespace tavo
