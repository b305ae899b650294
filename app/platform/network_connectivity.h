#pragma once

#include "platform/connectivity_monitor.h"

#include <QNetworkInformation>

#include <optional>

namespace scanvo {

// What Qt's network information backend of the system reports. Without a backend, or with one
// that does not know, the machine counts as connected.
class NetworkConnectivity : public ConnectivityMonitor {
public:
    ConnectionType current() override;

    // What a report means; no reachability at all (no backend, or one without that feature)
    // counts as connected.
    static ConnectionType classify(std::optional<QNetworkInformation::Reachability> reachability,
                                   QNetworkInformation::TransportMedium medium);
};

} // namespace scanvo
