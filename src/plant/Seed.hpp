#pragma once

#include "plant/Organ.hpp"

namespace tavo {

class Fruit;

// The seed of a fruit. No process asks it for anything; its growth operations only report that they
// ran.
class Seed : public Organ {
public:
    explicit Seed(Fruit& fruit);

    void potentialGrowth() override;
    void actualGrowth() override;

    Fruit& fruit() const { return *fruit_; }

private:
    Fruit* fruit_; // not owned
};

} // namespace tavo
