#pragma once

#include "plant/Node.hpp"

namespace tavo {

// A node of the main stem or of a vegetative branch; it may carry a branch.
class StemNode : public Node {
public:
    StemNode(Axis& axis, int n, int b, int c);

    void potentialGrowth() override;
    void actualGrowth() override;

    double fruitWeight() const override;
    double internodeCarbonDemand() const override;
    double internodeWeight() const override;
    double internodeNitrogenDemand() const override;
    double internodePotentialGrowth() const override;
    double leafCarbonDemand() const override;
    double bladeWeight() const override;
    double leafNitrogenDemand() const override;
    double shedLeafWeight() const override;
    double bladePotentialGrowth() const override;
    double petioleWeight() const override;
    double leafArea() const override;

protected:
    void developCarriedOrgans() override;
};

} // namespace tavo
