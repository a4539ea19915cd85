#pragma once

#include "foundation/ObjectList.hpp"
#include "plant/Organ.hpp"

#include <memory>

namespace tavo {

class Axis;
class Internode;
class Leaf;

// A node of an axis with its internode, most often a leaf, and possibly a branch. Its position on
// the plant is (n, b, c): n the main-stem node the node's branch system grows from, b the position
// along a vegetative branch or a fruiting branch of the main stem (0 on the main stem), c the
// position along a fruiting branch of a vegetative branch (0 otherwise).
class Node : public Organ, public ListNode {
public:
    Node(int kind, Axis& axis, int n, int b, int c);
    ~Node() override;

    void shed() override;
    void develop() override;
    double dryWeight() const override;

    // Sums over the node and, where it has one, its branch.
    virtual double fruitWeight() const;
    virtual double internodeCarbonDemand() const;
    virtual double internodeWeight() const;
    virtual double internodeNitrogenDemand() const;
    virtual double internodePotentialGrowth() const;
    virtual double leafCarbonDemand() const;
    virtual double bladeWeight() const;
    virtual double leafNitrogenDemand() const;
    virtual double shedLeafWeight() const;
    virtual double bladePotentialGrowth() const;
    virtual double petioleWeight() const;
    virtual int fruitingNodeCount() const;
    virtual double leafArea() const;
    virtual int nodeCount() const;
    virtual void setHasFruit(bool hasFruit);

    bool hasBranch() const { return hasBranch_; }
    bool hasLeaf() const { return hasLeaf_; }
    int c() const { return c_; }
    int b() const { return b_; }
    int n() const { return n_; }
    Internode& internode() const { return *internode_; }
    // The node's leaf object; it stays after the leaf is shed (hasLeaf then false) for the shed
    // leaf weight. Null where the node never had a leaf.
    Leaf* leaf() const { return leaf_.get(); }
    Axis* branch() const { return branch_.get(); }
    Axis& axis() const { return *axis_; }

    // Makes the branch this node carries. A node carries at most one branch; a second is refused.
    template <class Branch> Branch* createBranch() {
        if (hasBranch_)
            return nullptr;
        auto branch = std::make_unique<Branch>(*this);
        Branch* made = branch.get();
        branch_ = std::move(branch);
        hasBranch_ = true;
        return made;
    }

    // The leaf is shed: the node no longer holds it.
    void releaseLeaf() { hasLeaf_ = false; }

protected:
    // Creates the leaf and registers it with the plant, except on the first node of a branch
    // (b = 1 or c = 1), which has no leaf; then creates the internode.
    void createLeafAndInternode();
    // The processes of the node's own organs after the internode and the leaf.
    virtual void developCarriedOrgans() = 0;
    // Sum of the quantity over the branch, 0 without one.
    double branchSum(double (Node::*quantity)() const) const;
    int branchSum(int (Node::*quantity)() const) const;
    // Blade weight of a leaf that was shed from this node.
    double ownShedLeafWeight() const;

    bool hasBranch_ = false;
    bool hasLeaf_ = false;
    int c_;
    int b_;
    int n_;
    std::unique_ptr<Internode> internode_;
    std::unique_ptr<Leaf> leaf_;
    std::unique_ptr<Axis> branch_;

private:
    Axis* axis_; // not owned
};

} // namespace tavo
