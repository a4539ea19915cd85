#pragma once

#include "plant/Organ.hpp"

namespace tavo {

class Fruit;

// The burr (boll wall) of a fruit. No process asks it for anything; its growth operations only
// report that they ran.
class Burr : public Organ {
public:
    explicit Burr(Fruit& fruit);

    void potentialGrowth() override;
    void actualGrowth() override;

    Fruit& fruit() const { return *fruit_; }

private:
    Fruit* fruit_; // not owned
};

} // namespace tavo
