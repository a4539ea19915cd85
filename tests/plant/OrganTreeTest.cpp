/*
 * Grows the plant's tree of axes and nodes by hand and checks its shape, its position numbers and
 * the plant's counts and weights. A test puts progress on a node and calls develop on the main
 * stem; the walk turns each whole unit into a new node, hands on the rest and also goes through
 * the branches. Branches need fruiting to have started, so those tests first grow the stem, then
 * advance the pre-fruiting clock, then develop again. Weights are read after a census, while node
 * and leaf counts are already current after a walk. The last two suites check position formulas
 * that need no plant.
 */
#include "hub/Simulation.hpp"
#include "plant/Development.hpp"
#include "plant/Fruit.hpp"
#include "plant/FruitingBranch.hpp"
#include "plant/FruitingNode.hpp"
#include "plant/Internode.hpp"
#include "plant/Leaf.hpp"
#include "plant/LeafBlade.hpp"
#include "plant/MainStem.hpp"
#include "plant/Plant.hpp"
#include "plant/StemNode.hpp"
#include "plant/VegetativeBranch.hpp"

#include "support/PlantRun.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace tavo {
namespace {

using test::RunDirectory;

// A plant that has not emerged; the tests drive its tree by hand. No development rates are
// computed, so nodes progress only by the progress the tests give them.
class OrganTree : public testing::Test {
protected:
    // The run files are written first because the simulation reads them. The weather is left
    // alone, as nothing here depends on a temperature.
    OrganTree() {
        test::writePlantRun(dir_, test::plantRunParameters());
        simulation_ = std::make_unique<Simulation>(dir_.path());
    }

    Plant& plant() { return simulation_->plant(); }
    MainStem& stem() { return plant().mainStem(); }

    // Grows the main stem to count nodes in one walk from carried-over progress.
    void growMainStemTo(int count) {
        // From one node to four this sets 3.0; each new node uses one unit and the fourth is left
        // with 0. The count must not be below the present number of nodes, or the progress would
        // be negative.
        stem().lastNode()->setNodeProgress(count - stem().mainStemNodes());
        stem().develop();
    }

