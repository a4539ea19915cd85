/*
 * Builds a fruiting branch node by node and hands each new fruit to the plant.
 */
#include "plant/FruitingBranch.hpp"

#include "plant/FruitingNode.hpp"
#include "plant/Plant.hpp"

#include <algorithm>

namespace tavo {

FruitingBranch::FruitingBranch(Node& node) : Axis(kFruitingBranchKind, &node), parentNode_(&node) {
    appendFruitingNode(node.n(), std::max(node.b(), 1), node.b() >= 1 ? 1 : 0);
}

void FruitingBranch::addNode() {
    const Node& last = *lastNode();
    // Nodes count up in b while c is 0, and in c otherwise: (8, 1, 0) is followed by (8, 2, 0),
    // and (8, 2, 1) by (8, 2, 2).
    if (last.c() == 0 && last.b() < kMaxFruitingNodes)
        appendFruitingNode(last.n(), last.b() + 1, 0);
    else if (last.c() > 0 && last.c() < kMaxFruitingNodes)
        appendFruitingNode(last.n(), last.b(), last.c() + 1);
}

void FruitingBranch::appendFruitingNode(int n, int b, int c) {
    auto& node =
        static_cast<FruitingNode&>(appendNode(std::make_unique<FruitingNode>(*this, n, b, c)));
    plant().registerFruit(node.fruit());
}

} // namespace tavo
