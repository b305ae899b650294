#include "core/capture/thumbnail.h"

#include "support/test_main.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

QRgb colourOf(int x, int y) {
    return qRgb(x >> 4, ((x & 15) << 4) | (y >> 8), y & 255);
}

QByteArray tracedPng(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colourOf(x, y));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

QImage thumbnailImage(const Result<QString>& base64) {
    if (!base64.ok())
        return {};
    const QByteArray png =
        QByteArray::fromBase64(base64.value().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    return QImage::fromData(png, "png");
}

} // namespace

class TestThumbnail : public QObject {
    Q_OBJECT
private slots:
    void samplesNearestNeighbourByFloor_data() {
        QTest::addColumn<QSize>("source");
        QTest::newRow("smaller than 50, odd sizes") << QSize(7, 3);
        QTest::newRow("larger, not a multiple") << QSize(173, 61);
        QTest::newRow("exactly 50") << QSize(50, 50);
        QTest::newRow("one pixel") << QSize(1, 1);
    }
    void samplesNearestNeighbourByFloor() {
        QFETCH(QSize, source);
        const Result<QString> thumbnail =
            convertUint8ListToBase64(tracedPng(source.width(), source.height()));
        QVERIFY(thumbnail.ok());
        const QImage image = thumbnailImage(thumbnail).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(50, 50));
        int wrong = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                if (image.pixel(x, y) != colourOf(x * source.width() / 50, y * source.height() / 50))
                    ++wrong;
        QCOMPARE(wrong, 0);
    }

    void turnsAnExifPictureUpright() {
        QFile file(test::fixture(u"capture/exif-right-top.jpg"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage image = thumbnailImage(convertUint8ListToBase64(file.readAll()));
        QCOMPARE(image.size(), QSize(50, 50));
        // Upright the picture is red above blue; stored, red is on the left.
        QVERIFY(qRed(image.pixel(25, 10)) > 200 && qBlue(image.pixel(25, 10)) < 60);
        QVERIFY(qBlue(image.pixel(25, 40)) > 200 && qRed(image.pixel(25, 40)) < 60);
    }

    void keepsTransparency() {
        QImage clear(10, 10, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        clear.setPixel(9, 9, qRgba(0, 0, 255, 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        clear.save(&buffer, "png");
        const QImage image = thumbnailImage(convertUint8ListToBase64(bytes));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(image.pixel(49, 49), qRgba(0, 0, 255, 255));
    }

    void failsForBytesThatAreNoPicture_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("%PDF-1.4 not a picture");
        QTest::newRow("cut png") << tracedPng(20, 20).left(60);
    }
    void failsForBytesThatAreNoPicture() {
        QFETCH(QByteArray, bytes);
        const Result<QString> thumbnail = convertUint8ListToBase64(bytes);
        QVERIFY(!thumbnail.ok());
        QCOMPARE(thumbnail.error(), u"Unable to decode image"_s);
    }
};

SCANVO_TEST_MAIN(TestThumbnail)
#include "tst_thumbnail.moc"
