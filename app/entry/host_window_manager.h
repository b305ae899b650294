#pragma once

#include "platform/window_manager.h"

#include <cstdint>
#include <memory>

namespace scanvo::entry {

// The window manager when the view is a child of the host's native window (Windows): the
// application's window options then apply to the host's top-level window, not to the view
// (whose frame and place the host owns). It also answers the top-level messages the options
// need (the minimum size), which the host offers to the engine first.
class HostWindowManager : public WindowManager {
public:
    // The top-level messages this window manager answers; true when it handled one.
    virtual bool handleMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam,
                               std::intptr_t* result) = 0;
};

// The host window manager for the native window `hostWindow`; nothing where the engine makes
// the main window itself.
std::shared_ptr<HostWindowManager> makeHostWindowManager(void* hostWindow);

} // namespace scanvo::entry
