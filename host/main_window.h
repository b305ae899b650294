#pragma once

#include "host_types.h"

#include <string>
#include <vector>

namespace scanvo::host {

// What the entry needs of the main window, whichever system draws it.
class MainWindow {
public:
    virtual ~MainWindow() = default;
    // Creates the window, hidden, starts the engine in it and arranges for it to be shown
    // once the first frame is drawn. Gives false when the window or the engine cannot be made.
    virtual bool Create(const std::string& title, Point origin, Size size) = 0;
    // When set, closing the window ends the message loop.
    virtual void SetQuitOnClose(bool quitOnClose) = 0;
    // Hands a later copy's entry arguments to the engine; callable from any thread while the
    // window lives.
    virtual void HandleRequest(const std::vector<std::string>& arguments) = 0;
};

} // namespace scanvo::host
