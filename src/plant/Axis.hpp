#pragma once

#include "foundation/ObjectList.hpp"
#include "plant/Organ.hpp"

namespace tavo {

class Node;

// A stem axis: the main stem or a branch, with its nodes in order along it. The daily processes
// run over the nodes first to last; a node appended during a walk is visited in the same walk.
class Axis : public Organ {
public:
    Axis(int kind, Organ* parent);
    ~Axis() override;

    void shed() override;
    void actualGrowth() override;
    void develop() override;
    void potentialGrowth() override;

    // Appends the next node of the axis, when the axis can grow one.
    virtual void addNode();
    // Internode weight of the axis's own nodes, branches not included.
    virtual double internodeWeight() const;
    // Weight of the leaves held along the axis and on its branches.
    virtual double carriedLeafWeight() const;
    // Leaves held along the axis and on its branches.
    virtual int leafCount() const;

    // Sum of a node quantity over the nodes of this axis.
    double sum(double (Node::*quantity)() const) const;
    int sum(int (Node::*quantity)() const) const;

    const ObjectList& nodes() const { return nodes_; }
    int nodeListCount() const { return nodes_.count(); }
    Node* firstNode() const;
    Node* lastNode() const;
    Node* nodeAt(int position) const; // 1-based; nullptr outside 1 ... count

protected:
    Node& appendNode(std::unique_ptr<Node> node);

private:
    template <class Operation> void walk(Operation operation);

    ObjectList nodes_;
};

} // namespace tavo
