#include "core/images/network_image_cache.h"

#include "support/scriptable_server.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QImage>

using namespace scanvo;
using test::ScriptableServer;
using test::ScriptedAnswer;

using State = NetworkImageCache::State;

Q_DECLARE_METATYPE(scanvo::test::ScriptedAnswer)

namespace {
QByteArray pngBytes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// Waits for the picture of `address` to be decoded and gives what it came to.
NetworkImageCache::Picture decodedPicture(NetworkImageCache& cache, const QString& address) {
    QSignalSpy decoded(&cache, &NetworkImageCache::decoded);
    NetworkImageCache::Picture picture = cache.picture(address);
    if (picture.state != State::Loading)
        return picture;
    if (!decoded.wait(10000))
        return cache.picture(address);
    return NetworkImageCache::Picture{State::Loaded, decoded.last().at(1).value<QImage>()};
}
} // namespace

class TestNetworkImageCache : public QObject {
    Q_OBJECT
private slots:
    void oneRequestPerAddressForEveryElement() {
        ScriptableServer server;
        QVERIFY(server.listen());
        server.setDefaultAnswer(ScriptedAnswer::text(200, "PNGBYTES", "image/png"));
        NetworkImageCache cache;
        const QString address = server.origin().toString() + QStringLiteral("/static/a.png");
        for (int i = 0; i < 10; ++i)
            QCOMPARE(cache.entry(address).state, State::Loading);
        QTRY_COMPARE(cache.entry(address).state, State::Loaded);
        QCOMPARE(cache.entry(address).body, QByteArray("PNGBYTES"));
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(cache.requestsSent(), 1);
    }

    void failuresAreCachedLikeSuccesses_data() {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::newRow("404") << ScriptedAnswer::text(404, "missing", "text/plain");
        QTest::newRow("204") << ScriptedAnswer::text(204, "", "text/plain");
        QTest::newRow("reset") << ScriptedAnswer::reset();
    }
    void failuresAreCachedLikeSuccesses() {
        QFETCH(ScriptedAnswer, answer);
        ScriptableServer server;
        QVERIFY(server.listen());
        server.setDefaultAnswer(answer);
        NetworkImageCache cache;
        QSignalSpy finished(&cache, &NetworkImageCache::finished);
        const QString address = server.origin().toString() + QStringLiteral("/static/gone.png");
        cache.entry(address);
        QTRY_COMPARE(cache.entry(address).state, State::Failed);
        QCOMPARE(finished.count(), 1);
        const int seen = server.startedCount();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(cache.entry(address).state, State::Failed);
        QTest::qWait(50);
        QCOMPARE(server.startedCount(), seen);
        QCOMPARE(cache.requestsSent(), 1);
    }

