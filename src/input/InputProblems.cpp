#include "input/InputProblems.hpp"

#include <algorithm>

namespace tavo {

void InputProblems::add(const std::string& message) {
    // A fault met twice (by two readers of one file) is reported once.
    if (std::find(messages_.begin(), messages_.end(), message) == messages_.end())
        messages_.push_back(message);
}

void InputProblems::throwFirst() const {
    if (!messages_.empty())
        throw InputError(messages_.front());
}

} // namespace tavo
