#pragma once

#include "plant/Axis.hpp"

namespace tavo {

class Node;

// A branch of at most five fruiting nodes.
class FruitingBranch : public Axis {
public:
    static constexpr int kMaxFruitingNodes = 5;

    explicit FruitingBranch(Node& node);

    void addNode() override;

    Node& parentNode() const { return *parentNode_; }

private:
    // Appends a fruiting node and registers its fruit with the plant.
    void appendFruitingNode(int n, int b, int c);

    Node* parentNode_; // not owned
};

} // namespace tavo
