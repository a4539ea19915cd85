/*
 * Passes weather requests to the plant, so processes keep no reference themselves.
 */
#include "plant/PlantProcess.hpp"

#include "plant/Plant.hpp"

namespace tavo {

const Weather& PlantProcess::weather() const { return plant_->weather(); }

} // namespace tavo