    // Comes before the simulation so that it is destroyed after it.
    RunDirectory dir_;
    std::unique_ptr<Simulation> simulation_;
};

TEST_F(OrganTree, OneNodePlantCountsOneLeafNoFruitingNodeNoBranchNode) {
    EXPECT_EQ(plant().mainStemNodes(), 1);
    EXPECT_EQ(plant().leafCount(), 1);
    EXPECT_EQ(plant().fruitingNodes(), 0);
    EXPECT_EQ(plant().vegetativeBranchNodes(), 0);
    ASSERT_EQ(plant().leaves().size(), 1u);
    EXPECT_TRUE(plant().fruits().empty());

    // The census at creation weighs the first leaf blade and the first internode.
    const Node& first = *stem().firstNode();
    EXPECT_EQ(first.kind(), kStemNodeKind);
    EXPECT_DOUBLE_EQ(first.internode().length(), 0.2);
    EXPECT_DOUBLE_EQ(plant().internodeWeight(), 0.2 * 0.2 * 0.0005);
    EXPECT_DOUBLE_EQ(first.leaf()->blade().leafArea(), 9.0);
    EXPECT_DOUBLE_EQ(plant().leafBladeWeight(), first.leaf()->blade().dryWeight());
    EXPECT_GT(plant().leafBladeWeight(), 0.0);
    // Petiole and fruit add nothing to the shoot at creation, so two terms are enough here.
    EXPECT_DOUBLE_EQ(plant().shootWeight(), plant().internodeWeight() + plant().leafBladeWeight());
    EXPECT_DOUBLE_EQ(plant().plantHeight(), 0.2);
}

TEST_F(OrganTree, NodeAddedDuringTheWalkDevelopsInTheSameWalk) {
    // Node 2 receives 2.25, node 3 receives 1.25 and node 4 receives 0.25, which is too little for
    // a fifth node.
    stem().firstNode()->setNodeProgress(3.25);
    stem().develop();
    // 3.25 carries over from node to node: three new nodes in one walk.
    ASSERT_EQ(plant().mainStemNodes(), 4);
    // A node stops being the tip once it has produced the next one.
    EXPECT_FALSE(stem().nodeAt(1)->isTip());
    EXPECT_FALSE(stem().nodeAt(3)->isTip());
    EXPECT_TRUE(stem().lastNode()->isTip());
    EXPECT_DOUBLE_EQ(stem().lastNode()->nodeProgress(), 0.25);
    EXPECT_EQ(stem().lastNode()->n(), 4);
    EXPECT_EQ(plant().leaves().size(), 4u);
    // Every main-stem node has a leaf; no fruiting branch before fruiting starts.
    EXPECT_EQ(plant().leafCount(), 4);
    EXPECT_EQ(plant().fruitingNodes(), 0);
}

TEST_F(OrganTree, FirstBranchesGrowWithoutLeavesOnTheirFirstNodes) {
    growMainStemTo(4);
    // The four nodes must exist before fruiting starts, because nodes added afterwards get a
    // fruiting branch of their own.
    plant().development().advancePreFruitingClock(1.0);
    EXPECT_EQ(plant().firstSquareDay(), simulation_->clock().dayOfYear());
    // No node has progress left, so this walk adds only the first branches.
    stem().develop();
    ASSERT_TRUE(stem().firstBranchesMade());

    // A fruiting branch on the top node, vegetative branches on the two below it.
    const Node& top = *stem().nodeAt(4);
    ASSERT_TRUE(top.hasBranch());
    EXPECT_EQ(top.branch()->kind(), kFruitingBranchKind);
    for (int position : {3, 2}) {
        const Node& node = *stem().nodeAt(position);
        ASSERT_TRUE(node.hasBranch());
        EXPECT_EQ(node.branch()->kind(), kVegetativeBranchKind);
        const Node& first = *node.branch()->firstNode();
        EXPECT_EQ(first.b(), 1);
        EXPECT_FALSE(first.hasLeaf());
        EXPECT_EQ(first.leaf(), nullptr);
    }
    EXPECT_FALSE(stem().nodeAt(1)->hasBranch());

    const auto& fruitingNode = static_cast<const FruitingNode&>(*top.branch()->firstNode());
    // The position reads main-stem node 4, first node along the branch; c stays 0 for a branch
    // that sits directly on the main stem.
    EXPECT_EQ(fruitingNode.n(), 4);
    EXPECT_EQ(fruitingNode.b(), 1);
    EXPECT_EQ(fruitingNode.c(), 0);
    EXPECT_FALSE(fruitingNode.hasLeaf());
    EXPECT_TRUE(fruitingNode.hasFruit());
    ASSERT_EQ(plant().fruits().size(), 1u);
    // The plant's list points to the fruit that the node holds, so a change made through either is
    // seen by both.
    EXPECT_EQ(plant().fruits()[0], &fruitingNode.fruit());
    EXPECT_DOUBLE_EQ(fruitingNode.fruit().stage(), 1.0);
    EXPECT_DOUBLE_EQ(fruitingNode.fruit().dryWeight(), 0.001);

    // The first nodes of the three new branches have no leaf, so the count stays at the four
    // main-stem leaves.
    EXPECT_EQ(plant().leafCount(), 4);
    EXPECT_EQ(plant().fruitingNodes(), 1);
    EXPECT_EQ(plant().vegetativeBranchNodes(), 2);
    EXPECT_EQ(plant().leaves().size(), 4u);

    // Once fruiting has started every new main-stem node carries a fruiting branch.
    stem().lastNode()->setNodeProgress(1.0);
    stem().develop();
    ASSERT_EQ(plant().mainStemNodes(), 5);
    ASSERT_TRUE(stem().lastNode()->hasBranch());
    EXPECT_EQ(stem().lastNode()->branch()->kind(), kFruitingBranchKind);
    // One fruiting node on the branch of node 4 and one on the branch of the new node 5.
    EXPECT_EQ(plant().fruitingNodes(), 2);
}

TEST_F(OrganTree, FirstBranchesOnAShortMainStemUseTheNodesThatExist) {
    // With two nodes there is room for the fruiting branch on top and one vegetative branch below
    // it; the second vegetative branch is simply left out.
    growMainStemTo(2);
    plant().development().advancePreFruitingClock(1.0);
    stem().develop();
    EXPECT_EQ(stem().nodeAt(2)->branch()->kind(), kFruitingBranchKind);
    EXPECT_EQ(stem().nodeAt(1)->branch()->kind(), kVegetativeBranchKind);
    EXPECT_EQ(plant().fruitingNodes(), 1);
    EXPECT_EQ(plant().vegetativeBranchNodes(), 1);
}

TEST_F(OrganTree, FruitingBranchStopsAtFiveNodesAndKeepsTheRemainder) {
    growMainStemTo(4);
    plant().development().advancePreFruitingClock(1.0);
    stem().develop();
    Axis& branch = *stem().nodeAt(4)->branch();
    // Nodes 2 to 5 receive 4.5, 3.5, 2.5 and 1.5. The fifth also uses one unit and stops being the
    // tip, but adds no node, which leaves 0.5.
    branch.firstNode()->setNodeProgress(5.5);
    stem().develop();

    ASSERT_EQ(branch.nodeListCount(), FruitingBranch::kMaxFruitingNodes);
    const Node& last = *branch.lastNode();
    EXPECT_EQ(last.b(), 5);
    EXPECT_FALSE(last.isTip());
    EXPECT_DOUBLE_EQ(last.nodeProgress(), 0.5);
    // Starts at 2 because the first node of a branch has no leaf.
    for (int position = 2; position <= 5; ++position)
        EXPECT_TRUE(branch.nodeAt(position)->hasLeaf());
    EXPECT_EQ(plant().fruits().size(), 5u);
    EXPECT_EQ(plant().fruitingNodes(), 5);

    // A finished branch adds nothing more, whatever its last node carries.
    branch.lastNode()->setNodeProgress(3.0);
    stem().develop();
    EXPECT_EQ(branch.nodeListCount(), 5);
}

TEST_F(OrganTree, VegetativeBranchBearsFruitingBranchesFromItsFifthNode) {
    growMainStemTo(4);
    plant().development().advancePreFruitingClock(1.0);
    stem().develop();
    Axis& branch = *stem().nodeAt(3)->branch();
    // Five units add nodes 2 to 6 in one walk, enough to see both sides of the limit at the fifth
    // node.
    branch.firstNode()->setNodeProgress(5.0);
    stem().develop();

    ASSERT_EQ(branch.nodeListCount(), 6);
    for (int position = 1; position <= 4; ++position)
        EXPECT_FALSE(branch.nodeAt(position)->hasBranch()) << position;
    for (int position = 5; position <= 6; ++position) {
        const Node& node = *branch.nodeAt(position);
        EXPECT_EQ(node.b(), position);
        EXPECT_TRUE(node.hasLeaf());
        ASSERT_TRUE(node.hasBranch()) << position;
        EXPECT_EQ(node.branch()->kind(), kFruitingBranchKind);
        const Node& first = *node.branch()->firstNode();
        // The branch keeps the n and b of the node it grows from, and c starts at 1.
        EXPECT_EQ(first.n(), 3);
        EXPECT_EQ(first.b(), position);
        EXPECT_EQ(first.c(), 1);
        EXPECT_FALSE(first.hasLeaf());
    }
    // Six nodes on the branch at main-stem node 3 and one on the branch at node 2, which was given
    // no progress.
    EXPECT_EQ(plant().vegetativeBranchNodes(), 6 + 1);

    // Along a fruiting branch of a vegetative branch c counts, also up to five.
    Axis& fruiting = *branch.nodeAt(5)->branch();
    // Six units are more than the four new nodes allowed, so it is the limit and not a lack of
    // progress that ends the branch.
    fruiting.firstNode()->setNodeProgress(6.0);
    stem().develop();
    ASSERT_EQ(fruiting.nodeListCount(), 5);
    EXPECT_EQ(fruiting.lastNode()->b(), 5);
    EXPECT_EQ(fruiting.lastNode()->c(), 5);
    EXPECT_TRUE(fruiting.lastNode()->hasLeaf());
}

TEST_F(OrganTree, ShedLeafCountsAsShedLeafWeightAndLeavesTheCounts) {
    growMainStemTo(3);
    plant().census();
    Leaf& leaf = *plant().leaves()[1];
    // Both weights are taken before the shedding so that the census afterwards can be compared
    // with them.
    const double bladeWeight = leaf.blade().dryWeight();
    const double bladesBefore = plant().leafBladeWeight();
    leaf.shedLeaf();
    plant().census();

    EXPECT_TRUE(leaf.isShed());
    EXPECT_FALSE(leaf.node().hasLeaf());
    EXPECT_EQ(plant().leafCount(), 2);
    // The shed leaf stays in the list although it no longer counts, so the list's size is not the
    // number of living leaves.
    EXPECT_EQ(plant().leaves().size(), 3u);
    EXPECT_DOUBLE_EQ(plant().shedLeafWeight(), bladeWeight);
    EXPECT_DOUBLE_EQ(plant().shedLeafWeightToday(), bladeWeight);
    EXPECT_DOUBLE_EQ(plant().leafBladeWeight(), bladesBefore - bladeWeight);
    // Nothing was shed since the last census, so today's figure falls back to zero.
    plant().census();
    EXPECT_DOUBLE_EQ(plant().shedLeafWeightToday(), 0.0);
}

TEST_F(OrganTree, CensusCountsStagesOneToSevenOnly) {
    growMainStemTo(4);
    plant().development().advancePreFruitingClock(1.0);
    stem().develop();
    stem().nodeAt(4)->branch()->firstNode()->setNodeProgress(4.0);
    stem().develop();
    const auto& fruits = plant().fruits();
    ASSERT_EQ(fruits.size(), 5u);
    // The whole part of the stage decides the class: 2.4 is a flower, 3.9 a green boll and 7.0 a
    // shed boll. Stages 0.5 and 8.0 fall outside one to seven, so neither their number nor their
    // weight appears in a total.
    fruits[0]->setStage(2.4);
    fruits[1]->setStage(3.9);
    fruits[2]->setStage(7.0);
    fruits[3]->setStage(0.5);
    fruits[4]->setStage(8.0);
    plant().census();

    EXPECT_EQ(plant().squares(), 0);
    EXPECT_EQ(plant().totalFlowers(), 1);
    EXPECT_EQ(plant().greenBolls(), 1);
    EXPECT_EQ(plant().shedBolls(), 1);
    // The shed boll is not part of this total.
    EXPECT_EQ(plant().totalBolls(), 1);
    // The flower and the green boll at 0.001 g each; the shed boll's 0.001 g goes to the shed
    // weight.
    EXPECT_DOUBLE_EQ(plant().fruitWeight(), 0.002);
    EXPECT_DOUBLE_EQ(plant().shedFruitWeight(), 0.001);
    EXPECT_DOUBLE_EQ(plant().shedFruitWeightToday(), 0.001);
    EXPECT_DOUBLE_EQ(plant().shootWeight(), plant().internodeWeight() + plant().petioleWeight() +
                                                plant().leafBladeWeight() + plant().fruitWeight());
}

// A node position, with b = 0 on the main stem, and the length its internode starts with.
struct InitialLengthCase {
    int n;
    int b;
    double expected; // cm
};

class InternodeInitialLength : public testing::TestWithParam<InitialLengthCase> {};

TEST_P(InternodeInitialLength, DependsOnThePosition) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(Internode::initialLengthAt(c.n, c.b), c.expected);
}

