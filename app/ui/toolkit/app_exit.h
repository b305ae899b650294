#pragma once

#include <functional>

namespace scanvo {

// Ends the program with `code` once what the stores still hold is on disk: the encrypted
// store and the preferences are flushed (the record stores flush every change as it is
// made), then the event loop is left, so the host shuts down in order.
void exitApplication(int code = 0);

// Tests see the exit instead of having it happen.
void setExitHandlerForTesting(std::function<void(int code)> handler);

} // namespace scanvo
