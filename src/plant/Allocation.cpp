#include "plant/Allocation.hpp"

namespace tavo {

Allocation::Allocation(Plant &plant) : PlantProcess(plant) {}

void Allocation::allocate() {}

} // namespace tavo