    void addressesThatAreNeverRequested_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("qrc") << QStringLiteral("qrc:/images/logo.png");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        QTest::newRow("share path") << QStringLiteral("\\\\server\\share\\a.png");
        QTest::newRow("empty") << QString();
        QTest::newRow("no host") << QStringLiteral("http:///a.png");
        QTest::newRow("unparseable") << QStringLiteral("http://exa mple.com/%zz");
    }
    void addressesThatAreNeverRequested() {
        QFETCH(QString, address);
        NetworkImageCache cache;
        QSignalSpy finished(&cache, &NetworkImageCache::finished);
        QCOMPARE(cache.entry(address).state, State::Failed);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), address);
        QCOMPARE(cache.requestsSent(), 0);
    }

    // A body is bounded as it arrives: one past the bound fails (and is cached so) whether the
    // server declares its length or not; one at the bound is taken.
    void bodiesOverTheBoundFail_data() {
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<int>("state");
        const QByteArray atBound(4096, 'x');
        const QByteArray over(4097, 'x');
        QTest::newRow("at the bound")
            << ScriptedAnswer::text(200, atBound, "image/png") << int(State::Loaded);
        QTest::newRow("declared over") << ScriptedAnswer::text(200, over, "image/png") << int(State::Failed);
        // No length said: the body runs until the connection closes.
        QTest::newRow("undeclared over")
            << ScriptedAnswer::raw("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n"
                                   "Connection: close\r\n\r\n" +
                                   over + over + over)
            << int(State::Failed);
    }
    void bodiesOverTheBoundFail() {
        QFETCH(ScriptedAnswer, answer);
        QFETCH(int, state);
        ScriptableServer server;
        QVERIFY(server.listen());
        server.setDefaultAnswer(answer);
        NetworkImageCache::Limits limits;
        limits.bodyBytes = 4096;
        NetworkImageCache cache(limits);
        const QString address = server.origin().toString() + QStringLiteral("/static/big.png");
        cache.entry(address);
        QTRY_VERIFY(cache.entry(address).state != State::Loading);
        QCOMPARE(int(cache.entry(address).state), state);
        QCOMPARE(cache.requestsSent(), 1);
    }

    void picturesAreDecodedOnceAndShared() {
        ScriptableServer server;
        QVERIFY(server.listen());
        server.setResponder([](const test::RecordedRequest& request) {
            if (request.path == "/a.png")
                return ScriptedAnswer::text(200, pngBytes(QSize(40, 30)), "image/png");
            return ScriptedAnswer::text(200, "no picture", "image/png");
        });
        NetworkImageCache cache;
        const QString good = server.origin().toString() + QStringLiteral("/a.png");
        const QString bad = server.origin().toString() + QStringLiteral("/b.png");
        const NetworkImageCache::Picture first = decodedPicture(cache, good);
        QCOMPARE(first.state, State::Loaded);
        QCOMPARE(first.image.size(), QSize(40, 30));
        QCOMPARE(first.image.pixel(0, 0), qRgb(200, 40, 40));
        // Kept: at once, with no new request or decoding.
        QCOMPARE(cache.picture(good).image.size(), QSize(40, 30));
        QCOMPARE(cache.picturesDecoded(), 1);
        // Bytes that are not a picture decode to nothing, and stay so.
        const NetworkImageCache::Picture none = decodedPicture(cache, bad);
        QCOMPARE(none.state, State::Loaded);
        QVERIFY(none.image.isNull());
        QCOMPARE(cache.picture(bad).state, State::Loaded);
        QCOMPARE(cache.picturesDecoded(), 2);
        QCOMPARE(server.requestCount(), 2);
    }

    // A picture larger decoded than the bound, by what its header says, is not decoded:
    // 3000 x 3000 (36 MB) against a bound of 16 MB.
    void aPictureOverTheDecodedBoundIsNotAPicture() {
        ScriptableServer server;
        QVERIFY(server.listen());
        server.setDefaultAnswer(ScriptedAnswer::text(200, pngBytes(QSize(3000, 3000)), "image/png"));
        NetworkImageCache::Limits limits;
        limits.decodedBytes = qint64(16) << 20;
        NetworkImageCache cache(limits);
        const NetworkImageCache::Picture picture =
            decodedPicture(cache, server.origin().toString() + QStringLiteral("/wide.png"));
        QCOMPARE(picture.state, State::Loaded);
        QVERIFY(picture.image.isNull());
    }

    // The budgets: the least recently used picture goes and is decoded again from its body;
    // the least recently used body goes and is fetched again.
    void keptMemoryStaysWithinItsBudgets() {
        ScriptableServer server;
        QVERIFY(server.listen());
        server.setDefaultAnswer(ScriptedAnswer::text(200, pngBytes(QSize(64, 64)), "image/png"));
        const qint64 bodySize = pngBytes(QSize(64, 64)).size();
        NetworkImageCache::Limits limits;
        limits.keptPictureBytes = 64 * 64 * 4; // one picture
        limits.keptBodyBytes = 2 * bodySize;   // two bodies
        NetworkImageCache cache(limits);
        const QString origin = server.origin().toString();
        QCOMPARE(decodedPicture(cache, origin + QStringLiteral("/1.png")).image.size(), QSize(64, 64));
        QCOMPARE(decodedPicture(cache, origin + QStringLiteral("/2.png")).image.size(), QSize(64, 64));
        QCOMPARE(cache.picturesDecoded(), 2);
        // The first picture made room for the second; its body is still kept.
        QCOMPARE(cache.picture(origin + QStringLiteral("/1.png")).state, State::Loading);
        QCOMPARE(decodedPicture(cache, origin + QStringLiteral("/1.png")).image.size(), QSize(64, 64));
        QCOMPARE(cache.picturesDecoded(), 3);
        QCOMPARE(server.requestCount(), 2);
        // A third body pushes out the least recently used one (the second).
        QCOMPARE(decodedPicture(cache, origin + QStringLiteral("/3.png")).image.size(), QSize(64, 64));
        QCOMPARE(server.requestCount(), 3);
        QCOMPARE(cache.entry(origin + QStringLiteral("/2.png")).state, State::Loading);
        QTRY_COMPARE(cache.entry(origin + QStringLiteral("/2.png")).state, State::Loaded);
        QCOMPARE(server.requestCount(), 4);
    }

    void rasterAndSvgCachesAreSeparate() {
        QVERIFY(&NetworkImageCache::raster() != &NetworkImageCache::svg());
        QCOMPARE(&NetworkImageCache::raster(), &NetworkImageCache::raster());
    }
};

SCANVO_TEST_MAIN(TestNetworkImageCache)
#include "tst_network_image_cache.moc"
