#pragma once

#include <string_view>

namespace tavo {

// Where a model sends the warnings the model defines; the run dates them and keeps the log.
class WarningLog {
public:
    virtual void addWarning(std::string_view text) = 0;

protected:
    ~WarningLog() = default;
};

} // namespace tavo
