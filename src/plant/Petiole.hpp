#pragma once

#include "plant/Organ.hpp"

namespace tavo {

class Leaf;

// The stalk of a leaf; its weight follows the blade's.
class Petiole : public Organ {
public:
    explicit Petiole(Leaf& leaf);

    void potentialGrowth() override;
    void actualGrowth() override;

    double potentialWeightGrowth() const { return potentialWeightGrowth_; }
    Leaf& leaf() const { return *leaf_; }

private:
    double potentialWeightGrowth_ = 0.0;
    Leaf* leaf_; // not owned
};

} // namespace tavo
