// The bounded decoder: a picture larger decoded than its bound (as its header says) is refused
// before any decoding, one within the bound decodes even past Qt's own allocation limit, and
// that limit, one for the whole process, is left as it was.

#include "platform/bounded_picture_reader.h"

#include "support/test_main.h"
#include "support/test_paths.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

using namespace scanvo;
using namespace Qt::StringLiterals;
using Failure = BoundedPictureReader::Failure;

namespace {

QByteArray fileBytes(const QString& name) {
    QFile file(test::fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A PNG whose header declares width x height RGBA pixels, followed by the start of a pixel
// chunk that breaks off: only a decoder that believes the header sets out to allocate them.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    QByteArray ihdr = "IHDR" + bigEndian(width) + bigEndian(height);
    ihdr.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + ihdr + bigEndian(crc32(ihdr)) +
           bigEndian(4096) + "IDAT" + QByteArray(16, '\0');
}

QByteArray png(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(30, 60, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

} // namespace

class TestBoundedPictureReader : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<int>("failure"); // -1: decoded
        const qint64 mb = qint64(1) << 20;
        QTest::newRow("within") << png(QSize(40, 30)) << mb << -1;
        // 40 x 30 x 4 bytes: 4800 decoded.
        QTest::newRow("exactly the bound") << png(QSize(40, 30)) << qint64(4800) << -1;
        QTest::newRow("one byte over") << png(QSize(40, 30)) << qint64(4799) << int(Failure::TooLarge);
        QTest::newRow("not a picture")
            << QByteArray("plain text, no picture") << mb << int(Failure::NotAPicture);
        QTest::newRow("empty") << QByteArray() << mb << int(Failure::NotAPicture);
        // Declared 40000 x 40000 (6.4 GB): refused by its header, although no pixel follows,
        // so a decoder that tried would have failed differently.
        QTest::newRow("declared too large")
            << pngHeaderOnly(40000, 40000) << (qint64(1024) * mb) << int(Failure::TooLarge);
        QTest::newRow("declared within, no pixels")
            << pngHeaderOnly(64, 64) << mb << int(Failure::NotAPicture);
    }
    void outcomes() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, bound);
        QFETCH(int, failure);
        const BoundedPictureReader::Decoded read = BoundedPictureReader::read(bytes, bound, false);
        if (failure < 0) {
            QCOMPARE(read.failure, Failure::None);
            QVERIFY(!read.image.isNull());
        } else {
            QCOMPARE(int(read.failure), failure);
            QVERIFY(read.image.isNull());
        }
    }

    void aBoundOverQtsLimitLeavesTheLimitAlone() {
        // 6000 x 6000 in 32-bit pixels is 144 MB decoded, over Qt's default 128 MB.
        const QByteArray large = fileBytes(u"capture/large-6000.png"_s);
        QVERIFY(!large.isEmpty());
        const int limit = QImageReader::allocationLimit();
        QCOMPARE(limit, 128);

        // The bound of the user's pictures takes it ...
        const QImage picked =
            BoundedPictureReader::read(large, BoundedPictureReader::userPictureBytes, true).image;
        QCOMPARE(picked.size(), QSize(6000, 6000));
        QCOMPARE(picked.pixel(5999, 5999), qRgb(0xff, 0x80, 0x00));
        // ... and everything else in the process keeps Qt's limit: Qt's own decoder and a
        // bound at that limit both refuse the same bytes.
        QCOMPARE(QImageReader::allocationLimit(), limit);
        QVERIFY(QImage::fromData(large).isNull());
        QCOMPARE(BoundedPictureReader::read(large, qint64(limit) << 20, false).failure, Failure::TooLarge);
        // A file is read the same way.
        QCOMPARE(BoundedPictureReader::readFile(test::fixture(u"capture/large-6000.png"_s),
                                                BoundedPictureReader::userPictureBytes, false)
                     .image.size(),
                 QSize(6000, 6000));
    }

    void theUsersPicturesAreRefusedOverTheirBound() {
        // 20000 x 15000 RGBA is 1.2 GB decoded, over the 1024 MB of the user's pictures.
        QCOMPARE(BoundedPictureReader::read(pngHeaderOnly(20000, 15000),
                                            BoundedPictureReader::userPictureBytes, true)
                     .failure,
                 Failure::TooLarge);
    }
};

SCANVO_TEST_MAIN(TestBoundedPictureReader)
#include "tst_bounded_picture_reader.moc"
