#include "core/images/network_image_cache.h"
#include "ui/toolkit/safe_network_image.h"
#include "ui/toolkit/safe_svg_image.h"

#include "support/scriptable_server.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QImage>
#include <QThreadPool>

using namespace scanvo;
using namespace scanvo::test;
using namespace Qt::StringLiterals;

namespace {
QByteArray pngBytes() {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
const QByteArray svgBytes = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'><rect width='24' "
                            "height='24' fill='#f00'/></svg>";
// A document of many shapes, so that drawing it takes a while.
QByteArray busySvgBytes() {
    QByteArray bytes = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 400'>";
    for (int i = 0; i < 20000; ++i)
        bytes += "<circle cx='" + QByteArray::number(i % 400) + "' cy='" + QByteArray::number(i / 50) +
                 "' r='30' fill='#0a0' fill-opacity='0.5'/>";
    return bytes + "</svg>";
}
bool isRed(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == QColor(Qt::red);
}
} // namespace

class TestSafeImages : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptableServer> m_server;
    QString address(const QString& path) const { return m_server->origin().toString() + path; }

private slots:
    void init() {
        m_server = std::make_unique<ScriptableServer>();
        QVERIFY(m_server->listen());
    }
    void cleanup() { m_server.reset(); }

    void tenElementsShareOneRequest() {
        m_server->setDefaultAnswer(ScriptedAnswer::text(200, pngBytes(), "image/png"));
        std::vector<std::unique_ptr<SafeNetworkImage>> images;
        for (int i = 0; i < 10; ++i)
            images.push_back(std::make_unique<SafeNetworkImage>(address(u"/a.png"_s), true, 40, 40));
        QCOMPARE(images.front()->shown(), SafeNetworkImage::Shown::Loading);
        for (auto& image : images)
            QTRY_COMPARE(image->shown(), SafeNetworkImage::Shown::Picture);
        QCOMPARE(m_server->requestCount(), 1);
        // Built again later: drawn from the cache at once.
        SafeNetworkImage again(address(u"/a.png"_s), true, 40, 40);
        QCOMPARE(again.shown(), SafeNetworkImage::Shown::Picture);
        QCOMPARE(m_server->requestCount(), 1);
    }

    void aFailedAddressKeepsItsFallback() {
        m_server->setDefaultAnswer(ScriptedAnswer::text(404, "no", "text/plain"));
        SafeNetworkImage withIcon(address(u"/missing.png"_s), true, 40, 40);
        QTRY_COMPARE(withIcon.shown(), SafeNetworkImage::Shown::ErrorIcon);
        SafeNetworkImage blank(address(u"/missing.png"_s), false, 500, 200);
        QCOMPARE(blank.shown(), SafeNetworkImage::Shown::Blank);
        QCOMPARE(blank.sizeHint().height(), 8);
        QTest::qWait(20);
        QCOMPARE(m_server->startedCount(), 1);
    }

    void bytesThatAreNoPictureDrawNothing() {
        m_server->setDefaultAnswer(ScriptedAnswer::text(200, "not a picture", "image/png"));
        SafeNetworkImage image(address(u"/text.png"_s), true, 40, 40);
        QTRY_COMPARE(image.shown(), SafeNetworkImage::Shown::Nothing);
    }

