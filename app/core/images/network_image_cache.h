#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

class QNetworkAccessManager;

namespace scanvo {

// A process-wide cache of picture downloads: one GET per address, shared by every element
// that shows that address. A failure (no answer, a status other than 200, a body over the
// bound) is cached like a success, so the address is not tried again until the next start.
// Only http and https addresses with a host are requested; any other address (file:, qrc:,
// data:, a share path, an empty or unparseable text) is a failure at once, without a request.
//
// Memory stays bounded: a body over `bodyBytes` is refused while it arrives, the bodies kept
// and the decoded pictures kept each have a budget, and the least recently used go first. An
// address whose body has gone is fetched again when it is next asked for. Raster pictures
// are decoded on Qt's thread pool, under the bound of BoundedPictureReader.
class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Loaded, Failed };
    struct Entry {
        State state = State::Loading;
        QByteArray body; // the answer's bytes when Loaded
    };
    // A raster picture: Loading while it is fetched or decoded; Loaded with a null image when
    // the body is not a picture that may be decoded.
    struct Picture {
        State state = State::Loading;
        QImage image;
    };
    struct Limits {
        qint64 bodyBytes = qint64(8) << 20;         // one answer's body
        qint64 keptBodyBytes = qint64(32) << 20;    // all bodies kept
        qint64 decodedBytes = qint64(128) << 20;    // one decoded picture (Qt's own default)
        qint64 keptPictureBytes = qint64(64) << 20; // all decoded pictures kept
    };

    // The two caches of the system: raster pictures and SVG icons, kept apart so that an
    // address used by both kinds is fetched once by each.
    static NetworkImageCache& raster();
    static NetworkImageCache& svg();

    explicit NetworkImageCache(QObject* parent = nullptr);
    explicit NetworkImageCache(Limits limits, QObject* parent = nullptr);

    // The entry for `address`, starting its request when there is none yet.
    Entry entry(const QString& address);
    // The decoded picture for `address`, starting its request or its decoding when needed.
    // When it is Loading, decoded(address, …) follows.
    Picture picture(const QString& address);

    // How many requests this cache has sent (for diagnostics and tests).
    int requestsSent() const { return m_requestsSent; }
    // How many pictures it has decoded.
    int picturesDecoded() const { return m_picturesDecoded; }

signals:
    // The request for `address` has ended; entry(address) now tells how.
    void finished(const QString& address);
    // The picture of `address` has been decoded: `image` is null when it is not a picture
    // or too large. It may not be kept (the budget), so the waiting element takes it here.
    void decoded(const QString& address, const QImage& image);

private:
    void start(const QString& address);
    void decode(const QString& address, const QByteArray& body);

    Limits m_limits;
    QNetworkAccessManager* m_network = nullptr;
    QHash<QString, State> m_states;
    QCache<QString, QByteArray> m_bodies;
    QCache<QString, QImage> m_pictures;
    QSet<QString> m_notPictures; // decoded, and found not to be a picture
    QSet<QString> m_wanted;      // a picture asked for while its body was on the way
    QSet<QString> m_decoding;
    int m_requestsSent = 0;
    int m_picturesDecoded = 0;
};

} // namespace scanvo
