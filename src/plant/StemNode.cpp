/*
 * Grows a stem node's internode, branch and leaf, and answers the plant's totals as the node's own
 * share plus what branchSum gathers from a carried branch. The queries are virtual, so a pointer
 * such as &Node::fruitWeight reaches the override of the node it is called on.
 */
#include "plant/StemNode.hpp"

#include "plant/Axis.hpp"
#include "plant/Internode.hpp"
#include "plant/Leaf.hpp"
#include "plant/LeafBlade.hpp"
#include "plant/Petiole.hpp"

namespace tavo {

StemNode::StemNode(Axis& axis, int n, int b, int c) : Node(kStemNodeKind, axis, n, b, c) {
    // The growth methods use internode_ without a test, so it has to exist from construction on.
    createLeafAndInternode();
}

void StemNode::developCarriedOrgans() {
    if (hasBranch_)
        branch_->develop();
}

void StemNode::potentialGrowth() {
    internode_->potentialGrowth();
    if (hasBranch_)
        branch_->potentialGrowth();
    if (hasLeaf_)
        leaf_->potentialGrowth();
}

void StemNode::actualGrowth() {
    internode_->actualGrowth();
    if (hasBranch_)
        branch_->actualGrowth();
    if (hasLeaf_)
        leaf_->actualGrowth();
}

// The qualified Node:: call gives this node's own part; an unqualified call would come back here
// and recurse without end.
double StemNode::fruitWeight() const { return Node::fruitWeight() + branchSum(&Node::fruitWeight); }

double StemNode::internodeCarbonDemand() const {
    return Node::internodeCarbonDemand() + branchSum(&Node::internodeCarbonDemand);
}

double StemNode::internodeWeight() const {
    return internode_->dryWeight() + branchSum(&Node::internodeWeight);
}

double StemNode::internodeNitrogenDemand() const {
    return Node::internodeNitrogenDemand() + branchSum(&Node::internodeNitrogenDemand);
}

double StemNode::internodePotentialGrowth() const {
    return Node::internodePotentialGrowth() + branchSum(&Node::internodePotentialGrowth);
}

double StemNode::leafCarbonDemand() const {
    return Node::leafCarbonDemand() + branchSum(&Node::leafCarbonDemand);
}

double StemNode::bladeWeight() const {
    // A node without its leaf adds 0 of its own, but its branch still counts.
    const double own = hasLeaf_ ? leaf_->blade().dryWeight() : 0.0;
    return own + branchSum(&Node::bladeWeight);
}

double StemNode::leafNitrogenDemand() const {
    return Node::leafNitrogenDemand() + branchSum(&Node::leafNitrogenDemand);
}

double StemNode::shedLeafWeight() const {
    return ownShedLeafWeight() + branchSum(&Node::shedLeafWeight);
}

double StemNode::bladePotentialGrowth() const {
    return Node::bladePotentialGrowth() + branchSum(&Node::bladePotentialGrowth);
}

double StemNode::petioleWeight() const {
    const double own = hasLeaf_ ? leaf_->petiole().dryWeight() : 0.0;
    return own + branchSum(&Node::petioleWeight);
}

double StemNode::leafArea() const {
    const double own = hasLeaf_ ? leaf_->blade().leafArea() : 0.0;
    return own + branchSum(&Node::leafArea);
}

} // namespace tavo
