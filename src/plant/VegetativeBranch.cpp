/*
 * Starts the branch with one stem node, so that addNode finds a last node to continue from.
 */
#include "plant/VegetativeBranch.hpp"

#include "plant/FruitingBranch.hpp"
#include "plant/StemNode.hpp"

namespace tavo {

VegetativeBranch::VegetativeBranch(Node& node)
    : Axis(kVegetativeBranchKind, &node), parentNode_(&node) {
    appendNode(std::make_unique<StemNode>(*this, node.n(), 1, 0));
}

void VegetativeBranch::addNode() {
    const Node& last = *lastNode();
    const int position = last.b() + 1;
    appendNode(std::make_unique<StemNode>(*this, last.n(), position, last.c()));
    // The new node must be appended before nodeAt can find it: after b 4, position 5 gets a
    // fruiting branch.
    if (position > 4)
        nodeAt(position)->createBranch<FruitingBranch>();
}

} // namespace tavo
