#pragma once

#include "plant/Organ.hpp"

namespace tavo {

class Fruit;

// The lint of a fruit. No process asks it for anything; its growth operations only report that they
// ran.
class Lint : public Organ {
public:
    explicit Lint(Fruit& fruit);

    void potentialGrowth() override;
    void actualGrowth() override;

    Fruit& fruit() const { return *fruit_; }

private:
    Fruit* fruit_; // not owned
};

} // namespace tavo
