#include "core/capture/crop_image.h"
#include "core/capture/picture_decoder.h"
#include "core/capture/png_encoder.h"
#include "core/capture/upload_bound.h"

#include "support/test_main.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QThread>

#include <cmath>
#include <limits>

using namespace scanvo;
using namespace Qt::StringLiterals;

namespace {

// Every pixel of the source gets its own colour, so that a moved pixel can be traced back:
// the colour spells x and y (12 bits each).
QRgb colourOf(int x, int y) {
    return qRgb(x >> 4, ((x & 15) << 4) | (y >> 8), y & 255);
}

QImage tracedPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colourOf(x, y));
    return image;
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

QByteArray fileBytes(const QString& name) {
    QFile file(test::fixture(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

QImage decodedPng(const std::optional<QByteArray>& bytes) {
    if (!bytes)
        return {};
    if (!bytes->startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    return QImage::fromData(*bytes, "png").convertToFormat(QImage::Format_RGB32);
}

QRectF ltrb(double l, double t, double r, double b) {
    return QRectF(QPointF(l, t), QPointF(r, b));
}

bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

class TestCropImage : public QObject {
    Q_OBJECT
private slots:
    void turnsByExactQuarterTurns_data() {
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("topLeftLandsAt");
        QTest::newRow("right") << u"right"_s << QSize(300, 400) << QPoint(299, 0);
        QTest::newRow("left") << u"left"_s << QSize(300, 400) << QPoint(0, 399);
        QTest::newRow("down") << u"down"_s << QSize(400, 300) << QPoint(399, 299);
        QTest::newRow("up") << u"up"_s << QSize(400, 300) << QPoint(0, 0);
    }
    void turnsByExactQuarterTurns() {
        QFETCH(QString, rotation);
        QFETCH(QSize, size);
        QFETCH(QPoint, topLeftLandsAt);
        const int W = 400, H = 300;
        const QImage out = decodedPng(cropImageNow(pngOf(tracedPicture(W, H)), ltrb(0, 0, 1, 1), rotation));
        QCOMPARE(out.size(), size);
        QCOMPARE(out.pixel(topLeftLandsAt), colourOf(0, 0));

        // Every pixel, where the turn puts it.
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                QPoint to(x, y);
                if (rotation == u"right")
                    to = QPoint(H - 1 - y, x);
                else if (rotation == u"left")
                    to = QPoint(y, W - 1 - x);
                else if (rotation == u"down")
                    to = QPoint(W - 1 - x, H - 1 - y);
                if (out.pixel(to) != colourOf(x, y))
                    ++wrong;
            }
        }
        QCOMPARE(wrong, 0);
    }

    void cutsTheRectangleInPixels_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRect>("pixels");
        QTest::newRow("inside") << QSize(400, 300) << ltrb(0.1, 0.2, 0.6, 0.7) << QRect(40, 60, 200, 150);
        QTest::newRow("left edge at 1.0") << QSize(400, 300) << ltrb(1.0, 0, 1.0, 1) << QRect(399, 0, 1, 300);
        QTest::newRow("zero width") << QSize(400, 300) << ltrb(0.5, 0.5, 0.5, 0.75) << QRect(200, 150, 1, 75);
        // 0.5 pixel rounds up to 1 and 2.5 pixels to 3: halves away from zero.
        QTest::newRow("halves away from zero")
            << QSize(8, 8) << ltrb(0.0625, 0, 0.375, 1) << QRect(1, 0, 3, 8);
        QTest::newRow("beyond every edge")
            << QSize(400, 300) << ltrb(-0.5, -0.5, 2, 2) << QRect(0, 0, 400, 300);
        QTest::newRow("right before left")
            << QSize(400, 300) << ltrb(0.5, 0.5, 0.25, 0.25) << QRect(200, 150, 1, 1);
        QTest::newRow("bottom-right corner")
            << QSize(400, 300) << ltrb(1.5, 1.5, 3, 3) << QRect(399, 299, 1, 1);
    }
    void cutsTheRectangleInPixels() {
        QFETCH(QSize, picture);
        QFETCH(QRectF, rect);
        QFETCH(QRect, pixels);
        const QImage source = tracedPicture(picture.width(), picture.height());
        const QImage out = decodedPng(cropImageNow(pngOf(source), rect, u"up"_s));
        QCOMPARE(out.size(), pixels.size());
        QCOMPARE(out, source.copy(pixels));
    }

    void cutsInTheFrameOfTheTurnedPicture() {
        // Turned right the picture is 300 x 400; the same fractions then mean other pixels.
        const QImage out =
            decodedPng(cropImageNow(pngOf(tracedPicture(400, 300)), ltrb(0.1, 0.2, 0.6, 0.7), u"right"_s));
        QCOMPARE(out.size(), QSize(150, 200));
        // Turned pixel (30, 80) came from column 80, row 300 - 1 - 30.
        QCOMPARE(out.pixel(0, 0), colourOf(80, 269));
    }

    void unknownRotationNamesMeanUp_data() {
        QTest::addColumn<QString>("rotation");
        QTest::newRow("empty") << QString();
        QTest::newRow("capitalised") << u"Right"_s;
        QTest::newRow("other word") << u"clockwise"_s;
        QTest::newRow("degrees") << u"90"_s;
    }
    void unknownRotationNamesMeanUp() {
        QFETCH(QString, rotation);
        const QImage source = tracedPicture(40, 30);
        QCOMPARE(decodedPng(cropImageNow(pngOf(source), ltrb(0, 0, 1, 1), rotation)), source);
    }

    void givesNothingForWhatCannotBeCut_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QRectF>("rect");
        const QByteArray png = pngOf(tracedPicture(20, 10));
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("empty bytes") << QByteArray() << ltrb(0, 0, 1, 1);
        QTest::newRow("text") << QByteArray("this is not a picture") << ltrb(0, 0, 1, 1);
        QTest::newRow("truncated png") << png.left(40) << ltrb(0, 0, 1, 1);
        QTest::newRow("NaN left") << png << ltrb(nan, 0, 1, 1);
        QTest::newRow("NaN bottom") << png << ltrb(0, 0, 1, nan);
        QTest::newRow("infinite right") << png << ltrb(0, 0, inf, 1);
    }
    void givesNothingForWhatCannotBeCut() {
        QFETCH(QByteArray, bytes);
        QFETCH(QRectF, rect);
        QVERIFY(!cropImageNow(bytes, rect, u"right"_s).has_value());
    }

    void takesTheFirstFrameOfAnAnimation() {
        const QImage out =
            decodedPng(cropImageNow(fileBytes(u"capture/animated.gif"_s), ltrb(0, 0, 1, 1), u"up"_s));
        QCOMPARE(out.size(), QSize(4, 3));
        QCOMPARE(out.pixel(2, 1), qRgb(255, 0, 0));
    }

    void turnsAnExifPictureUprightFirst() {
        // Stored 64 x 32 red|blue with orientation 6: upright 32 x 64, red above blue. A turn
        // right then works on the upright picture.
        const QByteArray jpeg = fileBytes(u"capture/exif-right-top.jpg"_s);
        const QImage upright = decodedPng(cropImageNow(jpeg, ltrb(0, 0, 1, 1), u"up"_s));
        QCOMPARE(upright.size(), QSize(32, 64));
        QVERIFY(near(upright.pixel(16, 8), qRgb(255, 0, 0), 24));
        QVERIFY(near(upright.pixel(16, 56), qRgb(0, 0, 255), 24));

        const QImage turned = decodedPng(cropImageNow(jpeg, ltrb(0, 0, 1, 1), u"right"_s));
        QCOMPARE(turned.size(), QSize(64, 32));
        QVERIFY(near(turned.pixel(56, 16), qRgb(255, 0, 0), 24));
        QVERIFY(near(turned.pixel(8, 16), qRgb(0, 0, 255), 24));

        // The crop page shows the picture through the same decoder, in the same frame.
        QCOMPARE(PictureDecoder::decodeFirstFrame(jpeg).size(), QSize(32, 64));
    }

    void cutsAPictureOverQtsDefaultLimit() {
        // 6000 x 6000 in 32-bit pixels is 144 MB decoded; Qt alone refuses over 128 MB.
        const QByteArray png = fileBytes(u"capture/large-6000.png"_s);
        const QImage out = decodedPng(cropImageNow(png, ltrb(0.999, 0.999, 1, 1), u"up"_s));
        QCOMPARE(out.size(), QSize(6, 6));
        QCOMPARE(out.pixel(5, 5), qRgb(0xff, 0x80, 0x00));
        QCOMPARE(out.pixel(0, 0), qRgb(0x33, 0x66, 0x99));
        // By the decoder's own bound: Qt's limit, one for the whole process, is left at its
        // default, so every other picture (the network's) is still refused over it.
        QCOMPARE(QImageReader::allocationLimit(), 128);
        QVERIFY(QImage::fromData(png).isNull());
    }

    // 6000 x 6000 is 36 Mpx, more than is uploaded: the whole cut comes down to the bound with
    // its shape and colours; a cut within the bound keeps every pixel.
    void scalesACutOverTheUploadBoundDown() {
        const QByteArray png = fileBytes(u"capture/large-6000.png"_s);
        const QImage out = decodedPng(cropImageNow(png, ltrb(0, 0, 1, 1), u"up"_s));
        QVERIFY(!out.isNull());
        QVERIFY(qint64(out.width()) * out.height() <= UploadBound::maxPixels);
        QVERIFY(qint64(out.width()) * out.height() > UploadBound::maxPixels * 99 / 100);
        QCOMPARE(out.width(), out.height());
        QCOMPARE(out.pixel(0, 0), qRgb(0x33, 0x66, 0x99));
        QCOMPARE(out.pixel(out.width() / 2, out.height() / 2), qRgb(0x33, 0x66, 0x99));
        const QImage part = decodedPng(cropImageNow(png, ltrb(0, 0, 0.5, 0.5), u"up"_s));
        QCOMPARE(part.size(), QSize(3000, 3000));
    }

    // A picture whose PNG is over the byte bound (noise does not compress) is scaled until it
    // fits; one that cannot be made to fit gives nothing.
    void encodesUnderTheByteBound_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("fits");
        QTest::newRow("a quarter of its size") << qint64(300'000) << true;
        QTest::newRow("less than a pixel can take") << qint64(10) << false;
    }
    void encodesUnderTheByteBound() {
        QFETCH(qint64, bytes);
        QFETCH(bool, fits);
        QImage noise(900, 700, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate() | 0xff000000u);
        QVERIFY(PngEncoder::encode(noise)->size() > 4 * 300'000);
        const std::optional<QByteArray> png = UploadBound::encode(noise, UploadBound::maxPixels, bytes);
        QCOMPARE(png.has_value(), fits);
        if (fits) {
            QVERIFY(png->size() <= bytes);
            const QImage out = decodedPng(png);
            QVERIFY(out.width() < 900 && out.width() > 200);
            QVERIFY(qAbs(out.width() * 7 - out.height() * 9) <= 9); // the same shape
        }
    }

    void keepsIndexedPicturesExactWhenTurned() {
        QImage indexed(5, 3, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
        indexed.fill(0);
        indexed.setPixel(0, 0, 1);
        indexed.setPixel(4, 2, 2);
        const QImage out = decodedPng(cropImageNow(pngOf(indexed), ltrb(0, 0, 1, 1), u"left"_s));
        QCOMPARE(out.size(), QSize(3, 5));
        QCOMPARE(out.pixel(0, 4), qRgb(0, 255, 0)); // (0, 0) -> (0, W - 1)
        QCOMPARE(out.pixel(2, 0), qRgb(0, 0, 255)); // (4, 2) -> (2, 0)
        QCOMPARE(out.pixel(1, 2), qRgb(255, 0, 0));
    }

    void turnsEveryDecodedFormatExactly_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("rgb32") << int(QImage::Format_RGB32);
        QTest::newRow("argb32") << int(QImage::Format_ARGB32);
        QTest::newRow("rgb888") << int(QImage::Format_RGB888);
        QTest::newRow("grayscale8") << int(QImage::Format_Grayscale8);
        QTest::newRow("grayscale16") << int(QImage::Format_Grayscale16);
        QTest::newRow("rgba64") << int(QImage::Format_RGBA64);
        QTest::newRow("mono") << int(QImage::Format_Mono);
    }
    void turnsEveryDecodedFormatExactly() {
        // PNG keeps each of these depths; what comes back must be the same pixels, turned.
        QFETCH(int, format);
        const int W = 37, H = 23;
        QImage source = tracedPicture(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if ((x * 7 + y * 3) % 5 == 0)
                    source.setPixel(x, y, qRgb(255, 255, 255));
        source = source.convertToFormat(QImage::Format(format));
        const QByteArray png = pngOf(source);
        const QImage decoded = QImage::fromData(png, "png").convertToFormat(QImage::Format_ARGB32);
        const QImage out = decodedPng(cropImageNow(png, ltrb(0, 0, 1, 1), u"right"_s));
        QCOMPARE(out.size(), QSize(H, W));
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (out.pixel(H - 1 - y, x) != decoded.pixel(x, y))
                    ++wrong;
        QCOMPARE(wrong, 0);
    }

    void deliversLaterOnTheContextThread() {
        QObject context;
        std::optional<QByteArray> result;
        bool called = false;
        QThread* calledOn = nullptr;
        cropImageFromBytesWithRect(pngOf(tracedPicture(40, 30)), ltrb(0, 0, 0.5, 0.5), u"down"_s, &context,
                                   [&](std::optional<QByteArray> bytes) {
                                       called = true;
                                       calledOn = QThread::currentThread();
                                       result = std::move(bytes);
                                   });
        QVERIFY(!called);
        QTRY_VERIFY(called);
        QCOMPARE(calledOn, QThread::currentThread());
        QCOMPARE(decodedPng(result).size(), QSize(20, 15));
    }

    void deliversNothingForBadBytesWithoutAnError() {
        QObject context;
        bool called = false;
        std::optional<QByteArray> result = QByteArray("x");
        cropImageFromBytesWithRect(QByteArray("GIF89a garbage"), ltrb(0, 0, 1, 1), u"up"_s, &context,
                                   [&](std::optional<QByteArray> bytes) {
                                       called = true;
                                       result = std::move(bytes);
                                   });
        QTRY_VERIFY(called);
        QVERIFY(!result.has_value());
    }

    void reachesNobodyOnceTheContextHasGone() {
        bool called = false;
        {
            QObject context;
            cropImageFromBytesWithRect(pngOf(tracedPicture(400, 300)), ltrb(0, 0, 1, 1), u"right"_s, &context,
                                       [&](std::optional<QByteArray>) { called = true; });
        }
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }
};

SCANVO_TEST_MAIN(TestCropImage)
#include "tst_crop_image.moc"
