#include "plant/Taproot.hpp"

namespace tavo {

void Taproot::potentialGrowth() {}

void Taproot::actualGrowth() {}

} // namespace tavo
