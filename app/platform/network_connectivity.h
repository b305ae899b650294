#pragma once

#include "platform/connectivity_monitor.h"

namespace scanvo {

// What Qt's network information backend of the system reports. Without a backend, or with one
// that does not know, the machine counts as connected.
class NetworkConnectivity : public ConnectivityMonitor {
public:
    ConnectionType current() override;
};

} // namespace scanvo
