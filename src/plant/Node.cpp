/*
 * Develops one node of an axis and answers the tree's sums for it. While the node is the tip it
 * gathers progress until the axis adds the next node; its internode, leaf and carried organs then
 * develop in that order. Sums recurse: a node asks its branch, which asks its own nodes. Derived
 * nodes must have called createLeafAndInternode() before develop() or the internode queries, which
 * use the internode unchecked.
 */
#include "plant/Node.hpp"

#include "plant/Axis.hpp"
#include "plant/Development.hpp"
#include "plant/Internode.hpp"
#include "plant/Leaf.hpp"
#include "plant/LeafBlade.hpp"
#include "plant/Petiole.hpp"
#include "plant/Plant.hpp"

namespace tavo {

Node::Node(int kind, Axis& axis, int n, int b, int c)
    : Organ(kind, &axis), c_(c), b_(b), n_(n), axis_(&axis) {}

// The internode, the branch and the leaf go in this order; a shed leaf is still owned here.
Node::~Node() {
    // Explicit resets are needed because members would otherwise be destroyed in reverse order of
    // declaration: branch, leaf, internode.
    internode_.reset();
    branch_.reset();
    leaf_.reset();
}

void Node::createLeafAndInternode() {
    // Positions (3, 0, 0) and (3, 2, 0) get a leaf; (3, 1, 0) and (3, 2, 1) do not.
    if (b_ != 1 && c_ != 1) {
        leaf_ = std::make_unique<Leaf>(*this);
        hasLeaf_ = true;
        plant().registerLeaf(*leaf_);
    }
    internode_ = std::make_unique<Internode>(*this);
}

void Node::shed() {
    if (hasBranch_)
        branch_->shed();
}

void Node::develop() {
    if (tip_) {
        const Development& development = plant().development();
        nodeProgress_ += b_ == 0 ? development.mainStemNodeRate() : development.branchNodeRate();
        // Progress 0.75 plus a rate of 0.5 gives 1.25: one node is added and starts at 0.25. A
        // call adds at most one node, however high the rate.
        if (nodeProgress_ >= 1.0) {
            axis_->addNode();
            // The new node carries the remainder on; on an axis that could not grow, the last
            // node is this one, which keeps it.
            axis_->lastNode()->setNodeProgress(nodeProgress_ - 1.0);
            tip_ = false;
        }
    }
    internode_->develop();
    if (hasLeaf_)
        leaf_->develop();
    developCarriedOrgans();
}

double Node::dryWeight() const { return internode_->dryWeight(); }

// The member pointer dispatches virtually, so each node on the branch answers with its own
// override.
double Node::branchSum(double (Node::*quantity)() const) const {
    return hasBranch_ ? branch_->sum(quantity) : 0.0;
}

int Node::branchSum(int (Node::*quantity)() const) const {
    return hasBranch_ ? branch_->sum(quantity) : 0;
}

double Node::ownShedLeafWeight() const {
    // A leaf object kept while hasLeaf_ is false marks a shed leaf. Its petiole is not counted.
    if (b_ == 1 || c_ == 1 || hasLeaf_ || leaf_ == nullptr)
        return 0.0;
    return leaf_->blade().dryWeight();
}

double Node::fruitWeight() const { return 0.0; }

double Node::internodeCarbonDemand() const { return internode_->carbonDemand(); }

double Node::internodeWeight() const { return 0.0; }

double Node::internodeNitrogenDemand() const { return internode_->nitrogenDemand(); }

double Node::internodePotentialGrowth() const { return internode_->potentialWeightGrowth(); }

double Node::leafCarbonDemand() const {
    return hasLeaf_ ? leaf_->blade().carbonDemand() + leaf_->petiole().carbonDemand() : 0.0;
}

double Node::bladeWeight() const { return 0.0; }

double Node::leafNitrogenDemand() const {
    return hasLeaf_ ? leaf_->blade().nitrogenDemand() + leaf_->petiole().nitrogenDemand() : 0.0;
}

double Node::shedLeafWeight() const { return 0.0; }

double Node::bladePotentialGrowth() const {
    return hasLeaf_ ? leaf_->blade().potentialWeightGrowth() : 0.0;
}

double Node::petioleWeight() const { return 0.0; }

int Node::fruitingNodeCount() const { return branchSum(&Node::fruitingNodeCount); }

double Node::leafArea() const { return 0.0; }

int Node::nodeCount() const { return 1 + branchSum(&Node::nodeCount); }

void Node::setHasFruit(bool) {}

} // namespace tavo
