#include "core/images/network_image_cache.h"

#include "platform/bounded_picture_reader.h"
#include "platform/url_launcher.h"

#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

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
    : NetworkImageCache(Limits{}, parent) {}

NetworkImageCache::NetworkImageCache(Limits limits, QObject* parent)
    : QObject(parent)
    , m_limits(limits)
    , m_network(new QNetworkAccessManager(this))
    , m_bodies(limits.keptBodyBytes)
    , m_pictures(limits.keptPictureBytes) {}

NetworkImageCache::Entry NetworkImageCache::entry(const QString& address) {
    const auto found = m_states.constFind(address);
    if (found == m_states.constEnd()) {
        start(address);
        return Entry{m_states.value(address), {}};
    }
    if (*found != State::Loaded)
        return Entry{*found, {}};
    if (const QByteArray* body = m_bodies.object(address))
        return Entry{State::Loaded, *body};
    start(address); // its body made room for others
    return Entry{State::Loading, {}};
}

NetworkImageCache::Picture NetworkImageCache::picture(const QString& address) {
    if (const QImage* kept = m_pictures.object(address))
        return Picture{State::Loaded, *kept};
    if (m_notPictures.contains(address))
        return Picture{State::Loaded, {}};
    const Entry found = entry(address);
    switch (found.state) {
    case State::Failed:
        return Picture{State::Failed, {}};
    case State::Loading:
        m_wanted.insert(address);
        return Picture{State::Loading, {}};
    case State::Loaded:
        break;
    }
    decode(address, found.body);
    return Picture{State::Loading, {}};
}

void NetworkImageCache::start(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!isWebAddress(url)) {
        m_states.insert(address, State::Failed);
        // Reported on the next turn, like every other outcome.
        QTimer::singleShot(0, this, [this, address] { emit finished(address); });
        return;
    }
    m_states.insert(address, State::Loading);
    ++m_requestsSent;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    const qint64 bound = m_limits.bodyBytes;
    // A body past the bound is not held in memory: the answer ends as it passes it.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, bound](qint64 received, qint64 total) {
        if (received > bound || total > bound)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, address, bound] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool good =
            reply->error() == QNetworkReply::NoError && status == 200 && reply->bytesAvailable() <= bound;
        if (good) {
            auto* body = new QByteArray(reply->readAll());
            const qsizetype cost = qMax<qsizetype>(body->size(), 1);
            m_states.insert(address, State::Loaded);
            m_bodies.insert(address, body, cost);
        } else {
            m_states.insert(address, State::Failed);
        }
        emit finished(address);
        // A failure needs no decoding: the waiting elements have just been told.
        if (m_wanted.remove(address) && good)
            if (const QByteArray* kept = m_bodies.object(address))
                decode(address, *kept);
    });
}

void NetworkImageCache::decode(const QString& address, const QByteArray& body) {
    if (m_decoding.contains(address))
        return;
    m_decoding.insert(address);
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, address] {
        watcher->deleteLater();
        m_decoding.remove(address);
        ++m_picturesDecoded;
        const QImage image = watcher->result();
        if (image.isNull())
            m_notPictures.insert(address);
        else
            m_pictures.insert(address, new QImage(image), qMax<qsizetype>(image.sizeInBytes(), 1));
        emit decoded(address, image);
    });
    const qint64 bound = m_limits.decodedBytes;
    watcher->setFuture(
        QtConcurrent::run([body, bound] { return BoundedPictureReader::read(body, bound, false).image; }));
}

} // namespace scanvo
