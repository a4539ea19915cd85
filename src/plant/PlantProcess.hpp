#pragma once

namespace tavo {

class Plant;
class Weather;

// Base of the plant's process objects: they reach the weather through the plant.
class PlantProcess {
public:
    explicit PlantProcess(Plant& plant) : plant_(&plant) {}
    PlantProcess(const PlantProcess&) = delete;
    PlantProcess& operator=(const PlantProcess&) = delete;
    virtual ~PlantProcess() = default;

    virtual const Weather& weather() const;
    Plant& plant() const { return *plant_; }

private:
    Plant* plant_; // not owned
};

} // namespace tavo
