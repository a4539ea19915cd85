#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavo {

// The graphical front end that starts a run and learns its result from one posted message.
// The desktop build looks its top-level window up by title; on a machine without one nothing is
// found and nothing is posted.
class FrontEnd {
public:
    using WindowHandle = std::uintptr_t;

    static constexpr std::string_view kWindowTitle = "Marlo";
    static constexpr unsigned kRunFinishedMessage = 1028; // WM_USER + 4

    virtual ~FrontEnd() = default;
    virtual std::optional<WindowHandle> findWindow(std::string_view title) = 0;
    virtual void postMessage(WindowHandle window, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam) = 0;
};

// The front end of a machine without the desktop program: no window is ever found.
class NoFrontEnd : public FrontEnd {
public:
    std::optional<WindowHandle> findWindow(std::string_view) override { return std::nullopt; }
    void postMessage(WindowHandle, unsigned, std::uintptr_t, std::intptr_t) override {}
};

} // namespace tavo
