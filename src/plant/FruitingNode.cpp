/*
 * Passes the daily steps on to a node's internode, leaf and fruit and reports their weights. Two
 * flags decide who is still asked: without a leaf or a fruit, its steps are skipped and its weight
 * reads as zero, while the internode has no such flag.
 */
#include "plant/FruitingNode.hpp"

#include "plant/Fruit.hpp"
#include "plant/Internode.hpp"
#include "plant/Leaf.hpp"
#include "plant/LeafBlade.hpp"
#include "plant/Petiole.hpp"

namespace tavo {

FruitingNode::FruitingNode(Axis& axis, int n, int b, int c)
    : Node(kFruitingNodeKind, axis, n, b, c) {
    createLeafAndInternode();
    fruit_ = std::make_unique<Fruit>(*this);
    hasFruit_ = true;
}

// The fruit goes first, also one that was shed.
FruitingNode::~FruitingNode() { fruit_.reset(); }

void FruitingNode::developCarriedOrgans() {
    if (hasFruit_)
        fruit_->develop();
}

// A boll that falls clears hasFruit_ through setHasFruit while this call is still running.
void FruitingNode::shed() {
    if (hasFruit_)
        fruit_->shed();
}

void FruitingNode::potentialGrowth() {
    internode_->potentialGrowth();
    if (hasLeaf_)
        leaf_->potentialGrowth();
    if (hasFruit_)
        fruit_->potentialGrowth();
}

void FruitingNode::actualGrowth() {
    internode_->actualGrowth();
    if (hasLeaf_)
        leaf_->actualGrowth();
    if (hasFruit_)
        fruit_->actualGrowth();
}

double FruitingNode::fruitWeight() const { return hasFruit_ ? fruit_->dryWeight() : 0.0; }

double FruitingNode::internodeWeight() const { return internode_->dryWeight(); }

double FruitingNode::bladeWeight() const { return hasLeaf_ ? leaf_->blade().dryWeight() : 0.0; }

double FruitingNode::shedLeafWeight() const { return ownShedLeafWeight(); }

double FruitingNode::petioleWeight() const { return hasLeaf_ ? leaf_->petiole().dryWeight() : 0.0; }

int FruitingNode::fruitingNodeCount() const { return 1; }

double FruitingNode::leafArea() const { return hasLeaf_ ? leaf_->blade().leafArea() : 0.0; }

int FruitingNode::nodeCount() const { return 1; }

// Changes the flag alone; the plant's fruits list still refers to the object, so it must not be
// freed here.
void FruitingNode::setHasFruit(bool hasFruit) { hasFruit_ = hasFruit; }

} // namespace tavo
