/*
 * Keeps an owning, doubly linked list whose links and position numbers live in the nodes
 * themselves. Nodes enter at the tail and leave from the head or all together. Inside the list
 * they are raw pointers it must delete; on the way out they become unique_ptr again. Head, tail,
 * count and indexes have to change together.
 */
#include "foundation/ObjectList.hpp"

#include "foundation/Capacities.hpp"

namespace tavo {

ObjectList::~ObjectList() { clear(); }

void ObjectList::link(ListNode* node) {
    node->next_ = nullptr;
    node->prev_ = tail_;
    if (tail_ != nullptr)
        tail_->next_ = node;
    else
        head_ = node;
    tail_ = node;
    ++count_;
    // The new tail's position equals the raised count, so appending needs no renumbering.
    node->index_ = count_;
}

std::unique_ptr<ListNode> ObjectList::popFront() {
    if (head_ == nullptr)
        return nullptr;
    std::unique_ptr<ListNode> front(head_);
    head_ = front->next_;
    if (head_ != nullptr)
        head_->prev_ = nullptr;
    else
        tail_ = nullptr;
    --count_;
    front->next_ = nullptr;
    front->prev_ = nullptr;
    front->index_ = 0;
    // Every remaining node moves up one place: positions 2 and 3 become 1 and 2.
    renumber();
    return front;
}

ListNode* ObjectList::at(int position) const {
    if (position < 1 || position > count_)
        return nullptr;
    if (position == 1)
        return head_;
    if (position == count_)
        return tail_;
    ListNode* node = head_;
    for (int i = 1; i < position; ++i)
        node = node->next_;
    return node;
}

bool ObjectList::swap(int i, int j) {
    if (i < 1 || i > count_ || j < 1 || j > count_ || i == j || (i - j != 1 && j - i != 1))
        return false;
    // With nodes A B C D, swap(3, 2) takes B as first and C as second and leaves A C B D.
    ListNode* first = at(i < j ? i : j);
    ListNode* second = first->next_;
    ListNode* before = first->prev_;
    ListNode* after = second->next_;
    if (before != nullptr)
        before->next_ = second;
    else
        head_ = second;
    if (after != nullptr)
        after->prev_ = first;
    else
        tail_ = first;
    second->prev_ = before;
    second->next_ = first;
    first->prev_ = second;
    first->next_ = after;
    renumber();
    return true;
}

std::vector<std::unique_ptr<ListNode>> ObjectList::reset() {
    std::vector<std::unique_ptr<ListNode>> nodes;
    // Reserving first keeps emplace_back from reallocating, which could throw while some nodes
    // already had two owners.
    nodes.reserve(static_cast<std::size_t>(count_));
    for (ListNode* node = head_; node != nullptr; node = node->next_)
        nodes.emplace_back(node);
    head_ = nullptr;
    tail_ = nullptr;
    count_ = 0;
    return nodes;
}

void ObjectList::clear() {
    while (count_ > 0)
        popFront();
}

void ObjectList::renumber() {
    int position = 0;
    for (ListNode* node = head_; node != nullptr; node = node->next_)
        node->index_ = ++position;
}

Message::Message(std::string_view text)
    : text_(text.substr(0, static_cast<std::size_t>(kMessageField - 1))) {}

} // namespace tavo
