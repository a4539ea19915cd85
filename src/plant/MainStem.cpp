/*
 * Starts the organ tree with one stem node, extends it a node at a time and answers plant-level
 * questions by adding up values over its nodes. The first develop() after fruiting starts puts
 * branches on the topmost existing nodes; nodes added from then on get a fruiting branch as they
 * are made. Environment requests that climb the tree end here and go to the plant.
 */
#include "plant/MainStem.hpp"

#include "plant/Development.hpp"
#include "plant/FruitingBranch.hpp"
#include "plant/Internode.hpp"
#include "plant/Plant.hpp"
#include "plant/StemNode.hpp"
#include "plant/VegetativeBranch.hpp"

namespace tavo {

// The parent is null, so the environment lookups must be overridden here. addNode() numbers from
// the last node and so relies on this first one.
MainStem::MainStem(Plant& plant) : Axis(kMainStemKind, nullptr), plant_(&plant) {
    appendNode(std::make_unique<StemNode>(*this, 1, 0, 0));
}

void MainStem::develop() {
    // The branches go on before any node can be added. A node added first would bring its own
    // fruiting branch and become the top node, shifting the vegetative branches up by one.
    if (!firstBranchesMade_ && plant_->development().fruitingStarted())
        makeFirstBranches();
    Axis::develop();
}

void MainStem::makeFirstBranches() {
    // With fewer than three main-stem nodes, only the nodes that exist below the top one get a
    // vegetative branch.
    const int k = nodeListCount();
    // With 5 nodes, node 5 gets the fruiting branch and nodes 4 and 3 the vegetative ones.
    lastNode()->createBranch<FruitingBranch>();
    if (k - 1 >= 1)
        nodeAt(k - 1)->createBranch<VegetativeBranch>();
    if (k - 2 >= 1)
        nodeAt(k - 2)->createBranch<VegetativeBranch>();
    firstBranchesMade_ = true;
}

const Weather& MainStem::weather() const { return plant_->weather(); }

Plant& MainStem::plant() const { return *plant_; }

const Clock& MainStem::clock() const { return plant_->clock(); }

void MainStem::addNode() {
    auto node = std::make_unique<StemNode>(*this, lastNode()->n() + 1, 0, 0);
    if (plant_->development().fruitingStarted())
        node->createBranch<FruitingBranch>();
    appendNode(std::move(node));
}

int MainStem::mainStemNodes() const { return nodeListCount(); }

// Counts the nodes on the vegetative branches' own axes, not those on branches they carry in turn.
int MainStem::vegetativeBranchNodes() const {
    int count = 0;
    for (ListNode* item = nodes().head(); item != nullptr; item = item->next()) {
        const Node& node = *static_cast<const Node*>(item);
        if (node.hasBranch() && node.branch()->kind() == kVegetativeBranchKind)
            count += node.branch()->nodeListCount();
    }
    return count;
}

int MainStem::fruitingNodes() const { return sum(&Node::fruitingNodeCount); }

double MainStem::plantHeight() const {
    double height = 0.0;
    for (ListNode* item = nodes().head(); item != nullptr; item = item->next())
        height += static_cast<const Node*>(item)->internode().length();
    return height;
}

double MainStem::leafArea() const { return sum(&Node::leafArea); }

double MainStem::leafBladeWeight() const { return sum(&Node::bladeWeight); }

double MainStem::petioleWeight() const { return sum(&Node::petioleWeight); }

double MainStem::internodeWeightOfTree() const { return sum(&Node::internodeWeight); }

double MainStem::shedLeafWeight() const { return sum(&Node::shedLeafWeight); }

double MainStem::internodeCarbonDemand() const { return sum(&Node::internodeCarbonDemand); }

double MainStem::internodeNitrogenDemand() const { return sum(&Node::internodeNitrogenDemand); }

double MainStem::leafCarbonDemand() const { return sum(&Node::leafCarbonDemand); }

double MainStem::leafNitrogenDemand() const { return sum(&Node::leafNitrogenDemand); }

} // namespace tavo