// The length depends on n + b. It rises by 0.6 / 9 a position above 3, so position 6 gives 0.4 cm,
// stays at 0.8 around 14 and falls by 0.8 / 15 a position above 15, so 18 gives 0.64 cm. Position
// 31 would come out below zero and is held at 0.001. On a branch, n = 1 and b = 1 give 0.133 cm.
INSTANTIATE_TEST_SUITE_P(
    Positions, InternodeInitialLength,
    testing::Values(InitialLengthCase{1, 0, 0.2}, InitialLengthCase{3, 0, 0.2},
                    InitialLengthCase{6, 0, 0.2 + 3 * 0.6 / 9}, InitialLengthCase{14, 0, 0.8},
                    InitialLengthCase{18, 0, 0.8 - 3 * 0.8 / 15},
                    InitialLengthCase{31, 0, 0.001},        // negative length
                    InitialLengthCase{1, 1, 0.2 - 0.6 / 9}, // branches have no 0.2 floor
                    InitialLengthCase{10, 4, 0.8}, InitialLengthCase{30, 5, 0.001}));

struct InitialAreaCase {
    int m;
    double expected; // cm2
};

class BladeInitialArea : public testing::TestWithParam<InitialAreaCase> {};

TEST_P(BladeInitialArea, DependsOnThePosition) {
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(LeafBlade::initialAreaAt(c.m), c.expected);
}

// The area does not rise steadily: it drops from 9 to 6.5 cm2 at the second position, then climbs
// to 16 at the seventh. Above that it loses 11 / 19 a position, so position 9 gives 14.84 cm2, and
// position 40 would give about -3.1 and is held at 0.001.
INSTANTIATE_TEST_SUITE_P(Positions, BladeInitialArea,
                         testing::Values(InitialAreaCase{1, 9.0}, InitialAreaCase{2, 6.5},
                                         InitialAreaCase{3, 9.75}, InitialAreaCase{5, 14.0},
                                         InitialAreaCase{7, 16.0},
                                         InitialAreaCase{9, 16.0 - 2 * 11.0 / 19.0},
                                         InitialAreaCase{40, 0.001}));

} // namespace
} // namespace tavo
