/*
 * Passes each daily operation on to the nodes of an axis, first to last, and adds up their weights
 * and counts. Leaf totals also descend into the branches, which answer the same virtual calls for
 * their own nodes. Nodes enter the list through appendNode() alone, which is what makes the casts
 * from list item to Node valid.
 */
#include "plant/Axis.hpp"

#include "plant/Internode.hpp"
#include "plant/Leaf.hpp"
#include "plant/Node.hpp"

namespace tavo {

Axis::Axis(int kind, Organ* parent) : Organ(kind, parent) {}

Axis::~Axis() {
    // Nodes go one by one, first to last.
    while (auto node = nodes_.popFront())
        node.reset();
}

// The operation must leave its own node alive and in the list, since the walk reads the successor
// from it afterwards.
template <class Operation> void Axis::walk(Operation operation) {
    // The successor is read after the call, so that nodes appended by it are visited too.
    for (ListNode* item = nodes_.head(); item != nullptr; item = item->next())
        operation(*static_cast<Node*>(item));
}

void Axis::shed() {
    walk([](Node& node) { node.shed(); });
}

void Axis::actualGrowth() {
    walk([](Node& node) { node.actualGrowth(); });
}

void Axis::develop() {
    walk([](Node& node) { node.develop(); });
}

void Axis::potentialGrowth() {
    walk([](Node& node) { node.potentialGrowth(); });
}

// A plain axis grows no nodes; an axis that can do so overrides this.
void Axis::addNode() {}

double Axis::internodeWeight() const {
    double weight = 0.0;
    for (ListNode* item = nodes_.head(); item != nullptr; item = item->next())
        weight += static_cast<const Node*>(item)->internode().dryWeight();
    return weight;
}

double Axis::carriedLeafWeight() const {
    double weight = 0.0;
    for (ListNode* item = nodes_.head(); item != nullptr; item = item->next()) {
        const Node& node = *static_cast<const Node*>(item);
        if (node.hasLeaf())
            weight += node.leaf()->dryWeight();
        if (node.hasBranch())
            weight += node.branch()->carriedLeafWeight();
    }
    return weight;
}

// Three leafy nodes, one with a branch that holds two leaves, count as 5.
int Axis::leafCount() const {
    int count = 0;
    for (ListNode* item = nodes_.head(); item != nullptr; item = item->next()) {
        const Node& node = *static_cast<const Node*>(item);
        if (node.hasLeaf())
            count += 1;
        if (node.hasBranch())
            count += node.branch()->leafCount();
    }
    return count;
}

// The caller passes a Node method, and its return type selects this overload or the integer one.
double Axis::sum(double (Node::*quantity)() const) const {
    double total = 0.0;
    for (ListNode* item = nodes_.head(); item != nullptr; item = item->next())
        total += (static_cast<const Node*>(item)->*quantity)();
    return total;
}

int Axis::sum(int (Node::*quantity)() const) const {
    int total = 0;
    for (ListNode* item = nodes_.head(); item != nullptr; item = item->next())
        total += (static_cast<const Node*>(item)->*quantity)();
    return total;
}

// An empty list gives nullptr, as the cast keeps a null pointer null.
Node* Axis::firstNode() const { return static_cast<Node*>(nodes_.head()); }

Node* Axis::lastNode() const { return static_cast<Node*>(nodes_.tail()); }

Node* Axis::nodeAt(int position) const { return static_cast<Node*>(nodes_.at(position)); }

// The list takes ownership, so the reference is good only while the node stays in it.
Node& Axis::appendNode(std::unique_ptr<Node> node) { return nodes_.append(std::move(node)); }

} // namespace tavo
