#pragma once

#include "events/ManagementEvent.hpp"
#include "input/CultivationFile.hpp"

#include <string>

namespace tavo {

// A cultivation pass. Only the method "H" (hoeing) carries a hoe distance and a depth; no process
// of the model acts on a cultivation.
class CultivationEvent : public ManagementEvent {
public:
    CultivationEvent(const EventSchedule& schedule, const CultivationRecord& record);

    void print(std::ostream& out) const override;

    const std::string& method() const { return method_; }
    double depth() const { return depth_; }             // as read
    double hoeDistance() const { return hoeDistance_; } // as read

private:
    std::string method_;
    double depth_ = 0.0;
    double hoeDistance_ = 0.0;
};

} // namespace tavo
