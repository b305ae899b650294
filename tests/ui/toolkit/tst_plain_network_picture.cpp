// The promotion box's picture: fetched from a web address through the raster cache and drawn,
// nothing for an address that is not http or https, a failed answer or a body over the limit.

#include "core/images/network_image_cache.h"
#include "ui/toolkit/plain_network_picture.h"

#include "support/scriptable_server.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QImage>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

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
} // namespace

class TestPlainNetworkPicture : public QObject {
    Q_OBJECT
    ScriptableServer m_server;

private slots:
    void initTestCase() {
        QVERIFY(m_server.listen());
        m_server.setResponder([](const RecordedRequest& request) {
            if (request.path == "/good.png")
                return ScriptedAnswer::text(200, pngBytes(QSize(40, 30)), "image/png");
            if (request.path == "/huge.png")
                // A real picture, padded past the limit after its end.
                return ScriptedAnswer::text(200, pngBytes(QSize(40, 30)) + QByteArray(9 * 1024 * 1024, 0),
                                            "image/png");
            return ScriptedAnswer::text(404, "no", "text/plain");
        });
    }

    void drawsWhatComes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("picture");
        QTest::newRow("a picture") << u"/good.png"_s << true;
        QTest::newRow("404") << u"/missing.png"_s << false;
        QTest::newRow("over the limit") << u"/huge.png"_s << false;
    }
    void drawsWhatComes() {
        QFETCH(QString, path);
        QFETCH(bool, picture);
        const int before = m_server.startedCount();
        PlainNetworkPicture shown(m_server.origin().toString() + path, QSize(50, 50));
        QCOMPARE(shown.size(), QSize(50, 50));
        QTRY_COMPARE(m_server.startedCount(), before + 1);
        const QString address = m_server.origin().toString() + path;
        if (picture) {
            QTRY_VERIFY(shown.hasPicture());
        } else {
            // The answer has been dealt with once the cache has its outcome.
            QTRY_VERIFY(NetworkImageCache::raster().entry(address).state !=
                        NetworkImageCache::State::Loading);
            QCoreApplication::processEvents();
            QVERIFY(!shown.hasPicture());
        }
        // One request per address for the run: a second picture of it is drawn from the cache.
        PlainNetworkPicture again(address, QSize(50, 50));
        if (picture)
            QTRY_VERIFY(again.hasPicture());
        QCOMPARE(m_server.startedCount(), before + 1);
    }

    void onlyWebAddressesAreRequested_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << u"file:///etc/hostname"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("relative") << u"/static/pictures/p.png"_s;
    }
    void onlyWebAddressesAreRequested() {
        QFETCH(QString, address);
        const int sent = NetworkImageCache::raster().requestsSent();
        PlainNetworkPicture shown(address, QSize(50, 50));
        QTRY_COMPARE(NetworkImageCache::raster().entry(address).state, NetworkImageCache::State::Failed);
        QCOMPARE(NetworkImageCache::raster().requestsSent(), sent); // no request was made
        QVERIFY(!shown.hasPicture());
    }
};

SCANVO_TEST_MAIN(TestPlainNetworkPicture)
#include "tst_plain_network_picture.moc"
