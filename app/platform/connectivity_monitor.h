#pragma once

namespace scanvo {

enum class ConnectionType { None, Wifi, Ethernet, Mobile, Vpn, Bluetooth, Other };

// What the system says about the network right now. A platform that reports nothing counts
// as connected.
class ConnectivityMonitor {
public:
    virtual ~ConnectivityMonitor() = default;
    virtual ConnectionType current() = 0;
};

} // namespace scanvo
