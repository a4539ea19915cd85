/*
 * Checks the links, the one-based positions and the ownership of a doubly linked list. Nodes that
 * count their own destruction show when the list frees a node and when it hands one over to the
 * caller. Most tests fill the list with numbered nodes, change it and then walk it, comparing both
 * the order and the stored positions. The last test covers the length limit of a message text.
 */
#include "foundation/ObjectList.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

class CountedNode : public ListNode {
public:
    // The counter is borrowed and must outlive the node, whose destructor writes to it.
    CountedNode(int id, int* destroyed) : id(id), destroyed_(destroyed) {}
    ~CountedNode() override { ++*destroyed_; }
    int id;

private:
    int* destroyed_;
};

// The order of the members matters: they are destroyed in reverse, so the list frees its nodes
// while the counter they increment still exists.
struct ObjectListTest : testing::Test {
    int destroyed = 0;
    ObjectList list;
    // Ids start at 1 on every call, so a second call appends nodes with repeated ids.
    void fill(int n) {
        for (int i = 1; i <= n; ++i)
            list.append(std::make_unique<CountedNode>(i, &destroyed));
    }
    std::vector<int> ids() const {
        std::vector<int> result;
        for (ListNode* node = list.head(); node != nullptr; node = node->next()) {
            // Before the push the result holds the nodes already passed, so the third node is
            // checked against 2 + 1 = 3.
            EXPECT_EQ(node->index(), static_cast<int>(result.size()) + 1);
            result.push_back(static_cast<CountedNode*>(node)->id);
        }
        return result;
    }
};

TEST_F(ObjectListTest, AppendToEmptyListMakesHeadAndTail) {
    auto& node = list.append(std::make_unique<CountedNode>(7, &destroyed));
    EXPECT_EQ(list.head(), &node);
    EXPECT_EQ(list.tail(), &node);
    EXPECT_EQ(node.index(), 1);
    EXPECT_EQ(node.next(), nullptr);
    EXPECT_EQ(list.count(), 1);
}

TEST_F(ObjectListTest, PopFrontHandsOverTheHeadAndRenumbers) {
    fill(3);
    auto front = list.popFrontAs<CountedNode>();
    EXPECT_EQ(front->id, 1);
    EXPECT_EQ(front->index(), 0);
    EXPECT_EQ(front->next(), nullptr);
    EXPECT_EQ(ids(), (std::vector<int>{2, 3}));
    EXPECT_EQ(list.head()->prev(), nullptr);
    // The returned node is dropped at once and destroyed. With the first node still held in front,
    // the two pops bring the counter to 2, not 3.
    list.popFront();
    list.popFront();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.tail(), nullptr);
    EXPECT_EQ(list.popFront(), nullptr);
    EXPECT_EQ(destroyed, 2);
    front.reset();
    EXPECT_EQ(destroyed, 3);
}

TEST_F(ObjectListTest, AtFindsOneBasedPositions) {
    fill(4);
    EXPECT_EQ(list.atAs<CountedNode>(1)->id, 1);
    EXPECT_EQ(list.atAs<CountedNode>(3)->id, 3);
    EXPECT_EQ(list.atAs<CountedNode>(4)->id, 4);
    EXPECT_EQ(list.at(0), nullptr);
    EXPECT_EQ(list.at(5), nullptr);
}

TEST_F(ObjectListTest, SwapExchangesNeighboursOnly) {
    fill(2);
    EXPECT_TRUE(list.swap(2, 1));
    EXPECT_EQ(ids(), (std::vector<int>{2, 1}));
    EXPECT_EQ(list.tail()->next(), nullptr);
    EXPECT_EQ(list.head()->prev(), nullptr);
    // The list now has four nodes, so the pair 1 and 3 is refused for not being adjacent, and 4
    // and 5 because position 5 is past the end.
    fill(2);
    EXPECT_FALSE(list.swap(1, 1));
    EXPECT_FALSE(list.swap(1, 3));
    EXPECT_FALSE(list.swap(4, 5));
    EXPECT_FALSE(list.swap(0, 1));
}

TEST_F(ObjectListTest, SwapInTheMiddleKeepsBackLinks) {
    fill(4);
    EXPECT_TRUE(list.swap(2, 3));
    EXPECT_EQ(ids(), (std::vector<int>{1, 3, 2, 4}));
    std::vector<int> backwards;
    // The forward walk cannot see a wrong back link, so the list is also read from the tail.
    for (ListNode* node = list.tail(); node != nullptr; node = node->prev())
        backwards.push_back(static_cast<CountedNode*>(node)->id);
    EXPECT_EQ(backwards, (std::vector<int>{4, 2, 3, 1}));
}

TEST_F(ObjectListTest, ResetForgetsNodesAndHandsThemOverUntouched) {
    fill(3);
    auto nodes = list.reset();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.head(), nullptr);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(destroyed, 0);
    // Unlike a popped node, these keep their links and positions.
    EXPECT_EQ(nodes[0]->next(), nodes[1].get());
    EXPECT_EQ(nodes[2]->prev(), nodes[1].get());
    EXPECT_EQ(nodes[2]->index(), 3);
    nodes.clear();
    EXPECT_EQ(destroyed, 3);
}

TEST_F(ObjectListTest, DestroyingListOfListsDestroysEverything) {
    {
        ObjectList outer;
        for (int i = 0; i < 2; ++i) {
            auto inner = std::make_unique<ObjectList>();
            inner->append(std::make_unique<CountedNode>(i, &destroyed));
            inner->append(std::make_unique<CountedNode>(i, &destroyed));
            outer.append(std::move(inner));
        }
        EXPECT_EQ(outer.count(), 2);
    }
    // Two inner lists with two nodes each give 4; the inner lists are nodes themselves but do not
    // count.
    EXPECT_EQ(destroyed, 4);
}

TEST(Message, KeepsAtMost255Characters) {
    EXPECT_EQ(Message("rain").text(), "rain");
    EXPECT_EQ(Message(std::string(300, 'x')).text().size(), 255u);
}

} // namespace
} // namespace tavo
