#include "core/images/network_image_cache.h"

#include "support/scriptable_server.h"
#include "support/test_main.h"

using namespace scanvo;
using test::ScriptableServer;
using test::ScriptedAnswer;

using State = NetworkImageCache::State;

Q_DECLARE_METATYPE(scanvo::test::ScriptedAnswer)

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

    void rasterAndSvgCachesAreSeparate() {
        QVERIFY(&NetworkImageCache::raster() != &NetworkImageCache::svg());
        QCOMPARE(&NetworkImageCache::raster(), &NetworkImageCache::raster());
    }
};

SCANVO_TEST_MAIN(TestNetworkImageCache)
#include "tst_network_image_cache.moc"
