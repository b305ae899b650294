#include "platform/network_connectivity.h"

#include <QNetworkInformation>

namespace scanvo {

ConnectionType NetworkConnectivity::current() {
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info && QNetworkInformation::loadDefaultBackend())
        info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return ConnectionType::Other;
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return ConnectionType::None;
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return ConnectionType::Ethernet;
    case QNetworkInformation::TransportMedium::WiFi:
        return ConnectionType::Wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return ConnectionType::Mobile;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return ConnectionType::Bluetooth;
    case QNetworkInformation::TransportMedium::Unknown:
        break;
    }
    return ConnectionType::Other;
}

} // namespace scanvo
