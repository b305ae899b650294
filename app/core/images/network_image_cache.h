#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QNetworkAccessManager;

namespace scanvo {

// A process-wide cache of picture downloads: one GET per address for the whole run, shared
// by every element that shows that address. A failure (no answer, a status other than 200)
// is cached like a success, so the address is not tried again until the next start. Only
// http and https addresses with a host are requested; any other address (file:, qrc:,
// data:, a share path, an empty or unparseable text) is a failure at once, without a request.
class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Loaded, Failed };
    struct Entry {
        State state = State::Loading;
        QByteArray body; // the answer's bytes when Loaded
    };

    // The two caches of the system: raster pictures and SVG icons, kept apart so that an
    // address used by both kinds is fetched once by each.
    static NetworkImageCache& raster();
    static NetworkImageCache& svg();

    explicit NetworkImageCache(QObject* parent = nullptr);

    // The entry for `address`, starting its one request when there is none yet.
    Entry entry(const QString& address);

    // How many requests this cache has sent (for diagnostics and tests).
    int requestsSent() const { return m_requestsSent; }

signals:
    // The request for `address` has ended; entry(address) now tells how.
    void finished(const QString& address);

private:
    void start(const QString& address);

    QNetworkAccessManager* m_network = nullptr;
    QHash<QString, Entry> m_entries;
    int m_requestsSent = 0;
};

} // namespace scanvo