    void addressesThatAreNeverRequested_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << u"file:///etc/hosts"_s;
        QTest::newRow("data") << u"data:image/svg+xml;base64,PHN2Zz48L3N2Zz4="_s;
        QTest::newRow("empty") << QString();
    }
    void addressesThatAreNeverRequested() {
        QFETCH(QString, url);
        SafeNetworkImage raster(url, true, 40, 40);
        SafeSvgImage svg(url);
        QTRY_COMPARE(raster.shown(), SafeNetworkImage::Shown::ErrorIcon);
        QTRY_COMPARE(svg.shown(), SafeSvgImage::Shown::Fallback);
        QCOMPARE(NetworkImageCache::raster().entry(url).state, NetworkImageCache::State::Failed);
    }

    void svgIcons_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("shown");
        QTest::newRow("icon") << svgBytes << 200 << int(SafeSvgImage::Shown::Icon);
        QTest::newRow("does not parse")
            << QByteArray("<svg><rect") << 200 << int(SafeSvgImage::Shown::Fallback);
        QTest::newRow("500") << svgBytes << 500 << int(SafeSvgImage::Shown::Fallback);
    }
    void svgIcons() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, shown);
        m_server->setDefaultAnswer(ScriptedAnswer::text(status, body, "image/svg+xml"));
        const QString url = address(
            u"/icon-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + u".svg"_s);
        SafeSvgImage icon(url);
        QCOMPARE(icon.shown(), SafeSvgImage::Shown::Loading);
        QTRY_COMPARE(int(icon.shown()), shown);
        QCOMPARE(icon.sizeHint(), QSize(24, 24));
        // The raster cache is a cache of its own: the same address is fetched once more there.
        SafeNetworkImage raster(url, false);
        QTRY_VERIFY(raster.shown() != SafeNetworkImage::Shown::Loading);
        QCOMPARE(m_server->requestCount(), 2);
    }

    void svgIsDrawnAwayFromTheWidgetsThread() {
        m_server->setDefaultAnswer(ScriptedAnswer::text(200, svgBytes, "image/svg+xml"));
        const QString url = address(u"/away.svg"_s);
        SafeSvgImage icon(url);
        // Connected after the widget: runs once the widget has taken the fetched document.
        bool fetched = false;
        SafeSvgImage::Shown whenFetched = SafeSvgImage::Shown::Icon;
        connect(&NetworkImageCache::svg(), &NetworkImageCache::finished, &icon, [&](const QString& done) {
            if (done == url) {
                fetched = true;
                whenFetched = icon.shown();
            }
        });
        QTRY_VERIFY(fetched);
        QCOMPARE(whenFetched, SafeSvgImage::Shown::Loading); // still being drawn elsewhere
        QTRY_COMPARE(icon.shown(), SafeSvgImage::Shown::Icon);
        QVERIFY(isRed(icon.grab().toImage(), 12, 12));
        QVERIFY(isRed(icon.grab().toImage(), 23, 23));

        // A new size is drawn again, filling the new box.
        icon.setFixedSize(48, 48);
        QTRY_VERIFY(isRed(icon.grab().toImage(), 46, 46));
        QCOMPARE(icon.shown(), SafeSvgImage::Shown::Icon);

        // Built again from the cache: the same picture without a new request.
        SafeSvgImage again(url);
        QTRY_COMPARE(again.shown(), SafeSvgImage::Shown::Icon);
        QVERIFY(isRed(again.grab().toImage(), 12, 12));
        QCOMPARE(m_server->requestCount(), 1);
    }

    // Under ASan: a render that came back to a deleted widget would be a use after free.
    void aWidgetDeletedWhileItsIconIsDrawnIsLeftAlone() {
        m_server->setDefaultAnswer(ScriptedAnswer::text(200, busySvgBytes(), "image/svg+xml"));
        const QString url = address(u"/busy.svg"_s);
        auto icon = std::make_unique<SafeSvgImage>(url, 400, 400);
        connect(&NetworkImageCache::svg(), &NetworkImageCache::finished, this, [&](const QString& done) {
            if (done == url)
                icon.reset(); // its render has just been started
        });
        QTRY_VERIFY(!icon);
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
        QTest::qWait(20); // lets a queued delivery run, if there were one
        SafeSvgImage again(url, 400, 400);
        QTRY_COMPARE_WITH_TIMEOUT(again.shown(), SafeSvgImage::Shown::Icon, 30000);
    }
};

SCANVO_TEST_MAIN(TestSafeImages)
#include "tst_safe_images.moc"
