#include "platform/network_connectivity.h"

#include <QNetworkInformation>

namespace scanvo {

ConnectionType NetworkConnectivity::current() {
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info && QNetworkInformation::loadDefaultBackend())
        info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return classify(std::nullopt, QNetworkInformation::TransportMedium::Unknown);
    return classify(info->reachability(), info->transportMedium());
}

ConnectionType NetworkConnectivity::classify(std::optional<QNetworkInformation::Reachability> reachability,
                                             QNetworkInformation::TransportMedium medium) {
    if (reachability == QNetworkInformation::Reachability::Disconnected)
        return ConnectionType::None;
    switch (medium) {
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
