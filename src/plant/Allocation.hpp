#pragma once

#include "plant/PlantProcess.hpp"

namespace tavo {

// The daily division of the plant's carbon and nitrogen among its organs.
class Allocation : public PlantProcess {
public:
    explicit Allocation(Plant &plant);

    // The day's carbon and nitrogen allocation, after the organs' potential growth.
    void allocate();

    double carbonToPool() const { return carbonToPool_; }
    double rootCarbonForWater() const { return rootCarbonForWater_; }
    double rootCarbonForNitrogen() const { return rootCarbonForNitrogen_; }
    double vegetativeSupplyRatio() const { return vegetativeSupplyRatio_; }
    double nitrogenPerUnitCarbon() const { return nitrogenPerUnitCarbon_; }

private:
    double carbonToPool_ = 0.0;
    double rootCarbonForWater_ = 0.0;
    double rootCarbonForNitrogen_ = 0.0;
    double vegetativeSupplyRatio_ = 1.0;
    double nitrogenPerUnitCarbon_ = 0.03;
};

} // namespace tavo
