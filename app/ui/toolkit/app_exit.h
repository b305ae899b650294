#pragma once

#include <functional>

namespace scanvo {

// Ends the program with `code` once what the stores still hold is on disk: the encrypted
// store and the preferences are flushed (the record stores flush every change as it is
// made), then the event loop is left, so the host shuts down in order.
void exitApplication(int code = 0);

// How the program's run ends once the stores are written: by default Qt's event loop is left;
// under a host that runs the message loop itself the host is asked to close instead. Set by the
// engine when the host asks for that; an empty route restores the default.
void setExitRoute(std::function<void()> route);

// Tests see the exit instead of having it happen.
void setExitHandlerForTesting(std::function<void(int code)> handler);

} // namespace scanvo
