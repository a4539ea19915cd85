#pragma once

#include "plant/Axis.hpp"

namespace tavo {

class StemNode;
class Node;

// A branch of stem nodes growing from a main-stem node; from its fifth node on every new node
// carries a fruiting branch.
class VegetativeBranch : public Axis {
public:
    explicit VegetativeBranch(Node& node);

    void addNode() override;

    Node& parentNode() const { return *parentNode_; }

private:
    Node* parentNode_; // not owned
};

} // namespace tavo
