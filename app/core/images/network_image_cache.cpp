#include "core/images/network_image_cache.h"

#include "platform/url_launcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace scanvo {

NetworkImageCache& NetworkImageCache::raster() {
    static NetworkImageCache* cache = new NetworkImageCache; // lives as long as the process
    return *cache;
}

NetworkImageCache& NetworkImageCache::svg() {
    static NetworkImageCache* cache = new NetworkImageCache;
    return *cache;
}

NetworkImageCache::NetworkImageCache(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this)) {}

NetworkImageCache::Entry NetworkImageCache::entry(const QString& address) {
    const auto found = m_entries.constFind(address);
    if (found != m_entries.constEnd())
        return *found;
    start(address);
    return m_entries.value(address);
}

void NetworkImageCache::start(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        m_entries.insert(address, Entry{State::Failed, {}});
        // Reported on the next turn, like every other outcome.
        QTimer::singleShot(0, this, [this, address] { emit finished(address); });
        return;
    }
    m_entries.insert(address, Entry{State::Loading, {}});
    ++m_requestsSent;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        Entry& entry = m_entries[address];
        if (reply->error() == QNetworkReply::NoError && status == 200) {
            entry.state = State::Loaded;
            entry.body = reply->readAll();
        } else {
            entry.state = State::Failed;
        }
        emit finished(address);
    });
}

} // namespace scanvo
