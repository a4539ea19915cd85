#include "plant/Petiole.hpp"

#include "plant/Leaf.hpp"

namespace tavo {

Petiole::Petiole(Leaf &leaf) : Organ(kPetioleKind, &leaf), leaf_(&leaf) {}

void Petiole::potentialGrowth() {}

void Petiole::actualGrowth() {}

} // namespace tavo
