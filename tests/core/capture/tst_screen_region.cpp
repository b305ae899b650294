#include "core/capture/screen_region.h"

#include "support/test_main.h"

using namespace scanvo;

class TestScreenRegion : public QObject {
    Q_OBJECT
private slots:
    void scalesToPhysicalPixels_data() {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("region");

        QTest::newRow("100 %") << QRect(10, 20, 300, 40) << QSize(1920, 1080) << QSize(1920, 1080)
                               << QRect(10, 20, 300, 40);
        QTest::newRow("200 %") << QRect(10, 20, 300, 40) << QSize(960, 540) << QSize(1920, 1080)
                               << QRect(20, 40, 600, 80);
        QTest::newRow("150 %, whole pixels")
            << QRect(10, 20, 300, 40) << QSize(1280, 720) << QSize(1920, 1080) << QRect(15, 30, 450, 60);
        // 11 × 1.5 = 16.5 and (11 + 3) × 1.5 = 21: the edge at 16.5 goes out to 16.
        QTest::newRow("150 %, edges go outwards")
            << QRect(11, 11, 3, 3) << QSize(1280, 720) << QSize(1920, 1080) << QRect(16, 16, 5, 5);
        QTest::newRow("125 %") << QRect(100, 100, 8, 8) << QSize(1536, 864) << QSize(1920, 1080)
                               << QRect(125, 125, 10, 10);
        QTest::newRow("past the right and bottom edges") << QRect(1900, 1060, 100, 100) << QSize(1920, 1080)
                                                         << QSize(1920, 1080) << QRect(1900, 1060, 20, 20);
        QTest::newRow("from above the left edge")
            << QRect(-10, -10, 30, 30) << QSize(960, 540) << QSize(1920, 1080) << QRect(0, 0, 40, 40);
        QTest::newRow("wholly off the screen")
            << QRect(2000, 0, 50, 50) << QSize(1920, 1080) << QSize(1920, 1080) << QRect();
        QTest::newRow("empty selection")
            << QRect(10, 10, 0, 30) << QSize(1920, 1080) << QSize(1920, 1080) << QRect();
    }
    void scalesToPhysicalPixels() {
        QFETCH(QRect, selection);
        QFETCH(QSize, screen);
        QFETCH(QSize, picture);
        QFETCH(QRect, region);
        QCOMPARE(physicalRegion(selection, screen, picture), region);
    }

    // The cut holds the very pixels of the screen's picture under the selection.
    void cutsThePixelsUnderTheSelection() {
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int y = 40; y < 60; ++y) {
            for (int x = 20; x < 60; ++x)
                picture.setPixel(x, y, qRgb(200, 10, 10));
        }
        picture.setDevicePixelRatio(2.0);
        // The screen is 100 × 50 logical units: the red block is at (10, 20), 20 × 10 of them.
        const QImage cut = cutRegion(picture, QRect(10, 20, 20, 10), QSize(100, 50));
        QCOMPARE(cut.size(), QSize(40, 20));
        QCOMPARE(cut.devicePixelRatio(), 1.0);
        QCOMPARE(cut.pixel(0, 0), qRgb(200, 10, 10));
        QCOMPARE(cut.pixel(39, 19), qRgb(200, 10, 10));
        QVERIFY(cutRegion(picture, QRect(300, 0, 5, 5), QSize(100, 50)).isNull());
    }
};

SCANVO_TEST_MAIN(TestScreenRegion)
#include "tst_screen_region.moc"
