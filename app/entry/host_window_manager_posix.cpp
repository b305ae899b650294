#include "entry/host_window_manager.h"

namespace scanvo::entry {

// Here the engine makes the main window itself, a Qt widget that the platform's own window
// manager handles.
std::shared_ptr<HostWindowManager> makeHostWindowManager(void*) {
    return nullptr;
}

} // namespace scanvo::entry
