#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavo {

// A node of an intrusive, doubly linked, owning list. It knows its neighbours and its 1-based
// position; outside a list its links are null and its index is 0.
class ListNode {
public:
    ListNode() = default;
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
    virtual ~ListNode() = default;

    ListNode* next() const { return next_; }
    ListNode* prev() const { return prev_; }
    int index() const { return index_; }

private:
    friend class ObjectList;
    ListNode* next_ = nullptr;
    ListNode* prev_ = nullptr;
    int index_ = 0;
};

// The owning list every collection of model objects uses. Positions are 1-based and run 1 ... count
// from head to tail after every operation. A node taken out (popFront, reset) belongs to the
// caller. Being a node itself, a list can be kept inside another list.
class ObjectList : public ListNode {
public:
    ObjectList() = default;
    ~ObjectList() override;

    // Adds the node after the tail and returns it; the list owns it from now on.
    template <class T> T& append(std::unique_ptr<T> node) {
        T& added = *node;
        link(node.release());
        return added;
    }

    // Removes the head and hands it to the caller; nullptr on an empty list.
    std::unique_ptr<ListNode> popFront();
    template <class T> std::unique_ptr<T> popFrontAs() {
        return std::unique_ptr<T>(static_cast<T*>(popFront().release()));
    }

    // The node at a 1-based position; nullptr outside 1 ... count.
    ListNode* at(int position) const;
    template <class T> T* atAs(int position) const { return static_cast<T*>(at(position)); }

    // Exchanges two neighbouring nodes; false (and no change) when a position is outside
    // 1 ... count, the positions are equal or not neighbours.
    bool swap(int i, int j);

    // Forgets every node without deleting it or touching its links and hands them to the
    // caller in list order.
    [[nodiscard]] std::vector<std::unique_ptr<ListNode>> reset();

    // Deletes every node, front first.
    void clear();

    int count() const { return count_; }
    ListNode* head() const { return head_; }
    ListNode* tail() const { return tail_; }
    bool isEmpty() const { return count_ == 0; }

private:
    void link(ListNode* node);
    void renumber();

    ListNode* head_ = nullptr;
    ListNode* tail_ = nullptr;
    int count_ = 0;
};

// A list node carrying one text of up to 255 characters.
class Message : public ListNode {
public:
    explicit Message(std::string_view text);
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

} // namespace tavo
