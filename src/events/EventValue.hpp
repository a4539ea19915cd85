#pragma once

#include "foundation/ObjectList.hpp"

#include <string>

namespace tavo {

// One value carried by an event, such as a concentration in the irrigation water.
class EventValue : public ListNode {
public:
    static constexpr int kCode = 33;

    explicit EventValue(double value) : value_(value) {}

    const std::string& name() const { return name_; } // always empty
    int code() const { return kCode; }
    double value() const { return value_; }

private:
    std::string name_;
    double value_;
};

} // namespace tavo
