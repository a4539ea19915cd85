#pragma once

#include "plant/Node.hpp"

#include <memory>

namespace tavo {

class Fruit;

// A node of a fruiting branch; it bears one fruit until the fruit is shed.
class FruitingNode : public Node {
public:
    FruitingNode(Axis& axis, int n, int b, int c);
    ~FruitingNode() override;

    void shed() override;
    void potentialGrowth() override;
    void actualGrowth() override;

    double fruitWeight() const override;
    double internodeWeight() const override;
    double bladeWeight() const override;
    double shedLeafWeight() const override;
    double petioleWeight() const override;
    int fruitingNodeCount() const override;
    double leafArea() const override;
    int nodeCount() const override;
    void setHasFruit(bool hasFruit) override;

    bool hasFruit() const { return hasFruit_; }
    // The node's fruit object; it stays after the fruit is shed (hasFruit then false).
    Fruit& fruit() const { return *fruit_; }

protected:
    void developCarriedOrgans() override;

private:
    bool hasFruit_ = false;
    std::unique_ptr<Fruit> fruit_;
};

} // namespace tavo
